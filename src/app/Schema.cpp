/*
 * Builds three linked JSON Schema documents in memory and writes them to a directory. Component
 * types come from the registry: each designer field's codec text selects a value shape, which is
 * then refined with choices, range, description and the default read from a freshly made
 * component. The scene layout is written out by hand and points into the component document by
 * relative reference, as the template document points into the scene one, so the file names and
 * $defs keys must stay in step. The ordered JSON type keeps keys in insertion order, which makes
 * the order of the statements the order of the output.
 */
#include "app/Schema.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/OptionReader.h"
#include "app/Options.h"
#include "engine/content/JsonOut.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "game/GameTypes.h"

namespace tf::app {

namespace {

using json = nlohmann::ordered_json;

// In this draft a $ref may stand beside other keywords, which template.json relies on for its
// title and description.
const char* kDraft = "https://json-schema.org/draft/2020-12/schema";

// Equal bounds fix the length: numbers(3) accepts [1, 2, 3] but neither [1, 2] nor [1, 2, 3, 4].
// The JSON library turns a brace list into an object when every element is a pair starting with a
// string, hence the doubled braces here and below.
json numbers(int n) {
  return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

// The JSON a field of this codec takes in a content file (as the codec's decode reads it).
json value_schema(const FieldCodec& codec) {
  // The codec's type text alone picks the shape. Exact names and prefixes are tried in turn, and
  // text that matches none is taken as an asset path.
  const std::string t = codec.type_text();
  if (t == "bool") return {{"type", "boolean"}};
  if (t == "int")
    return {{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
  if (t == "float") return {{"type", "number"}};
  if (t == "string") return {{"type", "string"}};
  if (t == "vec2") return numbers(2);
  if (t == "vec3") return numbers(3);
  // Takes "#ff8800", "#ff880080" or an array of three or four numbers. A value cannot be both
  // string and array, so oneOf never sees two matches.
  if (t == "color")
    return {{"oneOf",
             json::array({{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
                          {{"type", "array"},
                           {"items", {{"type", "number"}}},
                           {"minItems", 3},
                           {"maxItems", 4}}})}};
  // rfind with position 0 is a prefix test. For "ref<Door>", nine characters long, substr(4, 4)
  // yields "Door". The minimum length binds strings only, so null still passes while "" does not.
  if (t == "object" || t.rfind("ref<", 0) == 0)
    return {{"type", json::array({"string", "null"})},
            {"minLength", 1},
            {"description", t == "object" ? std::string("an object id of this file")
                                          : "an object id of this file; the object carries a " +
                                                t.substr(4, t.size() - 5)}};
  if (t == "curve")
    return {
        {"type", "array"},
        {"items",
         {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 4}}},
        {"description", "keys [t, value] or [t, value, in tangent, out tangent]"}};
  // Must come before the general array test, which would describe the elements as strings or null.
  if (t == "array<vec3>") return {{"type", "array"}, {"items", numbers(3)}};
  if (t.rfind("array<", 0) == 0) {
    // Designer arrays of another codec: the element schema from the element's own text.
    const std::string elem = t.substr(6, t.size() - 7);
    // The shape for element types not named below: text or null.
    json item = {{"type", json::array({"string", "null"})}};
    if (elem == "float")
      item = {{"type", "number"}};
    else if (elem == "int")
      item = {{"type", "integer"}};
    else if (elem == "bool")
      item = {{"type", "boolean"}};
    return {{"type", "array"}, {"items", item}};
  }
  // Assets (sprite, sound, clip, font) and templates: a path under the content directory.
  return {{"type", json::array({"string", "null"})},
          {"description", "a " + t + " path relative to content/, or null"}};
}

// The field's value in a freshly made component, as a content file writes it.
json default_value(Component& c, const FieldInfo& f) {
  // The codec writes its own text form, which is parsed back, so the default looks just as it
  // would in a content file. Text that does not parse becomes null, and the caller then leaves the
  // default out.
  JsonOut out;
  f.codec->dump(f.address(c), out);
  json v = json::parse(out.str(), nullptr, false);
  return v.is_discarded() ? json() : v;
}

// Layers the field's own facts over the codec's shape. With a null component the schema simply
// carries no default.
json field_schema(Component* made, const FieldInfo& f) {
  json s = value_schema(*f.codec);
  std::string d = f.description;
  if (!f.choices.empty()) {
    json values = json::array();
    std::string meanings;
    for (auto& [v, meaning] : f.choices) {
      // A choice is stored as JSON text: 0 becomes a number, and a string choice must include its
      // quotes. Text that is not JSON throws here.
      values.push_back(json::parse(v));
      meanings += (meanings.empty() ? "" : ", ") + v + ": " + meaning;
    }
    // Replaces the whole codec shape, including its type and description; the listed values are
    // then the entire constraint.
    s = {{"enum", values}};
    // With the description "mode" and choices 0 and 1 this gives "mode (0: off, 1: on)"; without a
    // description the meanings stand alone.
    d += (d.empty() ? "" : " (") + meanings + (d.empty() ? "" : ")");
  }
  if (f.range) {
    // Added after the choices, because setting the enum would otherwise discard the bounds.
    s["minimum"] = f.range->first;
    s["maximum"] = f.range->second;
  }
  if (!d.empty()) {
    // The field's own text goes first and the codec's note follows after a semicolon, so neither
    // is lost.
    if (s.contains("description")) d += "; " + s["description"].get<std::string>();
    s["description"] = d;
  }
  if (made) {
    json v = default_value(*made, f);
    // References and assets default to none; a default of null says nothing an editor needs.
    if (!v.is_null()) s["default"] = v;
  }
  return s;
}

json components_schema(const Registry& registry) {
  json fields = json::object(), entries = json::array(), names = json::array();
  for (const auto& t : registry.types()) {
    // One instance per type is made just to read its defaults, and it is freed at the end of the
    // iteration.
    std::unique_ptr<Component> made = registry.create(*t);
    json props = json::object();
    for (const FieldInfo& f : t->fields)
      if (f.kind == FieldKind::Designer) props[f.name] = field_schema(made.get(), f);
    // This version lists the designer fields alone and serves the overrides, where "type" and
    // "enabled" are not accepted.
    fields[t->name] = {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
    names.push_back(t->name);
    // additionalProperties looks only at the properties beside it, so "type" and "enabled" must be
    // repeated in this copy or the branch would reject them.
    json entry_props = props;
    entry_props["type"] = {{"const", t->name}};
    entry_props["enabled"] = {{"type", "boolean"},
                              {"description", "whether the component runs (default true)"}};
    // A failed "if" imposes nothing, so a component is held only to the branch of its own type. An
    // unknown type matches no branch and is caught by the enum of names; a missing one is caught
    // by "required".
    entries.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}}},
                       {"then", {{"properties", entry_props}, {"additionalProperties", false}}}});
  }
  json component = {
      {"type", "object"},
      {"required", json::array({"type"})},
      {"properties", {{"type", {{"enum", names}, {"description", "component type"}}}}},
      {"allOf", entries}};
  json overrides = json::object();
  for (const auto& t : registry.types())
    overrides[t->name] = {{"$ref", "#/$defs/fields/" + t->name}};
  return {{"$schema", kDraft},
          {"title", "Tapflight components"},
          {"description", "Every component type a content file may use, with its designer fields."},
          {"$defs",
           {{"component", component},
            {"fields", fields},
            {"overrides",
             {{"type", "object"},
              {"description", "component type -> field values to change"},
              {"properties", overrides},
              {"additionalProperties", false}}}}}};
}

json scene_schema() {
  json vec3 = numbers(3);
  json placement = {{"id",
                     {{"type", "string"},
                      {"pattern", "^[^/]+$"},
                      {"description", "id that references in this file name the object by"}}},
                    {"name", {{"type", "string"}}},
                    {"active", {{"type", "boolean"}}},
                    {"position", vec3},
                    {"rotation", vec3},
                    {"scale", vec3}};
  // Set on this copy of the vector shape, so the other uses of vec3 keep no such text.
  placement["rotation"]["description"] = "Euler angles in degrees";
  // Both object forms start as copies of the placement keys; a key added to the placement after
  // its copies are made reaches neither.
  json plain = placement;
  plain["tag"] = {{"type", "string"}};
  plain["layer"] = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
  plain["components"] = {{"type", "array"},
                         {"items", {{"$ref", "components.json#/$defs/component"}}}};
  plain["children"] = {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}};
  // A template file is itself an object of this shape, and the closed key list would otherwise
  // refuse its "$schema".
  plain["$schema"] = {{"type", "string"}};
  // An instance has no components or children of its own; component values change through its
  // overrides.
  json instance = placement;
  instance["template"] = {{"type", "string"},
                          {"description", "template file, relative to content/"}};
  // The keys are object ids and cannot be listed, so additionalProperties holds the shape for each
  // value instead of forbidding it.
  instance["overrides"] = {{"type", "object"},
                           {"description", "inner object id (\"\" for the root) -> changes"},
                           {"additionalProperties",
                            {{"type", "object"},
                             {"properties",
                              {{"active", {{"type", "boolean"}}},
                               {"name", {{"type", "string"}}},
                               {"position", vec3},
                               {"rotation", vec3},
                               {"scale", vec3},
                               {"tag", {{"type", "string"}}},
                               {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
                               {"components", {{"$ref", "components.json#/$defs/overrides"}}}}},
                             {"additionalProperties", false}}}};
  // The mere presence of "template" selects the instance form. "required" ignores values that are
  // not objects, so a number also takes the "then" branch and fails there on its type.
  json object = {
      {"if", {{"required", json::array({"template"})}}},
      {"then", {{"type", "object"}, {"properties", instance}, {"additionalProperties", false}}},
      {"else",
       {{"type", "object"},
        {"required", json::array({"name"})},
        {"properties", plain},
        {"additionalProperties", false}}}};
  // Taken from the codec so that settings accept the same colour forms as component fields.
  json color = value_schema(CodecFor<Color>::get());
  json settings = {{"type", "object"},
                   {"properties",
                    {{"ambient", color},
                     {"clear_color", color},
                     {"fog_color", color},
                     {"fog_start", {{"type", "number"}}},
                     {"fog_end", {{"type", "number"}}},
                     {"light_direction", vec3},
                     {"light_color", color}}},
                   {"additionalProperties", false}};
  return {{"$schema", kDraft},
          {"title", "Tapflight scene"},
          {"type", "object"},
          {"properties",
           {{"$schema", {{"type", "string"}}},
            {"settings", settings},
            {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
          {"additionalProperties", false},
          {"$defs", {{"object", object}}}};
}

}  // namespace

std::map<std::string, std::string> content_schema(const Registry& registry) {
  json tmpl = {{"$schema", kDraft},
               {"title", "Tapflight template"},
               {"description", "One object (with its children), copied or instanced by scenes."},
               {"$ref", "scene.json#/$defs/object"}};
  return {{"components.json", components_schema(registry).dump(2) + "\n"},
          {"scene.json", scene_schema().dump(2) + "\n"},
          {"template.json", tmpl.dump(2) + "\n"}};
}

std::string parse_schema_options(const std::vector<std::string>& args, SchemaOptions& out) {
  out = SchemaOptions{};
  OptionReader r;
  std::string e = r.read(args, {{"--out", true}});
  if (!e.empty()) return e;
  if (!r.positional().empty()) return "unexpected argument '" + r.positional().front() + "'";
  if (const std::string* v = r.value("--out")) {
    // Refused so that an empty out_dir can only mean the default directory.
    if (v->empty()) return "--out needs a directory";
    out.out_dir = *v;
  }
  return {};
}

int run_schema(const SchemaOptions& opts, std::FILE* out, std::FILE* err) {
  namespace fs = std::filesystem;
  const std::string dir = opts.out_dir.empty() ? default_content_dir() + "/schema" : opts.out_dir;
  std::error_code ec;
  // An error here is not reported by itself: the file below cannot be opened then, and that
  // message names the path.
  fs::create_directories(dir, ec);
  for (auto& [name, text] : content_schema(all_types())) {
    const std::string path = dir + "/" + name;
    // Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Flushing brings write errors out now, and the same test covers a failed open. The first
    // failure stops the run, and files already written stay.
    if (!f.flush()) {
      std::fprintf(err, "tapflight: cannot write %s\n", path.c_str());
      return kExitContent;
    }
    std::fprintf(out, "wrote %s\n", path.c_str());
  }
  return kExitOk;
}

}  // namespace tf::app
