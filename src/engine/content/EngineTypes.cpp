// The fields of the engine's system component types (camera, physics, UI, audio, animation):
// what content may set and dumps show, in declared order.
#include "engine/content/EngineTypes.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/core/PointLight.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"

namespace tf {

namespace {
// The settings block every collider type declares first: is_trigger, restitution, friction.
template <class C>
TypeBuilder<C>& collider_settings(TypeBuilder<C>& b) {
  // Each pair of member pointers reaches a field inside the collider's settings member, so a type
  // used here must have a ColliderSettings member called settings or the template does not
  // compile. Returning the builder lets the caller go on with its own fields in the same chain.
  return b
      .field("is_trigger", &C::settings, &ColliderSettings::is_trigger,
             "reports overlaps instead of colliding")
      .field("restitution", &C::settings, &ColliderSettings::restitution,
             "bounciness, 0 (none) .. 1")
      .field("friction", &C::settings, &ColliderSettings::friction, "surface friction, 0..1");
}
}  // namespace

// The quoted names are plain strings, apart from the member names beside them: renaming a member
// leaves the content name as it was, and changing a string changes what content must write, with
// no word from the compiler.
void Camera::reflect(TypeBuilder<Camera>& b) {
  // The angle is the vertical one, so the horizontal view follows from the screen's shape: 60
  // degrees on a 16:9 screen gives about 91.5 degrees across.
  b.field("field_of_view", &Camera::field_of_view, "vertical field of view, degrees")
      .field("near_plane", &Camera::near_plane, "nearest distance drawn, world units")
      .field("far_plane", &Camera::far_plane, "farthest distance drawn, world units");
}

// Here choices() names no field, so it belongs directly after the one it describes, mesh. Its
// values carry their own quotes because mesh is written as a text; the numbered choices of Image
// and Text have none.
void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& b) {
  // The sizes listed are those before scaling. With draw_scale at 2 a "sphere" is drawn 2 across,
  // while a collider on the same object stays as it was. That value goes through state() rather
  // than field(), like the playback values of SoundSource and Animation.
  b.field("mesh", &MeshRenderer::mesh, "the shape drawn")
      .choices({{"\"cube\"", "1 x 1 x 1"},
                {"\"plane\"", "1 x 1 in x and z, facing +y"},
                {"\"quad\"", "1 x 1 in x and y, facing -z"},
                {"\"cylinder\"", "diameter 1 about y, height 1"},
                {"\"sphere\"", "diameter 1"},
                {"\"shard\"", "a flat splinter, 1 x 1 in x and y, facing -z"}})
      .field("color", &MeshRenderer::color, "alpha below 1 draws as transparent")
      .field("emissive", &MeshRenderer::emissive,
             "light the surface gives off, added to its lit colour")
      .field("texture", &MeshRenderer::texture, "picture on the surface, or none")
      .field("shadow", &MeshRenderer::shadow, "casts a shadow")
      .state("draw_scale", &MeshRenderer::draw_scale,
             "drawn size multiplier about the object's origin; colliders keep their size");
}

// Range is measured from the nearest point of the line when length is above 0. A light of length 4
// and range 5 runs from z = -2 to z = 2 in its object's direction, and fades out at z = 7 along
// that axis.
void PointLight::reflect(TypeBuilder<PointLight>& b) {
  b.field("color", &PointLight::color, "light colour (alpha unused)")
      .field("intensity", &PointLight::intensity, "multiplies the colour; 0 or less: off")
      .field("range", &PointLight::range,
             "world units from the light (or its line) where it fades to nothing")
      .field("length", &PointLight::length,
             "a line of light this long along the object's +z, centred on it, world units; 0: "
             "a point");
}

// Being a member of RigidBody, this function can name members such as kinematic_ whatever their
// access. With the mass limit, mass times gravity peaks at 1e6 x 1e32 = 1e38, under the float
// maximum of about 3.4e38; a limit of 1e7 would let it overflow to infinity. The freeze fields add
// up bits, so 5 holds x and z and 7 holds all three axes. A drag of 0.5 leaves about 37% of the
// speed after 2 seconds, exp(-1).
void RigidBody::reflect(TypeBuilder<RigidBody>& b) {
  // Up to 1e6 kg (the heaviest body of the game weighs 2): the forces of a step stay finite
  // for any gravity up to 1e32.
  b.field("mass", &RigidBody::mass, "kg, 0 to 1e6; values below 1e-4 count as 1e-4")
      .range(0, 1e6f)
      .field("drag", &RigidBody::drag, "linear damping: speed decays as exp(-drag x seconds)")
      .field("angular_drag", &RigidBody::angular_drag, "angular damping, same law")
      .field("continuous", &RigidBody::continuous,
             "small fast bodies (balls): never tunnel through thin colliders")
      .field("is_kinematic", &RigidBody::kinematic_,
             "moved by its object's transform, not by the physics")
      .field("use_gravity", &RigidBody::use_gravity_, "the world's gravity acts on it")
      .field("freeze_position", &RigidBody::freeze_position_,
             "axes whose position is held: bits x 1, y 2, z 4")
      .field("freeze_rotation", &RigidBody::freeze_rotation_,
             "axes whose rotation is held: bits x 1, y 2, z 4")
      .field("velocity", &RigidBody::velocity_, "velocity, world units per second")
      .field("angular_velocity", &RigidBody::angular_velocity_,
             "angular velocity, radians per second");
}

// Size is in local units: a size of 2 on an axis where the object's scale is 3 collides as 6
// units.
void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
  using C = BoxCollider;
  // The shared settings are declared before the shape's fields, which keeps the same three names
  // first in the declared order of the box, sphere and mesh colliders.
  collider_settings(b)
      .field("center", &C::shape, &BoxShape::center, "box centre in the object's space")
      .field("size", &C::shape, &BoxShape::size, "local units, scaled by the object's scale");
}

// One radius cannot follow an uneven scale, so the largest axis decides: radius 0.5 under a scale
// of (1, 2, 3) becomes 1.5, and the collider is still a sphere.
void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
  using C = SphereCollider;
  collider_settings(b)
      .field("center", &C::shape, &SphereShape::center, "sphere centre in the object's space")
      .field("radius", &C::shape, &SphereShape::radius,
             "scaled by the largest axis of the object's scale");
}

// This list is the one of MeshRenderer without "shard", so that shape can be drawn but is not
// offered for collision. A shape added to one list has to be considered for the other.
void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
  using C = MeshCollider;
  collider_settings(b)
      .field("mesh", &C::shape, &MeshShape::mesh, "the shape collided with")
      .choices({{"\"cube\"", "1 x 1 x 1"},
                {"\"plane\"", "1 x 1 in x and z, facing +y"},
                {"\"quad\"", "1 x 1 in x and y, facing -z"},
                {"\"cylinder\"", "diameter 1 about y, height 1"},
                {"\"sphere\"", "diameter 1"}});
}

// For a reference of 1920 x 1080 on a 2400 x 1080 screen, match 0 scales the layout by 2400 / 1920
// = 1.25 and match 1 by 1. With expand the smaller ratio, 1, is the one that keeps the whole
// reference rectangle visible.
void Canvas::reflect(TypeBuilder<Canvas>& b) {
  b.field("reference_resolution", &Canvas::reference_resolution,
          "screen size in reference pixels the layout is made for")
      .field("match", &Canvas::match, "0 scales with the screen width, 1 with its height")
      .field("sort_order", &Canvas::sort_order, "higher draws on top")
      .field("expand", &Canvas::expand,
             "fit the whole reference rectangle on the screen (match unused)");
}

// Size is added to what the anchors span, so its meaning depends on them. Anchors from 0 to 1 in
// an 800 wide parent with size -40 give a width of 760; with both anchors at the same point, size
// is the whole width.
void RectTransform::reflect(TypeBuilder<RectTransform>& b) {
  b.field("anchor_min", &RectTransform::anchor_min,
          "lower left anchor, fraction of the parent rectangle")
      .field("anchor_max", &RectTransform::anchor_max,
             "upper right anchor, fraction of the parent rectangle")
      .field("pivot", &RectTransform::pivot,
             "point of the rectangle its position places, fraction of its size")
      .field("position", &RectTransform::position, "of the pivot, relative to the anchors")
      .field("size", &RectTransform::size, "added to the anchors' span");
}

// The fill_method choices are bare numbers, so their meaning hangs on the values 0 to 3 staying as
// they are: renumbering them would change images already described in content. Fill_amount has an
// effect only together with a method other than whole.
void Image::reflect(TypeBuilder<Image>& b) {
  b.field("color", &Image::color, "tint multiplied with the sprite; alpha fades the image")
      .field("sprite", &Image::sprite, "the picture drawn, or none for a plain rectangle")
      .field("fill_method", &Image::fill_method, "how fill_amount shows the image")
      .choices({{"0", "whole"}, {"1", "horizontal"}, {"2", "vertical"}, {"3", "radial"}})
      .field("fill_amount", &Image::fill_amount_,
             "visible part of the image for its fill method, 0..1")
      .field("raycast_target", &Image::raycast_target,
             "takes presses (and stops them reaching the level)");
}

void Text::reflect(TypeBuilder<Text>& b) {
  b.field("text", &Text::text, "the text shown")
      .field("color", &Text::color, "text colour; alpha fades it")
      .field("font_size", &Text::font_size, "letter height, reference pixels")
      .field("alignment", &Text::alignment, "where the text sits across its rectangle")
      .choices({{"0", "left"}, {"1", "centre"}, {"2", "right"}})
      .field("bold", &Text::bold, "bold face")
      .field("raycast_target", &Text::raycast_target,
             "takes presses (and stops them reaching the level)")
      .field("outline", &Text::outline,
             "colour drawn around the letters so they read on any background; alpha 0: none");
}

// Alpha_from takes precedence: while it names an image, the group follows that image's alpha and
// the alpha field does not count.
void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& b) {
  b.field("alpha", &CanvasGroup::alpha, "alpha of everything drawn at or below the object, 0..1")
      .field("alpha_from", &CanvasGroup::alpha_from,
             "optional image whose alpha the group takes instead (buttons fading with a table)");
}

// Target, component and operation together name one call, so they have to agree: the component
// must be on the target and the operation must belong to that component. Renaming an operation
// therefore also affects the buttons that name it.
void Button::reflect(TypeBuilder<Button>& b) {
  b.field("target", &Button::target, "object whose component the press calls")
      .field("component", &Button::component, "component type on the target")
      .field("operation", &Button::operation, "bindable operation of that component")
      .field("argument", &Button::argument, "integer passed to operations that take one")
      .field("interactable", &Button::interactable, "presses are taken only while true");
}

// Pitch changes duration as well as tone: at 2 a clip of 3 seconds lasts 1.5. Mute differs from
// stopping, because the position in the clip moves on while nothing is heard.
void SoundSource::reflect(TypeBuilder<SoundSource>& b) {
  b.field("clip", &SoundSource::clip, "the clip it plays")
      .field("volume", &SoundSource::volume, "loudness, 0..1")
      .field("pitch", &SoundSource::pitch, "playback speed factor; 0 is silence")
      .field("mute", &SoundSource::mute, "silent while true (still plays on)")
      .field("loop", &SoundSource::loop, "starts again at the end")
      .field("play_on_awake", &SoundSource::play_on_awake, "starts playing when the object starts")
      .field("music", &SoundSource::music, "music rather than a sound effect (for mixing)")
      .state("playing", &SoundSource::playing_, "a clip is playing");
}

// Clips, clip and play_automatically are the setup; current, time and playing go through state()
// because playback produces them. Time counts within the current clip, so it means little without
// it.
void Animation::reflect(TypeBuilder<Animation>& b) {
  b.field("clips", &Animation::clips, "clips it can play by name")
      .field("clip", &Animation::clip, "the default clip")
      .field("play_automatically", &Animation::play_automatically,
             "plays its first clip from the start")
      .state("current", &Animation::current_, "the clip playing")
      .state("time", &Animation::time_, "seconds into the clip playing")
      .state("playing", &Animation::playing_, "a clip is playing");
}

// Rate times lifetime gives the steady number of particles: 50 per second living 2 seconds make
// 100, so a max_particles of 60 would hold the emitter below its rate. Spread is a half-angle, 15
// making a cone 30 degrees wide. Playing is a field here, not a state as in SoundSource and
// Animation.
void ParticleEmitter::reflect(TypeBuilder<ParticleEmitter>& b) {
  b.field("start_speed", &ParticleEmitter::start_speed, "world units per second")
      .field("start_size", &ParticleEmitter::start_size, "size of a new particle, world units")
      .field("start_lifetime", &ParticleEmitter::start_lifetime, "life of a particle, seconds")
      .field("rate", &ParticleEmitter::rate, "particles per second")
      .field("max_particles", &ParticleEmitter::max_particles, "most particles alive at once")
      .field("start_color", &ParticleEmitter::start_color, "colour of a new particle")
      .field("end_color", &ParticleEmitter::end_color,
             "colour of a particle at the end of its life")
      .field("spread", &ParticleEmitter::spread, "cone half-angle, degrees, around the object's +z")
      .field("gravity", &ParticleEmitter::gravity, "fraction of the world's gravity")
      .field("additive", &ParticleEmitter::additive, "particles add light instead of covering")
      .field("playing", &ParticleEmitter::playing, "emits new particles");
}

// The points are world positions, unlike a collider's centre, which is given in its object's
// space.
void LineRenderer::reflect(TypeBuilder<LineRenderer>& b) {
  b.field("points", &LineRenderer::points, "the line's points, world positions")
      .field("width", &LineRenderer::width, "line width, world units")
      .field("color", &LineRenderer::color, "line colour");
}

void LensFlare::reflect(TypeBuilder<LensFlare>& b) {
  b.field("brightness", &LensFlare::brightness, "glow strength; 0 hides it")
      .field("color", &LensFlare::color, "glow colour")
      .field("size", &LensFlare::size, "glow size at brightness 1, world units");
}

namespace {

// Each type with a reflect function above is added in exactly one of these groups. A new component
// type needs both its reflect function and an add line here.
void register_camera_types(Registry& r) {
  r.add<Camera>();
  r.add<MeshRenderer>();
  r.add<PointLight>();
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
  r.add<CanvasGroup>();
}

void register_audio_types(Registry& r) { r.add<SoundSource>(); }

void register_anim_types(Registry& r) {
  r.add<Animation>();
  r.add<ParticleEmitter>();
  r.add<LineRenderer>();
  r.add<LensFlare>();
}

}  // namespace

// The group functions are local to this source file, so other code registers the system types
// through this one call. A new group must be called from here as well.
void register_system_types(Registry& r) {
  register_camera_types(r);
  register_physics_types(r);
  register_ui_types(r);
  register_audio_types(r);
  register_anim_types(r);
}

}  // namespace tf
