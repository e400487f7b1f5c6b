/*
 * Loads the game's content from a directory of JSON files: an index of scene names, the scenes,
 * and the templates that scenes and other templates instantiate. Text is first checked for size
 * and nesting and parsed; a FileParse then walks the JSON value, decodes fields with the
 * registry's type information and gathers errors under their JSON pointers. Objects are counted
 * while they are read, and ids and references are checked once the whole file is in. Reading a
 * template can lead to further templates, so the files being read are kept on the stack
 * `loading_`. Definitions that load without errors are cached by path and shared from then on.
 */
#include "engine/content/Content.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/Animation.h"
#include "engine/content/Files.h"
#include "engine/content/HouseAds.h"
#include "engine/content/JsonReader.h"
#include "engine/core/Errors.h"

namespace tf {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The offset of the first bracket that opens a level past kMaxJsonDepth, or npos. Brackets
// inside strings do not count.
std::size_t too_deep_at(const std::string& text) {
  // Scans the raw bytes before a parser sees them, so the nesting limit does not depend on how a
  // parser copes with deep input. Malformed text is not diagnosed here: closing brackets are not
  // matched with their openers, which is left to the parsers.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  int depth = 0;
  for (const char* p = begin; p != end; ++p) {
    switch (*p) {
      case '"':
        // To the closing quote: the first one not escaped by an odd run of backslashes.
        for (;;) {
          // The search starts after the quote at `p`. When that quote is the last byte the length
          // is 0 and memchr gives null.
          p = static_cast<const char*>(
              std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
          // The string has no end, so no later bracket can count; the parser will report the
          // missing quote.
          if (!p) return std::string::npos;
          // Walks `q` back over the backslashes in front of the quote, so p - q is their number.
          // One backslash (\") is odd and the search goes on from this quote; two (\\") are an
          // escaped backslash, and the quote closes the string. The walk cannot pass the start of
          // the text, because the opening quote stops it.
          const char* q = p;
          while (q[-1] == '\\') --q;
          if ((p - q) % 2 == 0) break;
        }
        break;
      case '[':
      case '{':
        if (++depth > kMaxJsonDepth) return static_cast<std::size_t>(p - begin);
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return std::string::npos;
}

// Finds where the parser stops on `text`: errors of number range (a literal beyond a double)
// carry no position of their own.
std::size_t json_error_offset(const std::string& text) {
  // A SAX handler that accepts every event and builds nothing, so the parser runs on until it
  // reports an error, and the offset passed with that error is kept.
  struct Locate : json::json_sax_t {
    std::size_t at = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
      at = position;
      return false;
    }
  } locate;
  json::sax_parse(text, &locate);
  return locate.at;
}

// A member whose key repeats an earlier key of the same object.
struct RepeatedKey {
  std::string pointer;  // JSON pointer of the member
  std::string key;
  std::size_t depth;  // 1 for a member of the top-level object
};

// The members of `text` whose key repeats an earlier key of the same object, in text order (the
// parsers keep the last of them without a word).
std::vector<RepeatedKey> repeated_keys(const std::string& text) {
  // `levels` mirrors the arrays and objects open at the current point of the text, outermost
  // first. Joining their tokens gives the pointer: in [5, {"a": 1, "a": 2}] the second "a" is
  // found with the tokens "1" and "a", so it is reported as /1/a at depth 2.
  struct Repeats : json::json_sax_t {
    struct Level {
      bool object;
      std::unordered_set<std::string> keys;
      std::string token;  // the member's key or the item's index being read
      std::size_t items = 0;
    };
    std::vector<Level> levels;
    std::vector<RepeatedKey> found;
    // Runs at the start of a value. In an array it makes the value's index the current token and
    // advances the count; in an object the token was already set by key(), and at the top level
    // there is no level to update.
    bool item() {
      if (!levels.empty() && !levels.back().object)
        levels.back().token = std::to_string(levels.back().items++);
      return true;
    }
    // The parent's token has to be updated before the new level is pushed, because afterwards
    // back() is the new level and the container's own index would be lost.
    bool open(bool object) {
      item();
      levels.push_back({object, {}, {}, 0});
      return true;
    }
    bool close() {
      levels.pop_back();
      return true;
    }
    bool null() override { return item(); }
    bool boolean(bool) override { return item(); }
    bool number_integer(number_integer_t) override { return item(); }
    bool number_unsigned(number_unsigned_t) override { return item(); }
    bool number_float(number_float_t, const string_t&) override { return item(); }
    bool string(string_t&) override { return item(); }
    bool binary(binary_t&) override { return item(); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
      Level& l = levels.back();
      l.token = k;
      // The token is set before this test since the reported pointer ends in the repeated key
      // itself. A key given three times is reported twice, once for each repeat.
      if (!l.keys.insert(k).second) {
        std::string pointer;
        for (const Level& up : levels) pointer += "/" + json_pointer_token(up.token);
        found.push_back({pointer, k, levels.size()});
      }
      return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      return false;
    }
  } repeats;
  json::sax_parse(text, &repeats);
  return repeats.found;
}

// Parses `text` into `out`, or returns false with a one-line message in `err`. JsonReader is tried
// first; when it returns false the text is not yet refused, for json::parse then decides and, if
// it fails too, supplies the error. The depth scan comes before both.
bool parse_json(const std::string& file, const std::string& text, json& out, std::string& err) {
  if (text.size() > kMaxJsonBytes) {
    err = file + ": /: " + too_large_text(kMaxJsonBytes);
    return false;
  }
  std::size_t byte = 0;
  std::string what;
  if (std::size_t deep = too_deep_at(text); deep != std::string::npos) {
    // `byte` counts from 1, as the offset in nlohmann's parse_error does, with 0 meaning no known
    // position; it is turned back into a zero-based offset below.
    byte = deep + 1;
    what = "arrays and objects nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
  } else if (JsonReader::read(text, out)) {
    return true;
  } else
    try {
      out = json::parse(text);
      return true;
    } catch (const json::parse_error& e) {
      // parse_error derives from json::exception, so this handler must stay first or the offset it
      // carries would not be used.
      byte = e.byte;
      what = e.what();
    } catch (const json::exception& e) {
      byte = json_error_offset(text);
      what = e.what();
    }
  // Work out the line and column of the byte offset ourselves: the message wording varies.
  std::size_t pos = byte > 0 ? byte - 1 : 0;
  int line = 1, col = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  // nlohmann's text: "[json.exception.parse_error.101] parse error at line L, column C: what",
  // or "[json.exception.out_of_range.406] what".
  std::string detail = what;
  // Looking for the colon after "column " drops both the exception name and nlohmann's own
  // position, which would otherwise stand beside ours. Range errors such as that for 1e999 may
  // have no colon and lose just the bracketed prefix; the nesting message has neither and is kept
  // whole.
  auto column = what.find("column ");
  auto colon = what.find(": ", column == std::string::npos ? 0 : column);
  if (colon != std::string::npos) {
    detail = what.substr(colon + 2);
  } else if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) {
    detail = what.substr(what.find("] ") + 2);
  }
  err = printable_text(file + ": /: malformed JSON at line " + std::to_string(line) + ", column " +
                       std::to_string(col) + ": " + detail);
  return false;
}

// The trailing slash is part of the rule: check_asset compares it as a prefix, so "sprites2/a.png"
// does not count as lying under "sprites/". A kind not listed gives "", which check_asset takes as
// no fixed directory.
const char* kind_dir(const std::string& kind) {
  if (kind == "sprite") return "sprites/";
  if (kind == "sound") return "sounds/";
  if (kind == "clip") return "clips/";
  if (kind == "font") return "fonts/";
  if (kind == "template") return "templates/";
  if (kind == "scene") return "scenes/";
  return "";
}

// The comparison is case-sensitive, so "a.PNG" does not match ".png", and the path must be longer
// than the extension, so ".png" alone does not match either.
bool has_ext(const std::string& p, std::initializer_list<const char*> exts) {
  for (const char* e : exts) {
    std::string s = e;
    if (p.size() > s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

// Adds without wrapping, stopping at the largest uint64_t. Counts multiply through nested
// templates, and a wrapped total could come out small and pass under kMaxSceneObjects. Comparing
// `a` with max - b avoids doing the addition that would overflow.
uint64_t add_counts(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// The refusal of a file that builds more than kMaxSceneObjects objects: how many, and the chain
// of template files that holds most of them, from the heaviest of `tops` down.
std::string too_many_objects(const char* what, uint64_t objects,
                             const std::vector<const ObjectDef*>& tops) {
  // A count at the uint64_t maximum has been capped by add_counts, so it is worded as "more than"
  // instead of as an exact number.
  std::string text =
      std::string("the ") + what + " builds " +
      (objects == std::numeric_limits<uint64_t>::max() ? "more than " + std::to_string(objects)
                                                       : std::to_string(objects)) +
      " objects, more than the " + std::to_string(kMaxSceneObjects) + " a scene may hold";
  const ObjectDef* at = nullptr;
  for (const ObjectDef* t : tops)
    if (!at || t->objects > at->objects) at = t;
  std::string chain;
  while (at) {
    // An instance adds a link to the chain and leads on to its template's root; a plain object
    // leads to its heaviest child, the first one on a tie. The walk ends at an object with no
    // children. The result reads like "a.json (5000 objects) > b.json (900 objects)".
    if (at->instance_of) {
      const uint64_t n = at->instance_of->objects;
      chain += (chain.empty() ? "" : " > ") + at->instance_path + " (" + std::to_string(n) +
               (n == 1 ? " object)" : " objects)");
      at = at->instance_of.get();
      continue;
    }
    const ObjectDef* next = nullptr;
    for (const ObjectDef& c : at->children)
      if (!next || c.objects > next->objects) next = &c;
    at = next;
  }
  return chain.empty() ? text : text + "; the most through " + chain;
}

// Loader state for one file: the decode context and id bookkeeping.
struct FileParse {
  // Keeps the current JSON pointer, the errors and the references met so far. Each push needs its
  // pop on every way out of a method, or later messages would name the wrong place.
  DecodeCtx ctx;
  Content& content;
  const Registry& reg;
  std::unordered_set<std::string> ids;  // every id the file's refs may name (incl. "inst/inner")
  FileParse(const std::string& file, Content& c) : ctx(file, &c), content(c), reg(c.registry()) {}

  // Returns false and leaves `out` as it was when the value does not decode, so a caller's default
  // survives a bad value. The key is pushed first so that errors from the codec point at the
  // member.
  bool read_vec3(const json& j, const char* key, Vec3& out) {
    ctx.push(key);
    auto v = CodecFor<Vec3>::get().decode(j, ctx);
    ctx.pop();
    if (v) out = *static_cast<const Vec3*>(v.get());
    return v != nullptr;
  }
  // Does for any type with a codec what read_vec3 does for vectors. The codec returns an untyped
  // pointer, so the cast must use the same V that chose the codec.
  template <class V>
  bool read_simple(const json& j, const char* key, V& out) {
    ctx.push(key);
    auto v = CodecFor<V>::get().decode(j, ctx);
    ctx.pop();
    if (v) out = *static_cast<const V*>(v.get());
    return v != nullptr;
  }

  // Field values of one component entry: every key but "type" and "enabled".
  void read_fields(const json& j, const TypeInfo& t, std::vector<FieldValueDef>& out,
                   bool* enabled) {
    out.reserve(out.size() + j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type") continue;
      ctx.push(k);
      if (k == "enabled" && enabled) {
        if (auto v = CodecFor<bool>::get().decode(*it, ctx))
          *enabled = *static_cast<const bool*>(v.get());
        ctx.pop();
        continue;
      }
      // A key must name a field of the type, must not be run state, must decode and must lie in
      // range. A field that fails is reported and left out, while the rest are still read, so one
      // pass can show several errors.
      const FieldInfo* f = t.field(k);
      if (!f) {
        ctx.error("unknown field '" + k + "' of " + t.name);
      } else if (f->kind == FieldKind::State) {
        ctx.error("field '" + k + "' of " + t.name + " is run state and cannot be set in content");
      } else if (auto v = f->codec->decode(*it, ctx)) {
        if (std::string why = out_of_range(*f, v.get()); !why.empty())
          ctx.error(t.name + "." + k + " " + why);
        else
          out.push_back({f, std::move(v), ctx.pointer()});
      }
      ctx.pop();
    }
  }

  // Returns false only when no component type can be settled. Errors in single fields still give
  // true, as they are recorded in `ctx` and make the whole file fail at the end.
  bool read_component(const json& j, ComponentDef& out) {
    if (!j.is_object()) {
      ctx.error("expected a component object");
      return false;
    }
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) {
      ctx.error("a component needs a \"type\" string");
      return false;
    }
    const TypeInfo* ti = reg.find(t->get<std::string>());
    if (!ti) {
      ctx.push("type");
      ctx.error("unknown component type '" + t->get<std::string>() + "'");
      ctx.pop();
      return false;
    }
    out.type = ti;
    read_fields(j, *ti, out.fields, &out.enabled);
    return true;
  }

  // Ids a template's tree declares, those of its nested instances as "inst/inner"; worked out
  // once per template however many instances the file has.
  std::unordered_map<const ObjectDef*, std::vector<std::string>> template_ids;
  // Works together with collect_ids: a template's ids include those of its nested instances, which
  // come back here for their own templates. The key is the definition's address, which stays valid
  // because the `instance_of` pointers in the tree keep the template alive.
  const std::vector<std::string>& ids_of_template(const ObjectDef& t) {
    auto known = template_ids.find(&t);
    if (known != template_ids.end()) return known->second;
    std::unordered_set<std::string> inner;
    collect_ids(t, inner);
    return template_ids[&t] = std::vector<std::string>(inner.begin(), inner.end());
  }

  // Collects the ids of a built definition tree.
  void collect_ids(const ObjectDef& d, std::unordered_set<std::string>& out) {
    // An instance with id "door" whose template declares "knob" adds "door" and "door/knob"; if it
    // sits in a template instantiated as "house", the outer file sees "house/door/knob". An
    // instance without an id adds nothing from inside its template, as there is no prefix to name
    // those objects by.
    if (!d.id.empty()) {
      out.insert(d.id);
      if (d.instance_of)
        for (const std::string& i : ids_of_template(*d.instance_of)) out.insert(d.id + "/" + i);
    }
    for (auto& c : d.children) collect_ids(c, out);
  }

  // Searches depth first through the objects written in the template's own file, its root
  // included, and returns the first match. The pointer leads into `d` and is valid as long as that
  // definition is.
  static const ObjectDef* find_def(const ObjectDef& d, const std::string& id) {
    if (d.id == id) return &d;
    for (auto& c : d.children)
      if (auto* f = find_def(c, id)) return f;
    if (d.instance_of) {
      // "inner/deeper" ids of nested instances are not addressable by overrides.
    }
    return nullptr;
  }

  void read_override(const json& j, const ObjectDef& tmpl, OverrideDef& ov) {
    if (!j.is_object()) {
      ctx.error("expected an override object");
      return;
    }
    // An empty key in "overrides" means the template's root object; any other key must be an id
    // declared in the template's file.
    const ObjectDef* target = ov.target.empty() ? &tmpl : find_def(tmpl, ov.target);
    if (!target) {
      ctx.error("the template has no object with id '" + ov.target + "'");
      return;
    }
    // An object that is itself an instance holds no components of its own, since
    // read_object_fields refuses them there, so the components are looked up on the root of the
    // template it instantiates.
    if (target->instance_of) target = target->instance_of.get();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "name") {
        std::string s;
        if (read_simple(*it, "name", s)) ov.name = s;
      } else if (k == "tag") {
        std::string s;
        if (read_simple(*it, "tag", s)) ov.tag = s;
      } else if (k == "layer") {
        int32_t l;
        if (read_simple(*it, "layer", l)) ov.layer = l;
      } else if (k == "active") {
        bool b;
        if (read_simple(*it, "active", b)) ov.active = b;
      } else if (k == "position" || k == "rotation" || k == "scale") {
        Vec3 v;
        if (read_vec3(*it, k.c_str(), v))
          (k == "position" ? ov.position : k == "rotation" ? ov.rotation : ov.scale) = v;
      } else if (k == "components") {
        ctx.push("components");
        if (!it->is_object()) ctx.error("expected an object of component type -> fields");
        // The loop repeats the is_object test because the iterators of other JSON values have no
        // key(); a wrong type gives the one error above and no entries.
        for (auto c = it->begin(); it->is_object() && c != it->end(); ++c) {
          ctx.push(c.key());
          const TypeInfo* ti = reg.find(c.key());
          bool present = false;
          // Overrides change components that the template object already has and cannot add new
          // ones. Types are compared by their TypeInfo address, so both sides must come from the
          // same registry.
          for (auto& tc : target->components) present = present || tc.type == ti;
          if (!ti) {
            ctx.error("unknown component type '" + c.key() + "'");
          } else if (!present) {
            ctx.error("the template object has no " + c.key() + " to override");
          } else if (!c->is_object()) {
            ctx.error("expected an object of field values");
          } else {
            ComponentDef cd;
            cd.type = ti;
            // With null for `enabled`, the key "enabled" gets no special treatment in an override
            // and is looked up like any other field name.
            read_fields(*c, *ti, cd.fields, nullptr);
            ov.components.push_back(std::move(cd));
          }
          ctx.pop();
        }
        ctx.pop();
      } else {
        ctx.push(k);
        ctx.error("unknown override key '" + k + "'");
        ctx.pop();
      }
    }
  }

  // Objects nest at most this deep in one file (the file's top-level objects are level 1), so
  // that loading and building never run out of stack.
  static constexpr int kMaxNesting = 100;
  // The number of objects now being read, one inside the other; read_object raises it before going
  // into an object's fields and lowers it after.
  int nesting = 0;

  bool read_object(const json& j, ObjectDef& d) {
    d.file = ctx.file();
    d.pointer = ctx.pointer();
    if (!j.is_object()) {
      ctx.error("expected an object definition");
      return false;
    }
    // A top-level object arrives here with `nesting` at 0 and one at level 100 with 99, so both
    // pass; an object at level 101 finds 100 and is refused before its fields are read.
    if (nesting >= kMaxNesting) {
      ctx.error("objects nested more than " + std::to_string(kMaxNesting) + " levels deep");
      return false;
    }
    ++nesting;
    bool ok = read_object_fields(j, d);
    --nesting;
    // An instance counts as its whole template, root included, and a plain object as 1 plus its
    // children. A plain object holding two instances of a 10-object template gives 1 + 10 + 10 =
    // 21. The total is known without building or walking the templates again.
    d.objects = d.instance_of ? d.instance_of->objects : 1;
    for (const ObjectDef& c : d.children) d.objects = add_counts(d.objects, c.objects);
    return ok;
  }

  bool read_object_fields(const json& j, ObjectDef& d) {
    // The template is settled before the other keys, because `instance_of` decides whether
    // "components", "children" or "overrides" are allowed. The loop below cannot do this itself:
    // nlohmann::json keeps object keys sorted, so "children" and "components" come up before
    // "template".
    auto tmpl = j.find("template");
    if (tmpl != j.end()) {
      ctx.push("template");
      auto v = CodecFor<TemplateRef>::get().decode(*tmpl, ctx);
      ctx.pop();
      // Without a template the remaining keys could not be judged, so the object is given up here.
      if (!v) return false;
      auto& t = *static_cast<const TemplateRef*>(v.get());
      d.instance_of = t.def;
      d.instance_path = t.path;
      if (!d.instance_of) {
        ctx.error("a template instance needs a template path");
        return false;
      }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "template") continue;
      if (k == "id") {
        read_simple(*it, "id", d.id);
        // The slash is kept for ids inside instances: an object called "door/knob" could not be
        // told from "knob" within the instance "door".
        if (d.id.find('/') != std::string::npos) {
          ctx.push("id");
          ctx.error("an id may not contain '/'");
          ctx.pop();
        }
      } else if (k == "name") {
        // The flag is set only when the value decodes. A plain object whose name has the wrong
        // type therefore also fails the check for a missing name at the end.
        d.has_name = read_simple(*it, "name", d.name);
      } else if (k == "tag") {
        d.has_tag = read_simple(*it, "tag", d.tag);
      } else if (k == "layer") {
        // Starting from 0 keeps the range test quiet when the value does not decode, so a wrong
        // type is not reported a second time as a layer out of range.
        int32_t l = 0;
        d.has_layer = read_simple(*it, "layer", l);
        d.layer = l;
        if (l < 0 || l > 31) {
          ctx.push("layer");
          ctx.error("layer must be 0..31");
          ctx.pop();
        }
      } else if (k == "active") {
        d.has_active = read_simple(*it, "active", d.active);
      } else if (k == "position") {
        d.has_position = read_vec3(*it, "position", d.position);
      } else if (k == "rotation") {
        d.has_rotation = read_vec3(*it, "rotation", d.rotation);
      } else if (k == "scale") {
        d.has_scale = read_vec3(*it, "scale", d.scale);
      } else if (k == "components" && !d.instance_of) {
        ctx.push("components");
        if (!it->is_array()) ctx.error("expected an array of components");
        if (it->is_array()) d.components.reserve(it->size());
        for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
          ctx.push(i);
          ComponentDef c;
          // A refused component or child is left out of the list, so positions in the built list
          // can differ from those in the file; messages use the index in the file.
          if (read_component((*it)[i], c)) d.components.push_back(std::move(c));
          ctx.pop();
        }
        ctx.pop();
      } else if (k == "children" && !d.instance_of) {
        ctx.push("children");
        if (!it->is_array()) ctx.error("expected an array of objects");
        if (it->is_array()) d.children.reserve(it->size());
        for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
          ctx.push(i);
          ObjectDef c;
          if (read_object((*it)[i], c)) d.children.push_back(std::move(c));
          ctx.pop();
        }
        ctx.pop();
      } else if (k == "overrides" && d.instance_of) {
        // The overrides are looked up in the definition that `template` gave, which is loaded by
        // now. An entry with errors is still stored, since the recorded errors keep the file from
        // being accepted.
        ctx.push("overrides");
        if (!it->is_object()) ctx.error("expected an object of template id -> changes");
        for (auto o = it->begin(); it->is_object() && o != it->end(); ++o) {
          ctx.push(o.key());
          OverrideDef ov;
          ov.target = o.key();
          ov.pointer = ctx.pointer();
          read_override(*o, *d.instance_of, ov);
          d.overrides.push_back(std::move(ov));
          ctx.pop();
        }
        ctx.pop();
      } else {
        ctx.push(k);
        // The two keys an instance cannot have get a message that points to "overrides". The
        // reverse case, "overrides" on a plain object, is reported as an unknown key.
        ctx.error(d.instance_of && (k == "components" || k == "children")
                      ? "a template instance takes \"overrides\", not \"" + k + "\""
                      : "unknown key '" + k + "'");
        ctx.pop();
      }
    }
    // An instance may leave the name out, but an object written in full must give one.
    if (!d.instance_of && !d.has_name) {
      ctx.error("an object needs a \"name\"");
      return false;
    }
    return true;
  }

  // Every id unique; every ref names an id of this file.
  void check_ids(const std::vector<const ObjectDef*>& roots) {
    // The keys are views of the id strings inside the definitions, so the tree must not change
    // while this map is in use. The walk does not enter templates: two instances of one template
    // repeat its inner ids, and their prefixes tell them apart.
    std::unordered_map<std::string_view, const ObjectDef*> seen;  // id -> its first object
    std::function<void(const ObjectDef&)> walk = [&](const ObjectDef& d) {
      if (!d.id.empty()) {
        auto [it, fresh] = seen.emplace(d.id, &d);
        if (!fresh)
          ctx.error_at(d.pointer + "/id",
                       "duplicate id '" + d.id + "' (first at " + it->second->pointer + "/id)");
      }
      for (auto& c : d.children) walk(c);
    };
    for (auto* r : roots) walk(*r);
    for (auto* r : roots) collect_ids(*r, ids);
    // References were noted while the fields were decoded and are tested only now, so a field may
    // name an object that comes later in the file.
    for (auto& use : ctx.refs()) {
      if (!ids.count(use.id))
        ctx.error_at(use.pointer, "dangling reference: no object with id '" + use.id + "'");
    }
  }
};

}  // namespace

// ---- Content ---------------------------------------------------------------------------------

Result<json> parse_json_text(const std::string& file, const std::string& text) {
  json j;
  std::string err;
  if (!parse_json(file, text, j, err)) return Result<json>::fail(err);
  return j;
}

// Reads the index and fills `scenes_` with the entries that pass. Problems are kept in
// `index_error_` and `index_errors_` for the caller to ask about. An index that cannot be used as
// a whole ends the constructor early, with `scenes_` empty.
Content::Content(std::string root, const Registry& registry)
    : root_(std::move(root)), registry_(registry) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  // Messages name files relative to the content directory, as every other content error does;
  // a directory that cannot be read at all is named in full.
  const std::string file = "index.json";
  Result<std::string> text = read_file(full_path(file), kMaxJsonBytes);
  if (!text) {
    const std::string& e = text.error();
    index_error_ = full_path(file) + ": /: " +
                   (e == too_large_text(kMaxJsonBytes) ? e : "cannot read the content index");
    return;
  }
  json j;
  if (!parse_json(file, text.value(), j, index_error_)) return;
  // A key given twice is an error: which of the two is meant cannot be told. A scene name given
  // twice leaves the name out; "scenes" given twice leaves the whole index out.
  std::set<std::string> repeated_names;
  // Repeats have to be looked for in the text, since the parsed value no longer shows that a key
  // was given twice.
  for (const RepeatedKey& r : repeated_keys(text.value())) {
    std::string error = printable_text(file + ": " + r.pointer + ": duplicate key '" + r.key + "'");
    if (r.depth == 1 && r.key == "scenes") {
      index_error_ = error;
      index_errors_.clear();
      return;
    }
    index_errors_.push_back(error);
    // rfind with position 0 tests for a prefix. Together with depth 2 it picks the scene names
    // themselves, such as /scenes/menu, and not keys nested deeper in an entry's value.
    if (r.depth == 2 && r.pointer.rfind("/scenes/", 0) == 0) repeated_names.insert(r.key);
  }
  auto sc = j.is_object() ? j.find("scenes") : j.end();
  if (sc == j.end() || !sc->is_object()) {
    index_error_ = file + ": /scenes: expected an object of scene name -> file";
    // Put in front of the repeated-key errors so that the list begins with the same error that
    // `index_error_` holds, as it does at the end of the constructor.
    if (!index_errors_.empty()) index_errors_.insert(index_errors_.begin(), index_error_);
    return;
  }
  // A bad entry is reported and left out; the other scenes stay loadable.
  for (auto it = sc->begin(); it != sc->end(); ++it) {
    // The repeat has already been reported above, so the entry is passed over without a second
    // message.
    if (repeated_names.count(it.key())) continue;
    std::string at = file + ": /scenes/" + json_pointer_token(it.key()) + ": ";
    if (!it->is_string()) {
      index_errors_.push_back(at + "expected a scene file path");
      continue;
    }
    Result<void> asset = check_asset(it->get<std::string>(), "scene");
    if (!asset) {
      index_errors_.push_back(printable_text(at + asset.error()));
      continue;
    }
    scenes_[it.key()] = it->get<std::string>();
  }
  // Holds the first problem even when other scenes were accepted, so a non-empty `index_error_`
  // does not mean that `scenes_` is empty.
  if (!index_errors_.empty()) index_error_ = index_errors_.front();
}

Result<std::string> Content::scene_file(const std::string& name) const {
  auto it = scenes_.find(name);
  if (it == scenes_.end())
    return Result<std::string>::fail("scene '" + name + "' is not in the content index");
  return it->second;
}

// Finds where a sound is really stored: if "sounds/hit.wav" does not exist but "sounds/hit.ogg"
// does, the path of the .ogg file is returned, and the same the other way round. When neither
// exists the path asked for comes back, so a later failure names that one. Paths outside "sounds/"
// are not looked up at all.
std::string Content::stored_path(const std::string& rel) const {
  std::string full = full_path(rel);
  if (rel.rfind("sounds/", 0) != 0) return full;
  const char* other = has_ext(rel, {".wav"}) ? ".ogg" : has_ext(rel, {".ogg"}) ? ".wav" : nullptr;
  struct stat st;
  if (!other || ::stat(full.c_str(), &st) == 0) return full;
  // Both extensions are four characters long, which is why a fixed 4 is cut off.
  std::string alt = full.substr(0, full.size() - 4) + other;
  return ::stat(alt.c_str(), &st) == 0 ? alt : full;
}

// Checks the wording of a path first and touches the disk last. Success means that the path fits
// its kind and that a regular file is there; what the file contains is not examined.
Result<void> Content::check_asset(const std::string& path, const char* kind) const {
  std::string k = kind;
  using R = Result<void>;
  if (path.empty()) return R::fail("empty " + k + " path");
  // A zero byte has to be refused because stat takes a C string and would look up only the part
  // before it.
  if (path[0] == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return R::fail(k + " path '" + path + "' must be relative to the content directory");
  // Every part between slashes is a name: none empty, "." or "..". A trailing slash ends the
  // last part and starts none.
  for (std::size_t start = 0; start < path.size();) {
    // For "a//b" the second part starts and ends at offset 2, so it is empty and refused. For "a/"
    // the next start equals the length and the loop ends.
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..")
      return R::fail(k + " path '" + path + "' may not contain empty, '.' or '..' parts");
    start = end + 1;
  }
  std::string dir = kind_dir(k);
  if (!dir.empty() && path.rfind(dir, 0) != 0)
    return R::fail(k + " path '" + path + "' must lie under " + dir);
  // Stays true for a kind without a rule below, which then may have any extension.
  bool ext_ok = true;
  if (k == "sprite") ext_ok = has_ext(path, {".png"});
  if (k == "sound") ext_ok = has_ext(path, {".wav", ".ogg"});
  if (k == "clip" || k == "template" || k == "scene") ext_ok = has_ext(path, {".json"});
  if (k == "font") ext_ok = has_ext(path, {".ttf"});
  if (!ext_ok) return R::fail(k + " path '" + path + "' has the wrong file type");
  // Content files are read-only for the life of a Content (templates are cached as well), so a
  // file found once is not looked up again.
  std::string key = k + ':' + path;
  // The kind is part of the key, and the tests above run again on each call, so just the disk
  // lookup is saved. Files that were not found are not remembered and are looked up again next
  // time.
  if (assets_found_.count(key)) return {};
  struct stat st;
  // Going through stored_path lets a .wav path pass when only the .ogg is stored. stat follows
  // symlinks, and S_ISREG turns away directories.
  if (::stat(stored_path(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return R::fail("unknown " + k + " '" + path + "' (no such file under the content directory)");
  assets_found_.insert(std::move(key));
  return {};
}

// Builds a scene from text without using the scene cache. Decoding goes on after an error, so a
// failed result can list several problems; templates named in the text are loaded on the way.
Result<std::shared_ptr<const SceneDef>> Content::parse_scene(const std::string& file,
                                                             const std::string& text) {
  using R = Result<std::shared_ptr<const SceneDef>>;
  json j;
  std::string err;
  if (!parse_json(file, text, j, err)) return R::fail(err);
  FileParse fp(file, *this);
  auto def = std::make_shared<SceneDef>();
  def->file = file;
  if (!j.is_object()) {
    fp.ctx.error("expected a scene object with \"objects\"");
    return R::fail(fp.ctx.errors());
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "$schema") {  // the file's schema, for editors; the loader does not read it
      if (!it->is_string()) fp.ctx.error_at("/$schema", "expected a schema path (a string)");
    } else if (k == "objects") {
      fp.ctx.push("objects");
      if (!it->is_array()) fp.ctx.error("expected an array of objects");
      if (it->is_array()) def->objects.reserve(it->size());
      for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
        fp.ctx.push(i);
        ObjectDef d;
        if (fp.read_object((*it)[i], d)) def->objects.push_back(std::move(d));
        fp.ctx.pop();
      }
      fp.ctx.pop();
    } else if (k == "settings") {
      fp.ctx.push("settings");
      SceneSettings& s = def->settings;
      // A setting that is left out, or whose value does not decode, keeps the value SceneSettings
      // starts with.
      for (auto st = it->begin(); it->is_object() && st != it->end(); ++st) {
        const std::string& sk = st.key();
        if (sk == "ambient")
          fp.read_simple(*st, "ambient", s.ambient);
        else if (sk == "clear_color")
          fp.read_simple(*st, "clear_color", s.clear_color);
        else if (sk == "fog_color")
          fp.read_simple(*st, "fog_color", s.fog_color);
        else if (sk == "fog_start")
          fp.read_simple(*st, "fog_start", s.fog_start);
        else if (sk == "fog_end")
          fp.read_simple(*st, "fog_end", s.fog_end);
        else if (sk == "light_direction")
          fp.read_simple(*st, "light_direction", s.light_direction);
        else if (sk == "light_color")
          fp.read_simple(*st, "light_color", s.light_color);
        else {
          fp.ctx.push(sk);
          fp.ctx.error("unknown setting '" + sk + "'");
          fp.ctx.pop();
        }
      }
      if (!it->is_object()) fp.ctx.error("expected an object of settings");
      fp.ctx.pop();
    } else {
      fp.ctx.push(k);
      fp.ctx.error("unknown key '" + k + "'");
      fp.ctx.pop();
    }
  }
  // The addresses are taken only after `objects` is complete, since growing the vector would move
  // its elements.
  std::vector<const ObjectDef*> roots;
  uint64_t objects = 0;
  for (auto& o : def->objects) {
    roots.push_back(&o);
    objects = add_counts(objects, o.objects);
  }
  if (objects > kMaxSceneObjects) {
    // Refused before the ids are gathered: they are as many as the objects.
    fp.ctx.error_at("/objects", too_many_objects("scene", objects, roots));
    return R::fail(fp.ctx.errors());
  }
  fp.check_ids(roots);
  // Objects with recorded errors may have been kept up to here; this test is what stops such a
  // definition from being returned.
  if (!fp.ctx.ok()) return R::fail(fp.ctx.errors());
  return std::shared_ptr<const SceneDef>(def);
}

// Checks the path, reads the file and parses it, unless the same path has loaded before. Failures
// are not cached, so another call reads the file again.
Result<std::shared_ptr<const SceneDef>> Content::load_scene_def(const std::string& file) {
  using R = Result<std::shared_ptr<const SceneDef>>;
  auto c = scene_cache_.find(file);
  if (c != scene_cache_.end()) return c->second;
  Result<void> asset = check_asset(file, "scene");
  if (!asset) return R::fail(file + ": /: " + asset.error());
  Result<std::string> text = read_file(full_path(file), kMaxJsonBytes);
  if (!text) return R::fail(file + ": /: " + text.error());
  R parsed = parse_scene(file, text.value());
  if (!parsed) return R::fail(parsed.error());
  scene_cache_[file] = parsed.value();
  return parsed;
}

Result<std::shared_ptr<const ObjectDef>> Content::load_template(const std::string& file) {
  using R = Result<std::shared_ptr<const ObjectDef>>;
  // The order matters: finished templates and remembered errors are answered first, and only a
  // file that must really be read is tested against the chain of files being read.
  auto c = template_cache_.find(file);
  if (c != template_cache_.end()) return c->second;
  auto failed = template_errors_.find(file);
  if (failed != template_errors_.end()) return R::fail(failed->second);
  // `loading_` lists the templates being read, outermost first. If a.json uses b.json and that
  // uses a.json again, the list is {a.json, b.json} at the second request for a.json, which is
  // refused instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), file) != loading_.end()) {
    ++chain_refusals_;
    return R::fail(file + ": /: the template contains itself");
  }
  // Instances nest templates in templates; a chain this long is a designer's error, and
  // refusing it keeps the depth of a built tree bounded.
  constexpr std::size_t kMaxTemplateChain = 16;
  // Sixteen files may be open at once; a request for a seventeenth is refused.
  if (loading_.size() >= kMaxTemplateChain) {
    ++chain_refusals_;
    return R::fail(file + ": /: templates nested more than " + std::to_string(kMaxTemplateChain) +
                   " files deep");
  }
  // A failure is remembered only if no chain refusal happened below it, since such a refusal
  // depends on who asked. A template that fails as the sixteenth file, because its own child would
  // be the seventeenth, may load well when a scene names it directly; caching the error would
  // block it there too.
  const uint64_t refusals_before = chain_refusals_;
  R loaded = read_template(file);
  if (!loaded && chain_refusals_ == refusals_before) template_errors_[file] = loaded.error();
  return loaded;
}

Result<std::shared_ptr<const ObjectDef>> Content::read_template(const std::string& file) {
  using R = Result<std::shared_ptr<const ObjectDef>>;
  Result<std::string> text = read_file(full_path(file), kMaxJsonBytes);
  if (!text) return R::fail(file + ": /: " + text.error());
  json j;
  std::string err;
  if (!parse_json(file, text.value(), j, err)) return R::fail(err);
  // Must be on the stack before read_object, whose template references are checked against it. No
  // return lies between this push and the pop below; one added there would leave the file marked
  // as being read.
  loading_.push_back(file);
  FileParse fp(file, *this);
  // The file's schema, for editors: a template's root may name it; the loader does not read it.
  if (j.is_object() && j.contains("$schema")) {
    if (!j["$schema"].is_string()) fp.ctx.error_at("/$schema", "expected a schema path (a string)");
    // Removed so that read_object does not report it as an unknown key. This is done for the root
    // only; an object further in may not have "$schema".
    j.erase("$schema");
  }
  auto def = std::make_shared<ObjectDef>();
  // The returned bool is not needed, because errors are recorded in `ctx` and tested below.
  fp.read_object(j, *def);
  loading_.pop_back();
  // As for a scene, the count is tested before the ids are gathered, which keeps check_ids from
  // collecting the ids of an oversized tree.
  if (def->objects > kMaxSceneObjects)
    return R::fail(file + ": /: " + too_many_objects("template", def->objects, {def.get()}));
  fp.check_ids({def.get()});
  // A template hands up its first error only, while a scene hands up its whole list.
  if (!fp.ctx.ok()) return R::fail(fp.ctx.errors().front());
  template_cache_[file] = def;
  return std::shared_ptr<const ObjectDef>(def);
}

// Decodes one value given as JSON text with the rules that content files get: the same parser,
// codec and range check. The word "value" stands where messages otherwise have the file name.
Result<std::shared_ptr<const void>> Content::decode_field(const FieldInfo& f,
                                                          const std::string& json_text) {
  using R = Result<std::shared_ptr<const void>>;
  json j;
  std::string err;
  if (!parse_json("value", json_text, j, err)) return R::fail(err);
  DecodeCtx ctx("value", this);
  std::shared_ptr<const void> value = f.codec->decode(j, ctx);
  // Must come before the range check, which needs a decoded value to look at.
  if (!ctx.ok()) return R::fail(ctx.errors().front());
  if (std::string why = out_of_range(f, value.get()); !why.empty())
    return R::fail("value: /: " + why);
  return value;
}

// Lists the JSON files under the root in byte order of their names, with a file reached by several
// names listed once. The walk collects candidates, the index claims its names first, and the rest
// are filled in after that.
std::vector<std::string> Content::files_to_check() const {
  // Loading follows symlinks (of files and of directories, inside the content directory or
  // out of it), so the walk does too; a file reached under several names is checked once,
  // under the name the index gives it, else under its first name in byte order.
  std::map<fs::path, std::string> name_of;  // canonical file -> name it is checked under
  std::set<fs::path> dirs;                  // canonical directories walked (symlink loops)
  std::error_code ec;
  auto walk = fs::recursive_directory_iterator(root_,
                                               fs::directory_options::follow_directory_symlink |
                                                   fs::directory_options::skip_permission_denied,
                                               ec);
  std::vector<std::pair<std::string, fs::path>> found;
  // The error_code forms are used so that a directory that cannot be walked ends the loop instead
  // of throwing. The scenes of the index are still added below.
  for (auto it = walk; !ec && it != fs::end(it); it.increment(ec)) {
    std::error_code e;
    fs::path canon = fs::canonical(it->path(), e);
    if (e) continue;  // a broken symlink: nothing to load (the index reports its own entries)
    if (it->is_directory(e)) {
      // A directory whose real path was met before is not entered again, which ends the loop a
      // symlink to a parent directory would make.
      if (!dirs.insert(canon).second) it.disable_recursion_pending();
      continue;
    }
    std::string rel = it->path().lexically_relative(root_).generic_string();
    if (it->is_regular_file(e) && has_ext(rel, {".json"})) found.emplace_back(rel, canon);
  }
  // The sort puts the smallest name of each file first, and emplace below keeps the first name it
  // is given.
  std::sort(found.begin(), found.end());
  for (const auto& [name, file] : scenes_) {
    std::error_code e;
    fs::path canon = fs::canonical(full_path(file), e);
    if (!e && !name_of.count(canon)) name_of[canon] = file;
  }
  // emplace leaves an existing entry alone, so a name taken from the index is not replaced by one
  // from the walk.
  for (const auto& [rel, canon] : found) name_of.emplace(canon, rel);
  std::vector<std::string> files;
  for (const auto& [canon, rel] : name_of) files.push_back(rel);
  // `name_of` is ordered by canonical path, which can differ from the order of the names, so the
  // result is sorted again.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tf
