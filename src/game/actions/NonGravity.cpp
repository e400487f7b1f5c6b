/*
 * The body can be set moving twice: start-up replaces its velocities when ForceAdd is set, and the
 * first press adds to whatever motion it has by then. Both press entrances lead to Doing(), whose
 * flag they share, so a press through one also uses up the other.
 */
#include "game/actions/NonGravity.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void NonGravity::reflect(TypeBuilder<NonGravity>& b) {
  b.field("ForceAdd", &NonGravity::ForceAdd, "launch the body at start-up")
      .field("ForceVel", &NonGravity::ForceVel, "start-up velocity, world units per second")
      .field("ForceRot", &NonGravity::ForceRot, "start-up angular velocity, radians per second")
      .field("Sound", &NonGravity::Sound, "played at the press when set")
      .field("ForceVelDoing", &NonGravity::ForceVelDoing, "velocity added at the press")
      .field("ForceRotDoing", &NonGravity::ForceRotDoing, "angular velocity added at the press")
      .state("OneDoing", &NonGravity::OneDoing, "the press has happened")
      .op("Doing", &NonGravity::Doing)
      .op("OnTouchDown", &NonGravity::OnTouchDown);
}

void NonGravity::start() {
  // Without the launch the body keeps its configured kinematic state until the press.
  if (!ForceAdd) return;
  RigidBody& body = component_of<RigidBody>(object());
  body.set_kinematic(false);
  body.set_velocity(ForceVel);
  body.set_angular_velocity(ForceRot);
  ForceAdd = false;
}

void NonGravity::on_press() { Doing(); }

void NonGravity::OnTouchDown() { Doing(); }

void NonGravity::Doing() {
  if (OneDoing) return;
  OneDoing = true;
  RigidBody& body = component_of<RigidBody>(object());
  body.set_kinematic(false);
  // Added to the drift, not put in its place: a drift of (0, 0, 2) and a ForceVelDoing of (0, 1,
  // 0) give (0, 1, 2).
  body.add_velocity(ForceVelDoing);
  body.set_angular_velocity(body.angular_velocity() + ForceRotDoing);
  // The sound source is looked up only when a sound is set, so a silent prop needs none.
  if (Sound) component_of<SoundSource>(object()).play_once(Sound);
}

}  // namespace tf
