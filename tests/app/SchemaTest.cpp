// The content schema written from the registry: every component type and designer field is in
// it with a description, defaults come from a freshly made component, enumerations list their
// values, and run state stays out (content files may not set it).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Schema.h"
#include "engine/content/Registry.h"
#include "game/GameTypes.h"

namespace tf::test {
namespace {

using json = nlohmann::json;

json components() { return json::parse(app::content_schema(all_types()).at("components.json")); }

TEST(Schema, EveryTypeAndDesignerFieldIsDescribedAndStateIsLeftOut) {
  const json fields = components()["$defs"]["fields"];
  for (const auto& t : all_types().types()) {
    ASSERT_TRUE(fields.contains(t->name)) << t->name;
    const json& props = fields[t->name]["properties"];
    for (const FieldInfo& f : t->fields) {
      if (f.kind == FieldKind::State) {
        EXPECT_FALSE(props.contains(f.name)) << t->name << "." << f.name << " is run state";
        continue;
      }
      ASSERT_TRUE(props.contains(f.name)) << t->name << "." << f.name;
      EXPECT_FALSE(props[f.name].value("description", "").empty())
          << t->name << "." << f.name << " has no description in reflect()";
    }
  }
}

TEST(Schema, DefaultsTypesAndEnumerationsComeFromTheRegistry) {
  const json fields = components()["$defs"]["fields"];
  struct Case {
    const char* type;
    const char* field;
    json want;  // expected keys of the field's schema
  };
  const Case cases[] = {
      {"Stars", "Hits", {{"type", "integer"}, {"default", 5}}},
      {"CamAnim", "Go", {{"type", "boolean"}, {"default", false}}},
      {"Image", "fill_method", {{"enum", {0, 1, 2, 3}}, {"default", 0}}},
      {"MeshRenderer",
       "mesh",
       {{"enum", {"cube", "plane", "quad", "cylinder", "sphere", "shard"}}}},
      {"Finish", "AssembleName", {{"type", "string"}, {"default", ""}}},
      {"Force", "ForceVel", {{"type", "array"}, {"minItems", 3}, {"maxItems", 3}}},
  };
  for (const Case& c : cases) {
    const json& f = fields[c.type]["properties"][c.field];
    for (auto& [k, v] : c.want.items())
      EXPECT_EQ(f.value(k, json()), v) << c.type << "." << c.field << " " << k;
  }
}

}  // namespace
}  // namespace tf::test
