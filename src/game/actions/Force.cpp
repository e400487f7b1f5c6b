/*
 * The reaction in DoingAll() has two entrances, and BlocCollision decides which one is open:
 * badly() when it is clear, the collision callback when it is set. The reaction can run more than
 * once, so the launch and the explosion clear their own flags, while the take push stays armed.
 * The per-frame update handles the idle spin and ends the take movement by the camera's position,
 * which also disarms that push.
 */
#include "game/actions/Force.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void Force::reflect(TypeBuilder<Force>& b) {
  b.field("BlocCollision", &Force::BlocCollision,
          "true: balls do not set off the reaction, other hazards do")
      .field("ConParent", &Force::ConParent, "its animation, if any, is stopped by the reaction")
      .field("ForceAdd", &Force::ForceAdd, "the reaction launches the body once")
      .field("ForceVel", &Force::ForceVel, "launch velocity, world units per second")
      .field("ForceRot", &Force::ForceRot, "launch angular velocity, radians per second")
      .field("ExplosionAdd", &Force::ExplosionAdd, "the reaction sets off the explosion once")
      .field("Explosion", &Force::Explosion, "explosion object, inactive until enabled")
      .field("FxAdd", &Force::FxAdd, "the hazard shows an idle effect")
      .field("Fx", &Force::Fx, "the idle effect")
      .field("RotationAdd", &Force::RotationAdd, "idle spin until the reaction")
      .field("RotationSpeed", &Force::RotationSpeed,
             "idle spin, degrees per rendered frame about the own axes")
      .field("AudioList", &Force::AudioList, "reaction sounds")
      .field("OncePlay", &Force::OncePlay, "index into AudioList for the push and the launch")
      .field("TakeAdd", &Force::TakeAdd, "the take movement is armed")
      .field("TakeVel", &Force::TakeVel, "velocity added by each reaction while armed")
      .field("TakeRot", &Force::TakeRot, "angular velocity given when the take movement ends")
      .field("TakeEndPosition", &Force::TakeEndPosition,
             "world z; the take movement ends once the camera's z exceeds it")
      .field("Cam", &Force::Cam, "the flying camera")
      .state("end", &Force::end, "the take movement has ended")
      .op("badly", &Force::badly)
      .op("DoingAll", &Force::DoingAll);
}

void Force::start() {
  // Fx is used only where FxAdd is set, here and below, so a hazard without an idle effect can
  // leave it unset.
  if (FxAdd) Fx->set_active(true);
}

void Force::on_collision_enter(Object& other) {
  if (BlocCollision && other.compare_tag("Badly")) DoingAll();
}

void Force::badly() {
  if (!BlocCollision) DoingAll();
}

void Force::DoingAll() {
  Object& self = object();
  SoundSource& sound = component_of<SoundSource>(self);
  sound.volume = kReactedVolume;
  if (Animation* a = self.get<Animation>()) a->stop();
  // The parent's animation is optional, but ConParent itself is used without a check.
  if (Animation* a = ConParent->get<Animation>()) a->stop();
  RigidBody& body = component_of<RigidBody>(self);
  // The body is handed to physics before any of the velocity changes below.
  body.set_kinematic(false);
  RotationAdd = false;
  // The flag is not cleared here, so every further reaction adds TakeVel again until update() ends
  // the movement. If ForceAdd is set too, the launch below replaces the velocity: a push of (0, 0,
  // 5) followed by a ForceVel of (0, 3, 0) leaves (0, 3, 0).
  if (TakeAdd) {
    body.add_velocity(TakeVel);
    sound.play_once(AudioList.at(OncePlay));
  }
  if (ForceAdd) {
    body.set_velocity(ForceVel);
    body.set_angular_velocity(ForceRot);
    ForceAdd = false;
    sound.play_once(AudioList.at(OncePlay));
  }
  if (ExplosionAdd) {
    Explosion->set_active(true);
    if (FxAdd) Fx->set_active(false);
    // Comes after the push and the launch have read the index, so they still play the configured
    // sound in this reaction; later pushes play entry 0.
    OncePlay = 0;
    ExplosionAdd = false;
    sound.play_once(AudioList.at(0));
  }
}

void Force::update() {
  if (RotationAdd) object().rotate(RotationSpeed);
  // The comparison is strict: with an end position of 50, a camera at z 50 keeps the movement
  // going and one at 50.1 ends it.
  if (TakeAdd && !end && Cam->position().z > TakeEndPosition) {
    TakeAdd = false;
    end = true;
    RigidBody& body = component_of<RigidBody>(object());
    body.clear_constraints();
    body.set_angular_velocity(TakeRot);
    // FxAdd also decides whether the take ends in an explosion, whatever ExplosionAdd says; the
    // sound is then entry 2 of AudioList, not the one OncePlay selects.
    if (FxAdd) {
      Fx->set_active(false);
      Explosion->set_active(true);
      component_of<SoundSource>(object()).play_once(AudioList.at(2));
    }
  }
}

}  // namespace tf
