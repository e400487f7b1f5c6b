/*
 * Plays keyframed clips on an object and its descendants. play() resolves a clip by name, rewinds
 * and applies its first pose; update() then advances the time each frame, and sample() writes the
 * value of each track to its target. Clips are resolved through find(), which remembers them in
 * loaded_ and throws ContentError when a name cannot be served. The bounds-checked point setter of
 * LineRenderer lives here too.
 */
#include "engine/anim/Animation.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace tf {

// Looks in loaded_ first, then at the default clip, then through the list, so the earliest match
// wins when names repeat.
const AnimClip& Animation::find(const std::string& name) {
  for (auto& c : loaded_)
    if (c->name == name) return *c;
  auto try_load = [&](const AnimClipRef& r) -> const AnimClip* {
    if (!r || r.name() != name) return nullptr;
    if (!r.error.empty()) throw ContentError(r.error);
    if (!r.clip) throw ContentError("Animation: no content to load clip '" + name + "'");
    loaded_.push_back(r.clip);
    return r.clip.get();
  };
  if (const AnimClip* c = try_load(clip)) return *c;
  for (const AnimClipRef& r : clips.items())
    if (const AnimClip* c = try_load(r)) return *c;
  throw ContentError("Animation: no clip called '" + name + "'");
}

void Animation::play(const std::string& name) {
  const AnimClip& c = find(name);
  current_ = c.name;
  time_ = 0;
  playing_ = true;
  sample(c, 0);
}

void Animation::play() {
  if (clip) play(clip.name());
}

// Leaves the time and the last sampled pose as they are.
void Animation::stop() { playing_ = false; }

float Animation::clip_length(const std::string& name) { return find(name).length; }

void Animation::awake() {
  if (play_automatically && clip) play();
}

void Animation::update() {
  if (!playing_) return;
  const AnimClip& c = find(current_);
  time_ += static_cast<float>(world().delta_time());
  float t = time_;
  // A looping clip keeps the overshoot: length 2 at time 2.5 continues from 0.5. Other clips are
  // clamped to the end, so the last pose is still sampled once after playing_ is cleared.
  if (t >= c.length) {
    if (c.loop) {
      t = std::fmod(t, c.length);
      time_ = t;
    } else {
      t = c.length;
      playing_ = false;
    }
  }
  sample(c, t);
}

void Animation::sample(const AnimClip& c, float t) {
  for (const AnimTrack& tr : c.tracks) {
    Object* o = &object();
    if (!tr.path.empty()) {
      std::stringstream ss(tr.path);
      std::string part;
      // Descends one child name per path part. With equal names among siblings the last one is
      // taken; a part that is not found skips the track.
      while (o && std::getline(ss, part, '/')) {
        Object* next = nullptr;
        for (Object* ch : o->children())
          if (ch->name() == part) next = ch;
        o = next;
      }
      if (!o) continue;
    }
    float v = tr.curve.evaluate(t);
    const std::string& p = tr.property;
    // The last letter picks the component: "position.y" gives 1. The other components are read
    // back and kept, so tracks for separate axes combine.
    int axis = p.back() - 'x';
    if (p.rfind("position.", 0) == 0) {
      Vec3 lp = layout_position(*o);
      (&lp.x)[axis] = v;
      set_layout_position(*o, lp);
    } else if (p.rfind("scale.", 0) == 0) {
      Vec3 ls = o->local_scale();
      (&ls.x)[axis] = v;
      o->set_local_scale(ls);
    } else if (p.rfind("rotation.", 0) == 0) {
      Vec3 e = o->local_rotation().to_euler();
      (&e.x)[axis] = v;
      o->set_local_rotation(Quat::euler(e));
    } else if (p == "image.alpha") {
      if (Image* img = o->get<Image>()) img->set_alpha(v);
    }
  }
}

void LineRenderer::set_point(int i, const Vec3& p) {
  if (i < 0 || i >= point_count())
    throw ContentError("LineRenderer: point " + std::to_string(i) + " outside a line of " +
                       std::to_string(point_count()) + " points");
  points[static_cast<std::size_t>(i)] = p;
}

}  // namespace tf
