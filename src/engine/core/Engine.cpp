/*
 * Fills a registry with the engine's types by calling six per-area registration functions in a
 * fixed order, camera first and platform last.
 */
#include "engine/Engine.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AdsPress.h"
#include "engine/ui/Ui.h"

namespace tf {

void register_engine_types(Registry& r) {
  register_camera_types(r);
  register_physics_types(r);
  register_ui_types(r);
  register_audio_types(r);
  register_anim_types(r);
  register_platform_types(r);
}

}  // namespace tf
