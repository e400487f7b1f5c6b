// The fields of the engine's system component types (camera, physics, UI, audio, animation):
// what content may set and dumps show, in declared order.
#include "engine/content/EngineTypes.h"
#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"

namespace tf {

namespace {
// The settings block every collider type declares first: is_trigger, restitution, friction.
template <class C>
TypeBuilder<C>& collider_settings(TypeBuilder<C>& b) {
  return b.field("is_trigger", &C::settings, &ColliderSettings::is_trigger)
      .field("restitution", &C::settings, &ColliderSettings::restitution)
      .field("friction", &C::settings, &ColliderSettings::friction);
}
}  // namespace

void Camera::reflect(TypeBuilder<Camera>& b) {
  b.field("field_of_view", &Camera::field_of_view)
      .field("near_plane", &Camera::near_plane)
      .field("far_plane", &Camera::far_plane);
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& b) {
  b.field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("emissive", &MeshRenderer::emissive)
      .field("texture", &MeshRenderer::texture)
      .field("shadow", &MeshRenderer::shadow);
}

void RigidBody::reflect(TypeBuilder<RigidBody>& b) {
  b.field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angular_drag", &RigidBody::angular_drag)
      .field("continuous", &RigidBody::continuous)
      .field("is_kinematic", &RigidBody::kinematic_)
      .field("use_gravity", &RigidBody::use_gravity_)
      .field("freeze_position", &RigidBody::freeze_position_)
      .field("freeze_rotation", &RigidBody::freeze_rotation_)
      .field("velocity", &RigidBody::velocity_)
      .field("angular_velocity", &RigidBody::angular_velocity_);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
  using C = BoxCollider;
  collider_settings(b)
      .field("center", &C::shape, &BoxShape::center)
      .field("size", &C::shape, &BoxShape::size);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
  using C = SphereCollider;
  collider_settings(b)
      .field("center", &C::shape, &SphereShape::center)
      .field("radius", &C::shape, &SphereShape::radius);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
  using C = MeshCollider;
  collider_settings(b)
      .field("mesh", &C::shape, &MeshShape::mesh);
}

void Canvas::reflect(TypeBuilder<Canvas>& b) {
  b.field("reference_resolution", &Canvas::reference_resolution)
      .field("match", &Canvas::match)
      .field("sort_order", &Canvas::sort_order);
}

void RectTransform::reflect(TypeBuilder<RectTransform>& b) {
  b.field("anchor_min", &RectTransform::anchor_min)
      .field("anchor_max", &RectTransform::anchor_max)
      .field("pivot", &RectTransform::pivot)
      .field("position", &RectTransform::position)
      .field("size", &RectTransform::size);
}

void Image::reflect(TypeBuilder<Image>& b) {
  b.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("fill_method", &Image::fill_method)
      .field("fill_amount", &Image::fill_amount_)
      .field("raycast_target", &Image::raycast_target);
}

void Text::reflect(TypeBuilder<Text>& b) {
  b.field("text", &Text::text)
      .field("color", &Text::color)
      .field("font_size", &Text::font_size)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("raycast_target", &Text::raycast_target);
}

void Button::reflect(TypeBuilder<Button>& b) {
  b.field("target", &Button::target)
      .field("component", &Button::component)
      .field("operation", &Button::operation)
      .field("argument", &Button::argument)
      .field("interactable", &Button::interactable);
}

void SoundSource::reflect(TypeBuilder<SoundSource>& b) {
  b.field("clip", &SoundSource::clip)
      .field("volume", &SoundSource::volume)
      .field("pitch", &SoundSource::pitch)
      .field("mute", &SoundSource::mute)
      .field("loop", &SoundSource::loop)
      .field("play_on_awake", &SoundSource::play_on_awake)
      .field("music", &SoundSource::music)
      .state("playing", &SoundSource::playing_);
}

void Animation::reflect(TypeBuilder<Animation>& b) {
  b.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("play_automatically", &Animation::play_automatically)
      .state("current", &Animation::current_)
      .state("time", &Animation::time_)
      .state("playing", &Animation::playing_);
}

void ParticleEmitter::reflect(TypeBuilder<ParticleEmitter>& b) {
  b.field("start_speed", &ParticleEmitter::start_speed)
      .field("start_size", &ParticleEmitter::start_size)
      .field("start_lifetime", &ParticleEmitter::start_lifetime)
      .field("rate", &ParticleEmitter::rate)
      .field("max_particles", &ParticleEmitter::max_particles)
      .field("start_color", &ParticleEmitter::start_color)
      .field("end_color", &ParticleEmitter::end_color)
      .field("spread", &ParticleEmitter::spread)
      .field("gravity", &ParticleEmitter::gravity)
      .field("additive", &ParticleEmitter::additive)
      .field("playing", &ParticleEmitter::playing);
}

void LineRenderer::reflect(TypeBuilder<LineRenderer>& b) {
  b.field("points", &LineRenderer::points)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color);
}

void LensFlare::reflect(TypeBuilder<LensFlare>& b) {
  b.field("brightness", &LensFlare::brightness)
      .field("color", &LensFlare::color)
      .field("size", &LensFlare::size);
}

namespace {

void register_camera_types(Registry& r) {
  r.add<Camera>();
  r.add<MeshRenderer>();
}

void register_physics_types(Registry& r) {
  r.add<RigidBody>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<MeshCollider>();
}

void register_ui_types(Registry& r) {
  r.add<Canvas>();
  r.add<RectTransform>();
  r.add<Image>();
  r.add<Text>();
  r.add<Button>();
}

void register_audio_types(Registry& r) { r.add<SoundSource>(); }

void register_anim_types(Registry& r) {
  r.add<Animation>();
  r.add<ParticleEmitter>();
  r.add<LineRenderer>();
  r.add<LensFlare>();
}

}  // namespace

void register_system_types(Registry& r) {
  register_camera_types(r);
  register_physics_types(r);
  register_ui_types(r);
  register_audio_types(r);
  register_anim_types(r);
}

}  // namespace tf
