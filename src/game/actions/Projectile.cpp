/*
 * Start-up does the whole throw: it finds the camera, turns the current pointer position into a
 * ray, rotates the ball toward a point on that ray and sets its velocity along the new forward
 * direction. After that only collisions with static geometry are handled, for the sound.
 */
#include "game/actions/Projectile.h"

#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void Projectile::reflect(TypeBuilder<Projectile>& b) {
  b.state("as_", &Projectile::as_,
          "the ball's own source; taken only on balls tagged \"InsProjectile\"")
      .field("hitas_", &Projectile::hitas_,
             "played when the ball strikes static geometry (\"Mesh\")")
      .state("rb", &Projectile::rb, "the ball's body")
      .state("cam_", &Projectile::cam_,
             "replaced at start-up by the camera of the object tagged \"Camera\"")
      .field("speed", &Projectile::speed, "launch speed, world units per second");
}

void Projectile::start() {
  Object& self = object();
  World& w = world();
  // Shooting sets this tag once instantiate() has returned, so the source is taken only if
  // start-up runs after that.
  if (self.compare_tag("InsProjectile")) {
    SoundSource& s = component_of<SoundSource>(self);
    as_ = &s;
    s.mute = false;
    s.play();
  }
  Object* cam_obj = w.find_with_tag("Camera");
  cam_ = cam_obj ? cam_obj->get<Camera>() : nullptr;
  rb = self.get<RigidBody>();

  const Camera& cam = *cam_;
  const Input& in = w.input();
  const Ray ray =
      cam.screen_point_to_ray(in.pointer_position(), in.screen_width(), in.screen_height());
  const float d = distance(self.position(), cam.object().position());
  // With a unit-length direction, a ball 2 units from the camera aims at the point 1 unit along
  // the ray.
  const Vec3 aim = ray.origin + ray.direction * (d * kAimFraction);
  self.set_rotation(Quat::look_rotation(aim - self.position(), {0, 1, 0}));
  // Reads the rotation set just above, so the aiming has to come first.
  rb->set_velocity(self.rotation().forward() * speed);
}

void Projectile::on_collision_enter(Object& other) {
  if (!other.compare_tag("Mesh")) return;
  as_->mute = false;
  hitas_->play();
}

}  // namespace tf
