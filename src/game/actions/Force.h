// A hazard (tagged "Badly"): idle spin and effect until it reacts to a ball strike or, with
// `BlocCollision`, to another hazard body running into it; then it is handed to the physics
// engine and is pushed, launched or exploded as configured. The take movement ends when the
// camera passes `TakeEndPosition`.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

class Force : public Component {
 public:
  static constexpr const char* kTypeName = "Force";
  static void reflect(TypeBuilder<Force>& b);

  bool BlocCollision = false;  // true: balls do not set off the reaction, other hazards do
  ObjRef ConParent;            // its animation, if any, is stopped by the reaction
  bool ForceAdd = false;       // the reaction launches the body once
  Vec3 ForceVel;               // launch velocity, world units per second
  Vec3 ForceRot;               // launch angular velocity, radians per second
  bool ExplosionAdd = false;   // the reaction sets off the explosion once
  ObjRef Explosion;            // explosion object, inactive until enabled
  bool FxAdd = false;          // the hazard shows an idle effect
  ObjRef Fx;                   // the idle effect
  bool RotationAdd = false;    // idle spin until the reaction
  Vec3 RotationSpeed;          // idle spin, degrees per rendered frame about the own axes
  Array<SoundRef> AudioList;   // reaction sounds
  int32_t OncePlay = 0;        // index into AudioList for the push and the launch
  bool TakeAdd = false;        // the take movement is armed
  Vec3 TakeVel;                // velocity added by each reaction while armed
  Vec3 TakeRot;                // angular velocity given when the take movement ends
  float TakeEndPosition = 0;   // world z; the take movement ends once the camera's z exceeds it
  ObjRef Cam;                  // the flying camera

  // A live ball struck the hazard: reacts unless `BlocCollision` is set.
  void badly();
  // The reaction.
  void DoingAll();

  // Volume of the hazard's sound source after a reaction.
  static constexpr float kReactedVolume = 0.3f;

  void start() override;
  void update() override;
  void on_collision_enter(Object& other) override;

 private:
  bool end = false;  // the take movement has ended
};

}  // namespace tf
