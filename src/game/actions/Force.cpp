#include "game/actions/Force.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void Force::reflect(TypeBuilder<Force>& b) {
  b.field("BlocCollision", &Force::BlocCollision)
      .field("ConParent", &Force::ConParent)
      .field("ForceAdd", &Force::ForceAdd)
      .field("ForceVel", &Force::ForceVel)
      .field("ForceRot", &Force::ForceRot)
      .field("ExplosionAdd", &Force::ExplosionAdd)
      .field("Explosion", &Force::Explosion)
      .field("FxAdd", &Force::FxAdd)
      .field("Fx", &Force::Fx)
      .field("RotationAdd", &Force::RotationAdd)
      .field("RotationSpeed", &Force::RotationSpeed)
      .field("AudioList", &Force::AudioList)
      .field("OncePlay", &Force::OncePlay)
      .field("TakeAdd", &Force::TakeAdd)
      .field("TakeVel", &Force::TakeVel)
      .field("TakeRot", &Force::TakeRot)
      .field("TakeEndPosition", &Force::TakeEndPosition)
      .field("Cam", &Force::Cam)
      .state("end", &Force::end)
      .op("badly", &Force::badly)
      .op("DoingAll", &Force::DoingAll);
}

void Force::start() {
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
  if (Animation* a = ConParent->get<Animation>()) a->stop();
  RigidBody& body = component_of<RigidBody>(self);
  body.set_kinematic(false);
  RotationAdd = false;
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
    OncePlay = 0;
    ExplosionAdd = false;
    sound.play_once(AudioList.at(0));
  }
}

void Force::update() {
  if (RotationAdd) object().rotate(RotationSpeed);
  if (TakeAdd && !end && Cam->position().z > TakeEndPosition) {
    TakeAdd = false;
    end = true;
    RigidBody& body = component_of<RigidBody>(object());
    body.clear_constraints();
    body.set_angular_velocity(TakeRot);
    if (FxAdd) {
      Fx->set_active(false);
      Explosion->set_active(true);
      component_of<SoundSource>(object()).play_once(AudioList.at(2));
    }
  }
}

}  // namespace tf
