// Definition data: what a scene or template file says, checked once by the loader. Runtime
// objects are built from these; components never see the files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSettings.h"

namespace tf {

struct TypeInfo;
struct FieldInfo;

struct FieldValueDef {
  const FieldInfo* field = nullptr;
  std::shared_ptr<const void> value;  // decoded by the field's codec
  std::string pointer;                // where it was written, for errors
};

struct ComponentDef {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldValueDef> fields;
};

// Changes a template instance makes to one object of the template.
struct OverrideDef {
  std::string target;  // id inside the template; empty for the template's root
  std::optional<std::string> name, tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vec3> position, rotation, scale;  // local; rotation as Euler degrees
  std::vector<ComponentDef> components;           // fields to set on existing components
  std::string pointer;
};

struct ObjectDef {
  std::string id;  // unique within its file; empty when nothing refers to it
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
  // A template instance: the template's objects, placed by this def, with overrides.
  std::shared_ptr<const ObjectDef> instance_of;
  std::string instance_path;
  bool has_name = false, has_tag = false, has_layer = false, has_active = false;
  bool has_position = false, has_rotation = false, has_scale = false;
  std::vector<OverrideDef> overrides;
  std::string file, pointer;
  // Objects that building this definition makes: itself and its children's, or for an instance
  // its template's (the most at UINT64_MAX). Counted by the loader before anything is built.
  uint64_t objects = 1;
};

struct SceneDef {
  std::string file;
  std::vector<ObjectDef> objects;
  SceneSettings settings;
};

}  // namespace tf
