// Test fixtures: a world with the real registry and a content directory.
#pragma once

#include <memory>
#include <string>

#include "app/LevelList.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"

namespace tf::test {

// Content of the test fixtures (tests/content) or of the game (content/).
Content& test_content();
Content& game_content();
// The game's list of levels (the groups of content/index.json); empty, with the reason on
// stderr, when the index holds none. Readable before main(), for parameterised tests.
const app::LevelList& game_levels();

// A world with content attached and errors collected instead of printed.
struct TestWorld {
  explicit TestWorld(Content& c = test_content());
  World world;
  std::vector<std::string> errors;
  // Loads a scene by name; fails the test on error.
  void load(const std::string& scene);
  // Loads scene JSON text as if it were file `name` (no index entry needed).
  void load_text(const std::string& text, const std::string& name = "scenes/inline.json");
  Object& obj(const std::string& name);
};

}  // namespace tf::test
