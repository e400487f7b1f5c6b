/*
 * Builds the JSON text of a dump line and of the closing line. dump_line writes engine state,
 * objects, prefs and events in a fixed order into one JsonOut. Its object keys come from
 * object_keys, which find_object also searches, so a key printed in a dump finds the same object
 * again while the scene's objects and paths are unchanged. A dump is more than a read: it takes
 * the world's new events, so dumping twice splits the events between the two lines.
 */
#include "app/Dump.h"

#include <algorithm>
#include <map>

#include "engine/content/JsonOut.h"
#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf::app {

namespace {

void vec3(JsonOut& out, const Vec3& v) {
  out.begin_array().value(v.x).value(v.y).value(v.z).end_array();
}
void vec2(JsonOut& out, float x, float y) { out.begin_array().value(x).value(y).end_array(); }

void write_object(JsonOut& out, const Object& o, bool fields) {
  out.begin_object();
  out.key("active").value(o.active_self());
  out.key("active_in_hierarchy").value(o.active_in_hierarchy());
  out.key("tag").value(o.tag());
  out.key("layer").value(static_cast<int32_t>(o.layer()));
  out.key("position");
  vec3(out, o.position());
  out.key("rotation");
  // Rotation goes out as three Euler numbers, so it shares vec3 with position and scale.
  vec3(out, o.rotation().to_euler());
  out.key("local_scale");
  vec3(out, o.local_scale());
  out.key("components").begin_array();
  for (auto& c : o.components()) {
    if (fields) {
      dump_component(*c, out);
    } else {
      out.begin_object();
      out.key("type").value(c->type_name());
      out.key("enabled").value(c->enabled());
      out.end_object();
    }
  }
  out.end_array();
  out.end_object();
}

}  // namespace

std::vector<std::pair<Object*, std::string>> object_keys(const World& w) {
  std::vector<std::pair<Object*, std::string>> out;
  std::map<std::string, int> seen;
  for (Object* o : w.objects()) {
    std::string key = o->path();
    // The count is kept under the bare path, before any suffix is added: paths A, A, B, A become
    // A, A#2, B, A#3.
    int n = ++seen[key];
    if (n > 1) {
      key += '#';
      key += std::to_string(n);
    }
    out.emplace_back(o, std::move(key));
  }
  return out;
}

Object* find_object(const World& w, const std::string& text) {
  // Keys are tried over the whole scene before names, so an object whose path is `text` wins over
  // an earlier one that only bears that name. The key table is rebuilt on each call.
  for (auto& [o, key] : object_keys(w))
    if (key == text) return o;
  return w.find(text);
}

std::string scene_label(const World& w, const std::string& fallback) {
  return w.scene_name().empty() ? fallback : w.scene_name();
}

std::string dump_line(World& w, const DumpRequest& req, const std::string& scene) {
  JsonOut out;
  out.begin_object();
  out.key("frame").value(static_cast<uint64_t>(w.frame_count()));
  out.key("time").value(w.game_time());
  out.key("steps").value(static_cast<uint64_t>(w.physics_step_count()));

  out.key("engine").begin_object();
  out.key("time_scale").value(w.time_scale());
  out.key("gravity");
  vec3(out, w.gravity());
  out.key("quality").value(static_cast<int32_t>(w.quality_level()));
  out.key("audio_paused").value(w.audio_paused());
  out.key("ad_hold").value(w.on_hold());
  out.key("scene").value(scene_label(w, scene));
  out.key("fixed_step").value(w.fixed_step());
  const Input& in = w.input();
  out.key("input").begin_object();
  out.key("screen");
  vec2(out, in.screen_width(), in.screen_height());
  out.key("pointer");
  vec2(out, in.pointer_position().x, in.pointer_position().y);
  out.key("pressed").value(in.pressed_this_frame());
  out.key("over_ui").value(in.pointer_over_ui());
  out.end_object();
  out.end_object();

  out.key("objects").begin_object();
  auto keys = object_keys(w);
  if (req.all_objects) {
    for (auto& [o, key] : keys) {
      out.key(key);
      write_object(out, *o, req.fields);
    }
  } else {
    // Named objects in creation order, each once; names that find nothing dump as null.
    std::vector<std::size_t> found;
    std::vector<std::string> missing;
    for (const std::string& name : req.objects) {
      Object* o = find_object(w, name);
      if (!o) {
        if (std::find(missing.begin(), missing.end(), name) == missing.end())
          missing.push_back(name);
        continue;
      }
      // Turns the pointer into its index in `keys`: index order is creation order, and the key to
      // print sits at the same index.
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].first == o) found.push_back(i);
    }
    // unique drops only neighbouring equals, so the sort has to come first: 2, 0, 2 becomes 0, 2,
    // 2 and then 0, 2.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::size_t i : found) {
      out.key(keys[i].second);
      write_object(out, *keys[i].first, req.fields);
    }
    // These follow the found objects, in request order. None can repeat a key written above,
    // because find_object would have matched it.
    for (const std::string& name : missing) out.key(name).null();
  }
  out.end_object();

  out.key("prefs").begin_object();
  for (auto& [k, v] : w.prefs().entries()) out.key(k).value(v);
  out.end_object();

  out.key("events").begin_array();
  for (const Event& e : w.events().take_new()) {
    out.begin_object();
    out.key("kind").value(e.kind);
    out.key("detail").value(e.detail);
    out.key("frame").value(static_cast<uint64_t>(e.frame));
    out.end_object();
  }
  out.end_array();
  out.end_object();
  return out.take();
}

// Reads totals only and takes no events, so events raised after the last dump do not appear here.
std::string end_line(const World& w, const std::string& scene) {
  JsonOut out;
  out.begin_object();
  out.key("end").begin_object();
  out.key("frames").value(static_cast<uint64_t>(w.frame_count()));
  out.key("time").value(w.game_time());
  out.key("steps").value(static_cast<uint64_t>(w.physics_step_count()));
  out.key("scene").value(scene_label(w, scene));
  out.end_object();
  out.end_object();
  return out.take();
}

}  // namespace tf::app
