// PauseGame through the frame loop on a small level: a pause button, a pause table with
// continue, restart and menu buttons, an end-screen button outside the table, two curtains,
// the level music and a Shooting.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/actions/Shooting.h"
#include "game/screens/PauseGame.h"
#include "game/screens/ScreensTestSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

constexpr float kEps = 1e-5f;

class PauseGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(w.world.load_scene_file("scenes/screens/pause.json"), "");
    w.world.run_steps(1);  // start-up
  }

  World& world() { return w.world; }
  Image& image(const char* name) { return *w.obj(name).get<Image>(); }
  PauseGame& pg(const char* name) { return *w.obj(name).get<PauseGame>(); }
  int phase(const char* name) { return field_of<int32_t>(pg(name), "NoLoop"); }
  SoundSource& music() { return *w.obj("Music").get<SoundSource>(); }
  bool can_shot() { return world().find_component<Shooting>()->canShot; }
  int clicks(const char* name) {
    return world().events().count("sound", std::string(name) + ": sounds/screens/click.wav once");
  }
  bool active(const char* name) { return w.obj(name).active_self(); }

  // Pause press, then the 11 steps that open the table and freeze the game.
  void pause_and_freeze() {
    tap(w, "PauseButton");
    world().run_steps(11);
    ASSERT_EQ(world().time_scale(), 0.0);
  }
  // Steps until the table root is disabled (at most `limit`); returns the number of steps.
  int steps_until_closed(int limit = 40) {
    for (int i = 1; i <= limit; ++i) {
      world().run_steps(1);
      if (!active("TableAll")) return i;
    }
    return -1;
  }

  TestWorld w;
};

TEST_F(PauseGameTest, PauseOpensInTenStepsAndFreezesInTheEleventh) {
  tap(w, "PauseButton");
  EXPECT_EQ(phase("PauseButton"), 1);
  EXPECT_TRUE(active("TableAll"));
  EXPECT_TRUE(active("NoTap"));
  EXPECT_FALSE(can_shot());
  EXPECT_EQ(clicks("Canvas/PauseButton"), 1);

  for (int i = 1; i <= 10; ++i) {
    world().run_steps(1);
    SCOPED_TRACE(i);
    EXPECT_NEAR(image("TableImage").color.a, 0.1f * i, kEps);
    EXPECT_NEAR(image("TableImage").fill_amount(), std::min(1.0f, 0.1f * i), kEps);
    EXPECT_NEAR(image("PauseButton").color.a, 1 - 0.1f * i, kEps);
    EXPECT_EQ(world().time_scale(), 1.0);
    EXPECT_FLOAT_EQ(music().pitch, 0.9f);
  }
  // Colour channels other than alpha are kept.
  EXPECT_FLOAT_EQ(image("TableImage").color.r, 0.9f);
  EXPECT_FLOAT_EQ(image("TableImage").color.g, 0.8f);

  world().run_steps(1);
  EXPECT_EQ(world().time_scale(), 0.0);
  EXPECT_EQ(music().pitch, 0.0f);
  EXPECT_EQ(phase("PauseButton"), 0);

  // Frozen: frames go on, physics steps do not, and the table stays as it is.
  uint64_t steps = world().physics_step_count();
  float alpha = image("TableImage").color.a;
  world().run_frames(20, 0.02);
  EXPECT_EQ(world().physics_step_count(), steps);
  EXPECT_EQ(image("TableImage").color.a, alpha);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST_F(PauseGameTest, SecondPausePressWhileOpeningIsIgnored) {
  tap(w, "PauseButton");
  world().run_steps(3);
  tap(w, "PauseButton");
  EXPECT_EQ(phase("PauseButton"), 1);
  EXPECT_EQ(clicks("Canvas/PauseButton"), 1);
  // The opening goes on at its own pace: still freezes in the 11th step.
  world().run_steps(7);
  EXPECT_EQ(world().time_scale(), 1.0);
  world().run_steps(1);
  EXPECT_EQ(world().time_scale(), 0.0);
}

TEST_F(PauseGameTest, ContinueWhileFrozenClosesTheTableThenRestoresTheMusic) {
  pause_and_freeze();
  world().run_frames(30, 0.02);  // time passes in real time only
  tap(w, "ContinueButton");
  EXPECT_EQ(world().time_scale(), 1.0);
  EXPECT_EQ(phase("ContinueButton"), -1);
  EXPECT_FALSE(active("NoTap"));
  EXPECT_TRUE(can_shot());
  EXPECT_EQ(clicks("Canvas/TableAll/ContinueButton"), 1);

  // The closing runs while the table's alpha is above 0; the music stays silent until the step
  // that finds it at 0 or below, which also disables the table.
  float alpha = image("TableImage").color.a;
  float pause_alpha = image("PauseButton").color.a;
  int steps = 0;
  while (alpha > 0) {
    world().run_steps(1);
    ++steps;
    ASSERT_LT(steps, 20);
    EXPECT_NEAR(image("TableImage").color.a, alpha - 0.1f, kEps);
    EXPECT_NEAR(image("PauseButton").color.a, pause_alpha + 0.1f, kEps);
    EXPECT_TRUE(active("TableAll"));
    EXPECT_EQ(music().pitch, 0.0f);
    alpha = image("TableImage").color.a;
    pause_alpha = image("PauseButton").color.a;
  }
  EXPECT_EQ(image("TableImage").fill_amount(), 0.0f);
  world().run_steps(1);
  EXPECT_FALSE(active("TableAll"));
  EXPECT_FLOAT_EQ(music().pitch, 0.9f);
  EXPECT_EQ(phase("ContinueButton"), 0);
  EXPECT_EQ(world().time_scale(), 1.0);

  // Closed: the next pause opens again.
  tap(w, "PauseButton");
  EXPECT_EQ(phase("PauseButton"), 1);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST_F(PauseGameTest, PausePressWhileClosingOnlyStopsShooting) {
  pause_and_freeze();
  tap(w, "ContinueButton");
  world().run_steps(3);
  ASSERT_GE(image("TableImage").fill_amount(), 0.1f);
  tap(w, "PauseButton");
  EXPECT_FALSE(can_shot());
  EXPECT_EQ(phase("PauseButton"), 0);
  EXPECT_EQ(clicks("Canvas/PauseButton"), 1);  // the first pause only
  EXPECT_FALSE(active("NoTap"));

  EXPECT_GT(steps_until_closed(), 0);
  EXPECT_FLOAT_EQ(music().pitch, 0.9f);
  EXPECT_FALSE(can_shot());  // until the next continue
}

// The fill amount drops below 0.1 a few steps before the closing ends; a pause press in that
// window must not start an opening that the unfinished closing cancels step by step.
TEST_F(PauseGameTest, PausePressWaitsUntilTheTableHasClosed) {
  pause_and_freeze();
  tap(w, "ContinueButton");
  while (image("TableImage").fill_amount() >= 0.1f) world().run_steps(1);
  ASSERT_TRUE(active("TableAll"));
  ASSERT_EQ(phase("ContinueButton"), -1);
  tap(w, "PauseButton");
  EXPECT_EQ(phase("PauseButton"), 0);

  EXPECT_GT(steps_until_closed(), 0);
  EXPECT_FLOAT_EQ(music().pitch, 0.9f);
  tap(w, "PauseButton");
  EXPECT_EQ(phase("PauseButton"), 1);
  EXPECT_TRUE(active("TableAll"));
  for (int i = 0; i < 20 && world().time_scale() > 0; ++i) world().run_steps(1);
  EXPECT_EQ(world().time_scale(), 0.0);
  EXPECT_GE(image("TableImage").color.a, 1.0f);
  EXPECT_TRUE(active("TableAll"));
}

// A continue press is taken only once the table is fully shown and the game frozen.
TEST_F(PauseGameTest, ContinuePressWhileOpeningIsIgnored) {
  tap(w, "PauseButton");
  world().run_steps(4);
  tap(w, "ContinueButton");
  EXPECT_EQ(phase("ContinueButton"), 0);
  EXPECT_EQ(clicks("Canvas/TableAll/ContinueButton"), 0);
  EXPECT_TRUE(active("NoTap"));
  EXPECT_FALSE(can_shot());

  world().run_steps(7);
  EXPECT_EQ(world().time_scale(), 0.0);
  tap(w, "ContinueButton");
  EXPECT_EQ(phase("ContinueButton"), -1);
  EXPECT_GT(steps_until_closed(), 0);
}

// Scene change behind the curtains, from the pause table and from a button outside it.
TEST_F(PauseGameTest, SceneChangeCoversWithBothCurtainsThenLoads) {
  struct Case {
    const char* button;
    bool paused;
    const char* scene;
  };
  const Case cases[] = {
      {"RestartButton", true, "second"},
      {"MenuButton", true, "basic"},
      {"EndButton", false, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TestWorld t;
    ASSERT_EQ(t.world.load_scene_file("scenes/screens/pause.json"), "");
    World& wd = t.world;
    wd.run_steps(1);
    if (c.paused) {
      tap(t, "PauseButton");
      wd.run_steps(11);
      ASSERT_EQ(wd.time_scale(), 0.0);
    }
    Image& table = *t.obj("TableImage").get<Image>();
    Image& pause = *t.obj("PauseButton").get<Image>();
    Image& c1 = *t.obj("Curtain1").get<Image>();
    Image& c2 = *t.obj("Curtain2").get<Image>();
    const float table_alpha = table.color.a;
    const float pause_alpha = pause.color.a;
    Object& table_root = t.obj("TableAll");
    SoundSource& mus = *t.obj("Music").get<SoundSource>();
    const float pitch = mus.pitch;

    tap(t, c.button);
    EXPECT_EQ(wd.time_scale(), 1.0);
    EXPECT_EQ(field_of<int32_t>(*t.obj(c.button).get<PauseGame>(), "NoLoop"), 2);
    EXPECT_EQ(wd.events().count("sound", std::string(c.button) + ": sounds/screens/click.wav once"),
              1);

    // First curtain covers over steps 1..10 while the table fades (when it was up).
    for (int i = 1; i <= 10; ++i) {
      wd.run_steps(1);
      EXPECT_TRUE(t.obj("Curtain1").active_self());
      EXPECT_TRUE(t.obj("Curtain2").active_self());
      EXPECT_NEAR(c1.color.a, 0.1f * i, kEps) << i;
      EXPECT_EQ(c2.color.a, 0.0f) << i;
      EXPECT_NEAR(table.color.a, c.paused ? table_alpha - 0.1f * i : 0.0f, kEps) << i;
    }
    EXPECT_EQ(pause.color.a, pause_alpha);
    EXPECT_EQ(table_root.active_self(), c.paused);
    EXPECT_EQ(mus.pitch, pitch);  // not restored: the scene is replaced
    // Then the second.
    for (int i = 1; i <= 10; ++i) {
      wd.run_steps(1);
      EXPECT_NEAR(c2.color.a, 0.1f * i, kEps) << i;
    }
    EXPECT_GE(c1.color.a, 1.0f);
    EXPECT_GE(c2.color.a, 1.0f);
    EXPECT_EQ(wd.events().count("scene"), 1);  // the fixture's own load only

    // The load comes in a step of its own, and replaces the scene at the end of that frame.
    wd.run_steps(1);
    EXPECT_EQ(wd.scene_name(), c.scene);
    EXPECT_EQ(wd.events().count("scene", c.scene), 1);
    EXPECT_EQ(wd.find("PauseButton"), nullptr);
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

TEST_F(PauseGameTest, MusicFadesInEveryFrameEvenWhileFrozenAndStopsForGood) {
  // Start-up frame already raised 0.5 once; only the pause-button instance fades.
  EXPECT_NEAR(music().volume, 0.51f, kEps);
  tap(w, "PauseButton");  // a frame without a step
  EXPECT_NEAR(music().volume, 0.52f, kEps);
  world().run_steps(11);
  ASSERT_EQ(world().time_scale(), 0.0);
  float v = music().volume;
  EXPECT_NEAR(v, 0.63f, kEps);
  world().run_frames(3, 0.02);
  EXPECT_NEAR(music().volume, v + 0.03f, kEps);

  world().run_frames(30, 0.02);
  EXPECT_GE(music().volume, 0.8f);
  EXPECT_LT(music().volume, 0.81f);
  EXPECT_FALSE(field_of<bool>(pg("PauseButton"), "NoLoopMus"));
  music().volume = 0.2f;
  world().run_frames(10, 0.02);
  EXPECT_EQ(music().volume, 0.2f);
}

TEST_F(PauseGameTest, InstanceWithSeveralFlagsTakesOneRolePerPress) {
  PauseGame& p = pg("PauseButton");
  p.Continie = true;
  p.DefaultGo = true;

  tap(w, "PauseButton");  // running: pause is tested first
  EXPECT_EQ(phase("PauseButton"), 1);
  EXPECT_EQ(clicks("Canvas/PauseButton"), 1);
  world().run_steps(11);
  ASSERT_EQ(world().time_scale(), 0.0);

  tap(w, "PauseButton");  // frozen, table up: the pause test fails, continue takes it
  EXPECT_EQ(phase("PauseButton"), -1);
  EXPECT_EQ(clicks("Canvas/PauseButton"), 2);
  EXPECT_TRUE(can_shot());
  EXPECT_EQ(world().time_scale(), 1.0);

  EXPECT_GT(steps_until_closed(), 0);
  // The default role never ran: no curtains.
  EXPECT_FALSE(active("Curtain1"));
  EXPECT_FALSE(active("Curtain2"));
  EXPECT_EQ(phase("PauseButton"), 0);
}

// A scene entered through the curtains: the second curtain (covered last) uncovers first.
TEST(PauseGameEntry, CurtainsUncoverSecondFirstThenBothAreDisabled) {
  TestWorld t;
  ASSERT_EQ(t.world.load_scene_file("scenes/screens/entry.json"), "");
  Image& c1 = *t.obj("Curtain1").get<Image>();
  Image& c2 = *t.obj("Curtain2").get<Image>();
  for (int i = 1; i <= 10; ++i) {
    t.world.run_steps(1);
    EXPECT_NEAR(c2.color.a, 1 - 0.1f * i, kEps) << i;
    EXPECT_EQ(c1.color.a, 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(c2.color.r, 0.1f);
  for (int i = 1; i <= 10; ++i) {
    t.world.run_steps(1);
    EXPECT_NEAR(c1.color.a, 1 - 0.1f * i, kEps) << i;
    EXPECT_TRUE(t.obj("Curtain1").active_self());
  }
  PauseGame& fader = *t.obj("Fader").get<PauseGame>();
  EXPECT_TRUE(fader.FonRend);
  t.world.run_steps(1);
  EXPECT_FALSE(fader.FonRend);
  EXPECT_FALSE(t.obj("Curtain1").active_self());
  EXPECT_FALSE(t.obj("Curtain2").active_self());
  t.world.run_steps(5);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

TEST(PauseGameContent, PausePressWithoutShootingIsAContentErrorNamingTheField) {
  TestWorld t;
  t.load_text(R"({"objects": [
    {"id": "music", "name": "Music", "components": [{"type": "SoundSource"}]},
    {"id": "table", "name": "Table", "active": false},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [
       {"id": "img", "name": "TableImage",
        "components": [{"type": "RectTransform"}, {"type": "Image", "fill_amount": 0,
                                                    "raycast_target": false}]},
       {"name": "PauseButton",
        "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Image"},
                       {"type": "PauseGame", "Pause": true, "TableRT": "img",
                        "TableAll": "table", "Music": "music"}]}]}]})");
  t.world.run_steps(1);
  tap(t, "PauseButton");
  tap(t, "PauseButton");
  ASSERT_EQ(t.errors.size(), 1u);  // logged once
  EXPECT_NE(t.errors[0].find("shot"), std::string::npos) << t.errors[0];
  EXPECT_FALSE(t.obj("Table").active_self());
}

}  // namespace
}  // namespace tf::test
