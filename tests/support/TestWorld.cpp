/*
 * Backs the tests with content and level lists that are built on first use and then shared, and
 * with a world that loads scenes and records its errors.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace tf::test {

Content& test_content() {
  static Content c(TF_TEST_CONTENT_DIR, all_types());
  return c;
}

Content& game_content() {
  static Content c(TF_CONTENT_DIR, all_types());
  return c;
}

const app::LevelList& game_levels() {
  static const app::LevelList list = [] {
    app::LevelList l;
    const std::string e = app::read_level_list(TF_CONTENT_DIR, l);
    if (!e.empty()) std::fprintf(stderr, "game levels: %s\n", e.c_str());
    return l;
  }();
  return list;
}

TestWorld::TestWorld(Content& c) {
  attach_content(world, c);
  // The sink captures this, so the fixture must stay at one address while its world can report
  // errors.
  world.set_error_sink([this](const std::string& e) { errors.push_back(e); });
}

void TestWorld::load(const std::string& scene) {
  std::string err = world.load_scene_now(scene);
  // A failed ASSERT returns from this function only; the calling test keeps running unless it
  // checks for fatal failures.
  ASSERT_EQ(err, "") << "loading " << scene;
}

void TestWorld::load_text(const std::string& text, const std::string& name) {
  SceneBuilder& builder = world.system<SceneBuilder>();
  auto parsed = builder.content()->parse_scene(name, text);
  ASSERT_TRUE(parsed) << parsed.error();
  builder.build_scene(name, *parsed.value());
}

Object& TestWorld::obj(const std::string& name) {
  Object* o = world.find(name);
  // Throws because ASSERT macros need a function returning void.
  if (!o) throw std::runtime_error("no object named " + name);
  return *o;
}

}  // namespace tf::test
