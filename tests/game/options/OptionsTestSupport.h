// Helpers for the options tests: the fixture menu (gear, two option bars with the graphics,
// sound, music and effects buttons, a face image, the distance total, an effect source and the
// music keeper) and the fixture level (a keeper copy, a music switch, effect sources).
#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/screens/ScreensTestSupport.h"
#include "support/TestWorld.h"

namespace tf::test {

inline Image& image(TestWorld& w, const char* name) { return *w.obj(name).get<Image>(); }
inline std::string sprite(TestWorld& w, const char* name) { return image(w, name).sprite.path; }

}  // namespace tf::test
