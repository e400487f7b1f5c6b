// Helpers shared by the player-action components.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

// The break sound of glass targets and boxes, by the y component g of the world's gravity:
// |g| > 1 plays a random clip of `strong` once on the object's sound source, |g| < 1 one of
// `weak`, and g exactly 1 or -1 plays nothing.
void play_break_sound(Object& o, const Array<SoundRef>& strong, const Array<SoundRef>& weak);

}  // namespace tf
