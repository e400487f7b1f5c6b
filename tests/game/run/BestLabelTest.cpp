// The best-distance gate's label in a real level (content/ Level1): it carries the stored best,
// shows with the gate, sits over the gate on the screen, grows as the camera comes closer, and
// is gone once the camera has passed, with no best stored, or on a level already finished.
#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentOf.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/run/SystemKilling.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

struct Gate {
  explicit Gate(std::initializer_list<std::pair<const char*, int32_t>> stored) : w(game_content()) {
    for (const auto& [k, v] : stored) w.world.prefs().set_int(k, v);
    w.load("Level1");
  }
  Object& label() { return w.obj("BestText"); }
  Text& text() { return *label().get<Text>(); }
  // Runs `seconds` with the reserve kept full, so the flight goes on without throws.
  void run(double seconds) {
    Object& cam = w.obj("Main Camera");
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
      field_of<float>(component_of<SystemKilling>(cam, "SystemKilling"), "ReserveFloat") = 100;
      w.world.run_frames(1, 0.02);
    }
  }
  // Flies on until the camera is at z (false if it never gets there in a minute).
  bool fly_to(float z) {
    for (int i = 0; i < 600 && cam_z() < z; ++i) run(0.1);
    return cam_z() >= z;
  }
  float cam_z() { return w.obj("Main Camera").position().z; }
  TestWorld w;
};

TEST(BestLabel, ShowsTheStoredBestOverTheGateAndGrowsAsItComes) {
  Gate g({{"Level1Distance", 150}});
  g.run(6.5);
  EXPECT_FALSE(g.label().active_in_hierarchy()) << "hidden with the gate until 7 s in";
  g.run(1.5);
  ASSERT_TRUE(g.label().active_in_hierarchy());
  EXPECT_EQ(g.text().text, "BEST 150 m");
  ASSERT_LT(g.cam_z(), 150 - 40.0f) << "the gate is still far ahead";
  const float far_size = g.text().font_size, far_alpha = g.text().color.a;
  EXPECT_GT(far_alpha, 0.3f);

  // Closer: bigger, opaque, centred across the screen above the middle (the gate's posts
  // stand either side of the flight axis, the label between them).
  ASSERT_TRUE(g.fly_to(150 - 15));
  const Text& t = g.text();
  EXPECT_FLOAT_EQ(t.color.a, 1.0f);
  EXPECT_GT(t.font_size, far_size * 1.5f);
  EXPECT_GT(t.outline.a, 0.5f) << "outlined like the HUD's texts";
  const Input& in = g.w.world.input();
  const RectTransform::Rect r =
      g.label().get<RectTransform>()->screen_rect(in.screen_width(), in.screen_height());
  EXPECT_NEAR(r.x + r.w / 2, in.screen_width() / 2, in.screen_width() * 0.1f);
  EXPECT_GT(r.y, in.screen_height() / 2);
  EXPECT_LT(r.y + r.h, in.screen_height());

  // Passed: nothing left on the screen.
  ASSERT_TRUE(g.fly_to(152));
  EXPECT_EQ(g.text().color.a, 0.0f);
  EXPECT_TRUE(g.w.errors.empty()) << g.w.errors.front();
}

TEST(BestLabel, NothingShowsWithoutABestOrOnAFinishedLevel) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, int32_t>> stored;
  };
  const Case cases[] = {
      {"no best stored", {}},
      {"finished before (Level1 opens index 2)", {{"AssembleL", 2}, {"Level1Distance", 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gate g(c.stored);
    for (int i = 0; i < 40; ++i) {
      g.run(0.25);
      EXPECT_TRUE(!g.label().active_in_hierarchy() || g.text().color.a == 0.0f) << g.cam_z();
    }
    EXPECT_TRUE(g.w.errors.empty()) << g.w.errors.front();
  }
}

}  // namespace
}  // namespace tf::test
