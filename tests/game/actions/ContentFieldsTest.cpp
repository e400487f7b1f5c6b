// What a level designer may set on the player-action components: run state that the components
// set themselves (at start-up, or written by other components) is rejected in content, so a
// scene cannot carry a value that would be silently overwritten.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/world/SceneBuilder.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

TEST(ActionsContent, RunStateCannotBeSetInContent) {
  struct Case {
    const char* type;
    const char* field;
    const char* value;
    bool state;
  } cases[] = {
      {"Shooting", "canShot", "false", true},  // set at start-up, cleared and set by pause
      {"Badly", "BadlyNaw", "2", true},        // flash state, 2 written at game over
      {"Bullet", "recycle", "\"o\"", true},    // replaced at start-up by the "Recycle" object
      {"Projectile", "cam_", "\"o\"", true},   // replaced at start-up by the flying camera
      {"Projectile", "speed", "12", false},    // designer configuration loads
  };
  TestWorld t;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const std::string text =
        std::string(R"({"objects": [{"id": "o", "name": "O", "components": [)") +
        R"({"type": "Camera"}, {"type": ")" + c.type + R"(", ")" + c.field + R"(": )" + c.value +
        "}]}]}";
    auto parsed = content_of(t.world)->parse_scene("scenes/fields.json", text);
    const std::vector<std::string>& errs = parsed.errors();
    if (!c.state) {
      EXPECT_TRUE(errs.empty()) << errs.front();
      continue;
    }
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0], std::string("scenes/fields.json: /objects/0/components/1/") + c.field +
                           ": field '" + c.field + "' of " + c.type +
                           " is run state and cannot be set in content");
  }
}

}  // namespace
}  // namespace tf::test
