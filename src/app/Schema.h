// `tapflight schema [--out DIR]`: writes the JSON Schema of the content, generated from the
// component registry, into DIR (default: the content directory's schema/):
//   components.json  every component type: its designer fields with their types, enumerated
//                    values, defaults and one-line descriptions
//   scene.json       a scene file: settings and objects (plain objects or template instances
//                    with overrides); its $defs/object is also the shape of a template file
//   template.json    a template file
// A scene or template file names its schema with "$schema" so that an editor completes and
// validates it. The schema says what a file may hold; `check` stays the judge of references,
// assets and keys.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tf {
class Registry;
}

namespace tf::app {

// The schema files by name (components.json, scene.json, template.json) as JSON text.
std::map<std::string, std::string> content_schema(const Registry& registry);

struct SchemaOptions {
  std::string out_dir;  // empty: <content>/schema
};
std::string parse_schema_options(const std::vector<std::string>& args, SchemaOptions& out);
int run_schema(const SchemaOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
