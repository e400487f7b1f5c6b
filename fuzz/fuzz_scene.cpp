// Scene files: parsed as a scene of the content directory, built into a world, run a frame.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static tf::Content content(tf::fuzz::content_dir(), tf::all_types());
  std::shared_ptr<const tf::SceneDef> def;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!content.parse_scene("scenes/fuzz.json", text, def).empty() || !def) return 0;
  tf::World world;
  world.set_content(&content);
  world.set_error_sink([](const std::string&) {});
  content.instantiate_scene(world, *def);
  world.frame(world.fixed_step());
  return 0;
}
