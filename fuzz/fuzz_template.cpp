// Template files: read through a content directory whose templates/ holds the input, then
// copied into a world.
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

// A content directory of its own: the repository's index and assets, plus the input.
struct FuzzContent {
  std::string root =
      (fs::temp_directory_path() / ("tapflight-fuzz-" + std::to_string(::getpid()))).string();
  FuzzContent() {
    fs::create_directories(root + "/templates");
    for (const char* sub : {"sprites", "sounds", "clips", "fonts"})
      fs::create_directory_symlink(fs::path(tf::fuzz::content_dir()) / sub, root + "/" + sub);
    fs::copy_file(fs::path(tf::fuzz::content_dir()) / "index.json", root + "/index.json");
  }
  ~FuzzContent() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzContent dir;
  const std::string& root = dir.root;
  static tf::fuzz::ScratchFile file(root + "/templates", "input");
  file.write(data, size);
  tf::Content content(root, tf::all_types());  // fresh: templates are cached per content
  const std::string rel = "templates/" + fs::path(file.path()).filename().string();
  auto def = content.load_template(rel);
  if (!def || !def.value()) return 0;
  tf::World world;
  tf::attach_content(world, content);
  world.set_error_sink([](const std::string&) {});
  tf::TemplateRef ref;
  ref.path = rel;
  ref.def = def.value();
  world.instantiate(ref, {}, {}, nullptr);
  world.frame(world.fixed_step());
  return 0;
}
