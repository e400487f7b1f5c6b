// Animation clip files (clips/NAME.json), decoded by the content: the clip codec reads the
// clip an AnimClipRef field names when the field is loaded, and `check` reads every clip file.
#pragma once

#include <string>

#include "engine/anim/Animation.h"

namespace tf {

// Loads a clip file; returns an error text ("file: /pointer: what", on one printable line),
// empty on success.
std::string load_anim_clip(const std::string& full_path, const std::string& name, AnimClip& out);

}  // namespace tf
