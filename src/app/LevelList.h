// The list of levels as the content index holds it ("groups" in index.json, written by the
// level generator): the level groups in carousel order, each with its levels in progress
// order, and the tutorial level. The balance table, its curve check and the tests read the
// levels from here instead of naming them.
#pragma once

#include <string>
#include <vector>

namespace tf::app {

struct LevelGroup {
  std::string title;
  std::string medal;                // the level whose best stars the group's medal shows
  std::vector<std::string> levels;  // scene names, in progress order
};

struct LevelList {
  std::vector<LevelGroup> groups;
  std::string tutorial;  // the level that carries the tutorial, empty when none

  // Every level of every group, by progress index.
  std::vector<std::string> order() const;
  // Index of the group that lists `scene`, or -1.
  int group_of(const std::string& scene) const;
};

// Reads <content_dir>/index.json. An error text names the file and the JSON pointer of what is
// wrong (no "groups", a group without levels, a level that is not a scene of the index).
std::string read_level_list(const std::string& content_dir, LevelList& out);

}  // namespace tf::app
