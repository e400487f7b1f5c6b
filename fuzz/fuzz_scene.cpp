// Scene files: parsed as a scene of the content directory, built into a world, run a frame.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static tf::Content content(tf::fuzz::content_dir(), tf::all_types());
  std::string text(reinterpret_cast<const char*>(data), size);
  auto def = content.parse_scene("scenes/fuzz.json", text);
  if (!def || !def.value()) return 0;
  tf::World world;
  tf::SceneBuilder& builder = tf::attach_content(world, content);
  world.set_error_sink([](const std::string&) {});
  builder.build_scene("scenes/fuzz.json", *def.value());
  world.frame(world.fixed_step());
  return 0;
}
