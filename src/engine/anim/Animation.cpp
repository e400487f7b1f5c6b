#include "engine/anim/Animation.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace tf {

using json = nlohmann::json;

std::string AnimClipRef::name() const {
  auto slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

namespace {

// A JSON number that a 32-bit float holds.
bool read_float(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

std::string read_clip(const std::string& full_path, const std::string& name, AnimClip& out) {
  std::ifstream in(full_path, std::ios::binary);
  if (!in) return full_path + ": /: cannot read the clip";
  std::stringstream ss;
  ss << in.rdbuf();
  json j;
  std::string err;
  if (!parse_json_text(full_path, ss.str(), j, err)) return err;
  if (!j.is_object()) return full_path + ": /: expected a clip object";
  out = AnimClip{};
  out.name = name;
  if (j.contains("length")) {
    float length = 0;
    if (!read_float(j["length"], length) || length <= 0)
      return full_path + ": /length: expected a positive number of seconds";
    out.length = length;
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return full_path + ": /loop: expected a boolean";
    out.loop = j["loop"].get<bool>();
  }
  static const char* kProps[] = {"position.x", "position.y", "position.z", "rotation.x",
                                 "rotation.y", "rotation.z", "scale.x",    "scale.y",
                                 "scale.z",    "image.alpha"};
  if (j.contains("tracks")) {
    const json& t = j["tracks"];
    if (!t.is_array()) return full_path + ": /tracks: expected an array";
    for (std::size_t i = 0; i < t.size(); ++i) {
      std::string at = full_path + ": /tracks/" + std::to_string(i);
      const json& tr = t[i];
      if (!tr.is_object()) return at + ": expected a track object";
      AnimTrack track;
      if (tr.contains("path")) {
        if (!tr["path"].is_string()) return at + "/path: expected a string";
        track.path = tr["path"].get<std::string>();
      }
      if (!tr.contains("property") || !tr["property"].is_string())
        return at + "/property: expected a property name";
      track.property = tr["property"].get<std::string>();
      bool known = false;
      for (const char* p : kProps) known = known || track.property == p;
      if (!known) return at + "/property: unknown property '" + track.property + "'";
      if (!tr.contains("keys") || !tr["keys"].is_array()) return at + "/keys: expected an array of keys";
      std::vector<Keyframe> keys;
      for (std::size_t k = 0; k < tr["keys"].size(); ++k) {
        const json& key = tr["keys"][k];
        std::string key_at = at + "/keys/" + std::to_string(k);
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
          return key_at + ": expected [t, v] or [t, v, in, out]";
        float f[4] = {0, 0, 0, 0};
        for (std::size_t n = 0; n < key.size(); ++n) {
          if (!key[n].is_number()) return key_at + ": expected numbers";
          if (!read_float(key[n], f[n]))
            return key_at + "/" + std::to_string(n) + ": number out of the 32-bit float range";
        }
        keys.push_back({f[0], f[1], f[2], f[3]});
      }
      track.curve = Curve(std::move(keys));
      out.tracks.push_back(std::move(track));
    }
  }
  return {};
}

}  // namespace

std::string load_anim_clip(const std::string& full_path, const std::string& name, AnimClip& out) {
  // Messages quote the designer's text: keep them on one line.
  return printable_text(read_clip(full_path, name, out));
}

void Animation::reflect(TypeBuilder<Animation>& b) {
  b.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("play_automatically", &Animation::play_automatically)
      .state("current", &Animation::current_)
      .state("time", &Animation::time_)
      .state("playing", &Animation::playing_);
}

const AnimClip& Animation::find(const std::string& name) {
  for (auto& c : loaded_)
    if (c->name == name) return *c;
  auto try_load = [&](const AnimClipRef& r) -> const AnimClip* {
    if (!r || r.name() != name) return nullptr;
    Content* content = world().content();
    if (!content) throw ContentError("Animation: no content to load clip '" + name + "'");
    auto clip = std::make_shared<AnimClip>();
    std::string err = load_anim_clip(content->full_path(r.path), name, *clip);
    if (!err.empty()) throw ContentError(err);
    loaded_.push_back(clip);
    return clip.get();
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

void LineRenderer::set_point(int i, const Vec3& p) {
  if (i < 0 || i >= point_count())
    throw ContentError("LineRenderer: point " + std::to_string(i) + " outside a line of " +
                       std::to_string(point_count()) + " points");
  points[static_cast<std::size_t>(i)] = p;
}

void LensFlare::reflect(TypeBuilder<LensFlare>& b) {
  b.field("brightness", &LensFlare::brightness)
      .field("color", &LensFlare::color)
      .field("size", &LensFlare::size);
}

void register_anim_types(Registry& r) {
  r.add<Animation>();
  r.add<ParticleEmitter>();
  r.add<LineRenderer>();
  r.add<LensFlare>();
}

}  // namespace tf
