// SceneAssets: what a scene can show or play from its load on, found through the registry.
#include <gtest/gtest.h>

#include "engine/world/SceneAssets.h"
#include "support/TestWorld.h"

namespace tf {
namespace {

using Set = std::set<std::string>;

// An inactive subtree, a gun whose ball template names sounds and further templates (its
// effects and a sound object spawned at a hit), and a template instance: all of it counts.
TEST(SceneAssets, ReachInactiveObjectsAndTemplatesCopiedLater) {
  test::TestWorld t;
  t.load_text(R"({"objects": [
    {"name": "Gun", "components": [{"type": "Shooting", "bullet": "templates/actions/ball.json"}]},
    {"name": "Hidden", "active": false,
     "components": [{"type": "Image", "sprite": "sprites/run/white.png"}],
     "children": [{"name": "Note", "components": [{"type": "Text", "text": "Über 100 m"}]}]},
    {"template": "templates/label.json", "name": "Label"}
  ]})");
  SceneAssets a = scene_assets(t.world);
  EXPECT_EQ(a.sprites, (Set{"sprites/dot.png", "sprites/run/white.png"}));
  EXPECT_EQ(a.sounds, (Set{"sounds/actions/glass_a.wav", "sounds/actions/hit.wav",
                           "sounds/actions/throw.wav"}));
  EXPECT_EQ(a.texts, (Set{"Über 100 m", "hello"}));
}

TEST(SceneAssets, EveryBuildCountsAReloadToo) {
  test::TestWorld t;
  EXPECT_EQ(scenes_built(t.world), 0u);
  t.load_text(R"({"objects": []})");
  t.load_text(R"({"objects": []})");
  EXPECT_EQ(scenes_built(t.world), 2u);
  World bare;  // no scene builder at all
  EXPECT_EQ(scenes_built(bare), 0u);
}

}  // namespace
}  // namespace tf
