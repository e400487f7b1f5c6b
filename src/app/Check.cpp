/*
 * Runs three content checks over one Content, gathers their messages in a single list and prints
 * either all of them or a count of the scene and template files.
 */
#include "app/Check.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/world/ContentCheck.h"
#include "game/GameTypes.h"
#include "game/actions/ShakeTurnsCheck.h"
#include "game/menu/LevelLinksCheck.h"

namespace tf::app {

namespace fs = std::filesystem;

namespace {

// Number of .json files under `dir` (recursively).
int count_json(const fs::path& dir) {
  // The error_code overloads keep a missing or unreadable directory from throwing: a missing one
  // counts 0, and an error on the way ends the walk with the count so far.
  int n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") ++n;
  return n;
}

}  // namespace

int run_check(const CheckOptions& opts, std::FILE* out, std::FILE* err) {
  Content content(opts.content_dir, all_types());
  std::vector<std::string> errors = check_all(content);
  for (std::string& e : check_level_links(content)) errors.push_back(std::move(e));
  for (std::string& e : check_shake_turns(content)) errors.push_back(std::move(e));
  for (const std::string& e : errors) std::fprintf(err, "%s\n", e.c_str());
  // Tested after all checks have run, so one call reports the errors of each.
  if (!errors.empty()) return kExitContent;
  fs::path root(content.root());
  std::fprintf(out, "content OK: %d scenes, %d templates\n", count_json(root / "scenes"),
               count_json(root / "templates"));
  return kExitOk;
}

}  // namespace tf::app
