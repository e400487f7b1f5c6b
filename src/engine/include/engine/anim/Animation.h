// Animation clips and the component that plays them by name. A clip file (clips/NAME.json)
// holds a length in seconds, a loop flag and tracks: an object path under the animated object
// ("" for itself), a property and a curve over time. Properties: position.x/y/z, rotation.x/y/z
// (Euler degrees), scale.x/y/z (local), and image.alpha. On a UI element position.x/y move its
// rectangle (layout_position). Clips advance with game time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#
namespace tf {

template <class T>
class TypeBuilder;

struct AnimTrack {
  std::string path;      // child path relative to the animated object, "" for itself
  std::string property;  // see above
  Curve curve;
};

struct AnimClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

class Animation : public Component {
 public:
  static constexpr const char* kTypeName = "Animation";
  static void reflect(TypeBuilder<Animation>& b);

  Array<AnimClipRef> clips;
  AnimClipRef clip;  // the default clip
  bool play_automatically = true;

  // Plays the clip called `name` from its start; unknown names raise a ContentError.
  void play(const std::string& name);
  void play();  // the default clip
  void stop();
  bool is_playing() const { return playing_; }
  const std::string& current() const { return current_; }
  // Length in seconds of the clip called `name`; a ContentError when unknown.
  float clip_length(const std::string& name);

  void awake() override;
  void update() override;

 private:
  const AnimClip& find(const std::string& name);
  void sample(const AnimClip& c, float t);
  std::vector<std::shared_ptr<const AnimClip>> loaded_;
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
};

// Emits billboard particles; the renderer simulates and draws them from these settings.
class ParticleEmitter : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleEmitter";
  static void reflect(TypeBuilder<ParticleEmitter>& b);

  float start_speed = 2;     // world units per second
  float start_size = 0.3f;   // world units
  float start_lifetime = 1;  // seconds
  float rate = 20;           // particles per second
  int32_t max_particles = 100;
  Color start_color{1, 0.8f, 0.4f, 1};
  Color end_color{1, 0.3f, 0.1f, 0};
  float spread = 30;  // cone half-angle, degrees, around the object's +z
  float gravity = 0;  // fraction of the world's gravity
  bool additive = true;
  bool playing = true;

  // The world's live emitters (enabled, on an active object, not being destroyed), ordered by
  // their objects' creation order: what the particle simulation walks every frame. Kept up to
  // date as emitters become live and stop being live.
  static const std::vector<ParticleEmitter*>& live_emitters(World& world);
  void on_enable() override;
  void on_disable() override;
};

// A polyline through world points.
class LineRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "LineRenderer";
  static void reflect(TypeBuilder<LineRenderer>& b);

  std::vector<Vec3> points;
  float width = 0.05f;
  Color color{0.3f, 0.25f, 0.2f, 1};

  int point_count() const { return static_cast<int>(points.size()); }
  // Sets point i; a ContentError outside the line's points.
  void set_point(int i, const Vec3& p);
};

// A glow drawn additively at the object's position.
class LensFlare : public Component {
 public:
  static constexpr const char* kTypeName = "LensFlare";
  static void reflect(TypeBuilder<LensFlare>& b);

  float brightness = 1;
  Color color{1, 0.85f, 0.6f, 1};
  float size = 3;  // world units at brightness 1
};

}  // namespace tf
