/*
 * Turns a JSON clip file into an AnimClip and answers with text: empty for success, otherwise one
 * message that names the file and the JSON pointer of the first problem found. Reading stops at
 * that problem, so `out` may by then hold part of a clip, and a caller has to look at the returned
 * text before using it. The reader itself is local to the file; the function seen from outside
 * wraps it and passes its text through printable_text.
 */
#include "engine/content/Clips.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/content/Registry.h"

namespace tf {

using json = nlohmann::json;

namespace {

// `out` is not touched until the text has parsed to an object; from there it is reset and filled
// in place. Keys that are not looked for here are ignored rather than refused.
std::string read_clip(const std::string& full_path, const std::string& name, AnimClip& out) {
  Result<std::string> text = read_file(full_path, kMaxJsonBytes);
  if (!text) {
    const std::string& e = text.error();
    return full_path + ": /: " + (e == too_large_text(kMaxJsonBytes) ? e : "cannot read the clip");
  }
  Result<json> parsed = parse_json_text(full_path, text.value());
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  if (!j.is_object()) return full_path + ": /: expected a clip object";
  out = AnimClip{};
  out.name = name;
  // Without "length" or "loop" the clip keeps the defaults of AnimClip.
  if (j.contains("length")) {
    float length = 0;
    if (!json_to_float(j["length"], length) || length <= 0)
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
      if (!tr.contains("keys") || !tr["keys"].is_array())
        return at + "/keys: expected an array of keys";
      std::vector<Keyframe> keys;
      for (std::size_t k = 0; k < tr["keys"].size(); ++k) {
        const json& key = tr["keys"][k];
        std::string key_at = at + "/keys/" + std::to_string(k);
        // A two-number key leaves the last two slots of `f` at 0, so [0.5, 1] is stored as {0.5,
        // 1, 0, 0}.
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
          return key_at + ": expected [t, v] or [t, v, in, out]";
        float f[4] = {0, 0, 0, 0};
        for (std::size_t n = 0; n < key.size(); ++n) {
          // The type is tested before the conversion so that a string and a number like 1e300 get
          // different messages.
          if (!key[n].is_number()) return key_at + ": expected numbers";
          if (!json_to_float(key[n], f[n]))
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

}  // namespace tf
