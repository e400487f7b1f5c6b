/*
 * Turns script text into a list of checked steps without running any of them. The text is parsed
 * as a JSON array, each element is searched for its single command, and that command's value is
 * decoded into the fields of a Step. The helpers report failure either as error text, empty
 * meaning success, or as false, and the first bad step ends the parse. Position and command name
 * are added to the message in one place, so the inner readers describe only what is wrong with the
 * value.
 */
#include "app/Script.h"

#include <climits>
#include <cmath>

#include "engine/content/Content.h"
#include "engine/core/World.h"

namespace tf::app {

using json = nlohmann::json;

namespace {

// A name added here also needs a branch in read_command, which otherwise returns success without
// setting the step's kind.
const char* const kCommands[] = {"frames", "steps",      "press",      "press_on",   "pointer",
                                 "set",    "set_active", "time_scale", "gravity",    "quality",
                                 "dump",   "load",       "call",       "screenshot", "focus"};

bool is_command(const std::string& k) {
  for (const char* c : kCommands)
    if (k == c) return true;
  return false;
}

// The type test comes first because get<double> on a string throws.
bool finite_number(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Reads an array of `n` numbers into `out` (32-bit floats); an error text: `shape` when it is
// not such an array, else naming `field` and the coordinate ("x", "y", "z") outside the float
// range.
std::string read_floats(const json& j, std::size_t n, float* out, const std::string& field,
                        const std::string& shape) {
  // On failure `out` may be partly filled, so the callers pass a local array. Indexing "xyz"
  // limits n to 3.
  if (!j.is_array() || j.size() != n) return shape;
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return shape;
    // For the point [0, 1e40] the message begins "the point y 1e+40".
    if (!json_to_float(j[i], out[i]))
      return field + " " + "xyz"[i] + " " + j[i].dump() + " is out of the 32-bit float range";
  }
  return {};
}

std::string read_point(const json& j, Vec2& out, const std::string& field,
                       const std::string& shape) {
  float f[2];
  std::string e = read_floats(j, 2, f, field, shape);
  // The target changes only when both coordinates were read.
  if (e.empty()) out = {f[0], f[1]};
  return e;
}

std::string read_vector(const json& j, Vec3& out, const std::string& field,
                        const std::string& shape) {
  float f[3];
  std::string e = read_floats(j, 3, f, field, shape);
  if (e.empty()) out = {f[0], f[1], f[2]};
  return e;
}

// Accepts whole numbers from 0 up; 5.0 is stored as a floating value and refused. A negative
// number is written to `out` before false is returned, so the result must be tested first.
bool read_count(const json& j, long long& out) {
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    // Compared as unsigned before the cast, which could otherwise turn a huge count negative.
    if (j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) return false;
    out = static_cast<long long>(j.get<unsigned long long>());
  } else {
    out = j.get<long long>();
  }
  return out >= 0;
}

// Reads the string member `key` of `j` into `out`; returns an error text.
bool read_int32(const json& j, int& out) {
  // Takes -2147483648 to 2147483647 and leaves `out` alone on failure. The unsigned case is
  // compared in its own type, since a value above the signed range would change in the conversion.
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) return false;
  } else if (j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX) {
    return false;
  }
  out = static_cast<int>(j.get<long long>());
  return true;
}

// A missing key and an unusable value get different messages. Callers have already established
// that `j` is an object.
std::string need_string(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return std::string("needs \"") + key + "\"";
  if (!it->is_string() || it->get<std::string>().empty())
    return std::string("\"") + key + "\" must be a non-empty string";
  out = it->get<std::string>();
  return {};
}

// Callers run this before reading members, so a misspelt key is named as unknown instead of being
// reported as a missing one.
std::string only_keys(const json& j, std::initializer_list<const char*> keys) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : keys) ok = ok || it.key() == k;
    if (!ok) return "unknown key \"" + it.key() + "\"";
  }
  return {};
}

// An empty array is accepted and selects nothing. Names are stored as they are read, so an error
// can leave some in `s`; the caller then drops the step.
std::string read_object_list(const json& j, Step& s) {
  if (j.is_string() && j.get<std::string>() == "all") {
    s.all_objects = true;
    return {};
  }
  if (!j.is_array()) return "expected \"all\" or an array of object names";
  s.all_objects = false;
  for (auto& e : j) {
    if (!e.is_string() || e.get<std::string>().empty())
      return "expected \"all\" or an array of object names";
    s.objects.push_back(e.get<std::string>());
  }
  return {};
}

std::string count_error(const std::string& command) {
  return "\"" + command + "\" must be an integer from 0 to " + std::to_string(kMaxStepFrames);
}

// std::to_string writes six decimals, so 0.25 arrives as "0.250000" and is cut back to "0.25".
std::string number_text(double v) {
  std::string t = std::to_string(v);
  while (t.size() > 1 && t.back() == '0') t.pop_back();
  return t;
}

// Fills `s` from the command's value `v`; returns an error text.
std::string read_command(const json& step, const json& v, Step& s) {
  // A reference into the step itself, so no branch may change s.command. The order of the three
  // "set" branches matters: no "component" means a transform, "component" with "enabled" a switch,
  // and everything else a field. A value that is not an object falls to the last one, which states
  // the expected shape.
  const std::string& c = s.command;
  if (c == "frames") {
    s.kind = Step::Kind::Frames;
    // read_count goes first, so the limit is compared only with a valid count. Zero is allowed.
    if (!read_count(v, s.count) || s.count > kMaxStepFrames) return count_error(c);
    auto dt = step.find("dt");
    if (dt != step.end()) {
      // Both ends are allowed: 0 and the longest frame itself pass.
      if (!finite_number(*dt) || dt->get<double>() < 0 || dt->get<double>() > World::kMaxFrameTime)
        return "\"dt\" must be a number of seconds from 0 to " + number_text(World::kMaxFrameTime) +
               " (the longest frame)";
      s.dt = dt->get<double>();
    }
  } else if (c == "steps") {
    s.kind = Step::Kind::Steps;
    if (!read_count(v, s.count) || s.count > kMaxStepFrames) return count_error(c);
  } else if (c == "press" || c == "pointer") {
    s.kind = c == "press" ? Step::Kind::Press : Step::Kind::Pointer;
    // On success the initialiser leaves an empty `e` and control falls through to the final
    // return.
    if (auto e = read_point(v, s.point, "the point", "expected a screen point [x, y] in pixels");
        !e.empty())
      return e;
  } else if (c == "press_on" || c == "load") {
    s.kind = c == "load" ? Step::Kind::Load : Step::Kind::PressOn;
    if (!v.is_string() || v.get<std::string>().empty())
      return c == "load" ? "expected a scene name" : "expected an object name or path";
    (c == "load" ? s.name : s.object) = v.get<std::string>();
  } else if (c == "set" && v.is_object() && !v.contains("component")) {
    // An object's transform: any of position, rotation (Euler degrees), local_scale.
    s.kind = Step::Kind::SetTransform;
    // "enabled" without "component" also arrives here and is refused as an unknown key.
    if (auto e = only_keys(v, {"object", "position", "rotation", "local_scale"}); !e.empty())
      return e;
    if (auto e = need_string(v, "object", s.object); !e.empty()) return e;
    // The two arrays are paired by index and must keep the same order. A slot left empty records
    // that the script did not mention that part, which differs from setting it to zero.
    std::optional<Vec3>* slots[] = {&s.position, &s.rotation, &s.scale};
    const char* keys[] = {"position", "rotation", "local_scale"};
    for (int k = 0; k < 3; ++k) {
      if (!v.contains(keys[k])) continue;
      Vec3 p;
      const std::string key = std::string("\"") + keys[k] + "\"";
      if (auto e = read_vector(v[keys[k]], p, key, key + " must be a vector [x, y, z]"); !e.empty())
        return e;
      *slots[k] = p;
    }
    // Reached with nothing but an object name, where either form of "set" may have been meant, so
    // the message offers both.
    if (!s.position && !s.rotation && !s.scale)
      return "needs \"component\" and \"field\", or \"position\", \"rotation\" or \"local_scale\"";
  } else if (c == "set" && v.is_object() && v.contains("enabled")) {
    s.kind = Step::Kind::SetEnabled;
    if (auto e = only_keys(v, {"object", "component", "enabled"}); !e.empty()) return e;
    if (auto e = need_string(v, "object", s.object); !e.empty()) return e;
    if (auto e = need_string(v, "component", s.component); !e.empty()) return e;
    if (!v["enabled"].is_boolean()) return "\"enabled\" must be a boolean";
    s.flag = v["enabled"].get<bool>();
  } else if (c == "set") {
    s.kind = Step::Kind::Set;
    if (!v.is_object()) return "expected {\"object\", \"component\", \"field\", \"value\"}";
    if (auto e = only_keys(v, {"object", "component", "field", "value"}); !e.empty()) return e;
    if (auto e = need_string(v, "object", s.object); !e.empty()) return e;
    if (auto e = need_string(v, "component", s.component); !e.empty()) return e;
    if (auto e = need_string(v, "field", s.name); !e.empty()) return e;
    // Only presence is checked: null or a nested value is accepted and kept as JSON, because the
    // field's type is not known at this point.
    if (!v.contains("value")) return "needs \"value\"";
    s.value = v["value"];
  } else if (c == "set_active") {
    s.kind = Step::Kind::SetActive;
    if (!v.is_object()) return "expected {\"object\", \"active\"}";
    if (auto e = only_keys(v, {"object", "active"}); !e.empty()) return e;
    if (auto e = need_string(v, "object", s.object); !e.empty()) return e;
    if (!v.contains("active") || !v["active"].is_boolean()) return "\"active\" must be a boolean";
    s.flag = v["active"].get<bool>();
  } else if (c == "time_scale") {
    s.kind = Step::Kind::TimeScale;
    // Zero is valid.
    if (!finite_number(v) || v.get<double>() < 0) return "expected a non-negative number";
    s.number = v.get<double>();
  } else if (c == "focus") {
    s.kind = Step::Kind::Focus;
    if (!v.is_boolean()) return "expected true or false";
    s.flag = v.get<bool>();
  } else if (c == "gravity") {
    s.kind = Step::Kind::Gravity;
    if (auto e = read_vector(v, s.vector, "the gravity", "expected a vector [x, y, z]"); !e.empty())
      return e;
  } else if (c == "quality") {
    s.kind = Step::Kind::Quality;
    int q = 0;
    // A negative level passes here, as only the 32-bit range is checked.
    if (!read_int32(v, q)) return "expected an integer quality level";
    s.count = q;
  } else if (c == "dump") {
    s.kind = Step::Kind::Dump;
    // Three forms are taken: "all", an array of names, or an object with "objects" and "fields".
    // Either key may be absent from the object, and the step then keeps its initial setting.
    if (v.is_object()) {
      if (auto e = only_keys(v, {"objects", "fields"}); !e.empty()) return e;
      if (v.contains("objects"))
        if (auto e = read_object_list(v["objects"], s); !e.empty()) return e;
      if (v.contains("fields")) {
        if (!v["fields"].is_boolean()) return "\"fields\" must be a boolean";
        s.fields = v["fields"].get<bool>();
      }
    } else if (auto e = read_object_list(v, s); !e.empty()) {
      return e + ", or {\"objects\": ..., \"fields\": false}";
    }
  } else if (c == "screenshot") {
    s.kind = Step::Kind::Screenshot;
    if (!v.is_string() || v.get<std::string>().empty()) return "expected a PNG file name";
    s.name = v.get<std::string>();
  } else if (c == "call") {
    s.kind = Step::Kind::Call;
    if (!v.is_object()) return "expected {\"object\", \"component\", \"op\", \"arg\"}";
    if (auto e = only_keys(v, {"object", "component", "op", "arg"}); !e.empty()) return e;
    if (auto e = need_string(v, "object", s.object); !e.empty()) return e;
    if (auto e = need_string(v, "component", s.component); !e.empty()) return e;
    if (auto e = need_string(v, "op", s.name); !e.empty()) return e;
    if (v.contains("arg")) {
      if (!read_int32(v["arg"], s.arg)) return "\"arg\" must be an integer";
      // Lets the step tell an explicit argument of 0 from no argument.
      s.has_arg = true;
    }
  }
  return {};
}

}  // namespace

// The index counts from zero, as in the parse messages: the third step, a press, reads "script
// step 2 (press)".
std::string step_label(const Step& s) {
  return "script step " + std::to_string(s.index) + " (" + s.command + ")";
}

namespace {

std::string parse_steps(const std::string& source, const std::string& text,
                        std::vector<Step>& out) {
  // Cleared before anything can fail, so steps from an earlier script never remain.
  out.clear();
  Result<json> parsed = parse_json_text(source, text);
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  if (!j.is_array()) return source + ": a script is a JSON array of steps";
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& step = j[i];
    std::string at = source + ": script step " + std::to_string(i);
    if (!step.is_object()) return at + ": expected an object with one command";
    Step s;
    s.index = i;
    // Every key is vetted before any value is decoded. This JSON type iterates in sorted key
    // order, so a step with "press" and "frames" is reported as "frames" and "press" whatever the
    // order in the text.
    for (auto it = step.begin(); it != step.end(); ++it) {
      const std::string& k = it.key();
      if (is_command(k)) {
        if (!s.command.empty())
          return at + ": two commands (\"" + s.command + "\" and \"" + k + "\") in one step";
        s.command = k;
      } else if (k == "comment") {
        // Free text for the reader of the script.
      } else if (k == "dt") {
        // Belongs to "frames"; checked below.
      } else {
        return at + ": unknown command \"" + k + "\"";
      }
    }
    if (s.command.empty()) return at + ": no command in the step";
    // Has to wait until the loop is over: "dt" sorts before "frames", so the command may still be
    // unknown when it is met.
    if (step.contains("dt") && s.command != "frames")
      return at + " (" + s.command + "): \"dt\" belongs to \"frames\"";
    // Indexing a const object needs an existing key, which holds because the command was copied
    // from this step's own keys.
    std::string err = read_command(step, step[s.command], s);
    if (!err.empty()) return at + " (" + s.command + "): " + err;
    out.push_back(std::move(s));
  }
  return {};
}

}  // namespace

// Callers must test the returned text, not the list: an error at step 3 leaves steps 0 to 2 in
// `out`.
std::string parse_script(const std::string& source, const std::string& text,
                         std::vector<Step>& out) {
  // Messages quote the script's keys and names: keep them on one line.
  return printable_text(parse_steps(source, text, out));
}

}  // namespace tf::app
