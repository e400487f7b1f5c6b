// The tutorial level on the real content (content/scenes/Tutorial.json): played through by the
// autoplayer with the whole message sequence, cut short by a game over, and checked for the
// wiring its tutorial relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "game/actions/Crash.h"
#include "game/actions/CrashBox.h"
#include "game/run/RunTestSupport.h"
#include "game/screens/PauseGame.h"
#include "game/tutorial/Lessons.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

struct TutorialLevel : TestWorld {
  TutorialLevel() : TestWorld(game_content()) { load("Tutorial"); }
  Object& cam() { return obj("Main Camera"); }
  SystemKilling& sk() { return component_of<SystemKilling>(cam(), "SystemKilling"); }
  // The one tutorial controller of the level.
  Lessons& controller() {
    Lessons* found = nullptr;
    for (Lessons* l : world.find_components<Lessons>())
      if (!l->TapBox) {
        EXPECT_EQ(found, nullptr) << "a second controller on " << l->object().path();
        found = l;
      }
    if (!found) throw std::runtime_error("the tutorial level has no Lessons controller");
    return *found;
  }
  int process() { return field_of<int32_t>(controller(), "Process"); }
  int content_errors() { return static_cast<int>(errors.size()) + world.events().count("error"); }
};

TEST(TutorialLevel, AutoplayerFinishesItThroughTheWholeMessageSequence) {
  TutorialLevel l;
  Lessons& ctl = l.controller();
  // Every change of the controller's state, frame by frame, and the game time of message two.
  std::vector<int> states{l.process()};
  double message_two_at = -1;
  app::AutoplayOptions opts;
  app::AutoPlayer player(l.world, opts, nullptr);
  bool done = false;
  while (!done && l.world.game_time() < opts.max_time) {
    player.before_frame();
    l.world.frame(opts.frame_dt);
    done = player.after_frame();
    if (l.process() != states.back()) states.push_back(l.process());
    if (message_two_at < 0 && ctl.TextTGO->active_self()) message_two_at = l.world.game_time();
  }
  app::AutoplayResult r = player.result();

  EXPECT_TRUE(r.finished);
  EXPECT_FALSE(r.game_over);
  EXPECT_GE(r.stars, 2);
  EXPECT_GE(r.tap_boxes, 1);
  EXPECT_GE(ctl.Message, 2);
  EXPECT_GE(ctl.MessageBox, 1);
  EXPECT_EQ(l.content_errors(), 0);

  // Message one, its fade-out, message two, its fade-out after the press, the closing message,
  // and the controller switched off before the finish line.
  const std::vector<int> in_order{1, 0, 2, 0, 3, 6, 0, 7, 0, 8, 0};
  std::size_t next = 0;
  for (int s : states)
    if (next < in_order.size() && s == in_order[next]) ++next;
  EXPECT_EQ(next, in_order.size()) << "states seen: " << testing::PrintToString(states);
  EXPECT_FALSE(ctl.object().active_self());
  for (const ObjRef* o : {&ctl.LinePGO, &ctl.TextPGO, &ctl.TextTGO, &ctl.TextGGO})
    EXPECT_FALSE((*o)->active_self()) << (*o)->path();
  EXPECT_GT(message_two_at, 3.0);

  // The tutorial is level 0: its finish opens level 1 and keeps its own keys.
  EXPECT_EQ(l.world.prefs().get_int("AssembleL"), 1);
  EXPECT_EQ(l.world.prefs().get_int("TutorialStars"), r.stars);
  EXPECT_GT(l.world.prefs().get_int("TutorialDistance"), 0);
}

TEST(TutorialLevel, GameOverSwitchesTheTutorialOffForTheRun) {
  TutorialLevel l;
  Lessons& ctl = l.controller();
  for (int i = 0; i < 400 && l.process() != 1; ++i) l.world.frame(0.02);
  ASSERT_EQ(l.process(), 1);
  ASSERT_TRUE(ctl.TextPGO->active_in_hierarchy());
  l.sk().Convertation = 0.02f;  // the reserve runs out within a few steps
  for (int i = 0; i < 200 && field_of<int32_t>(l.sk(), "CycleGameOver") == 0; ++i)
    l.world.frame(0.02);
  ASSERT_GE(field_of<int32_t>(l.sk(), "CycleGameOver"), 1);
  EXPECT_FALSE(ctl.object().active_self());
  EXPECT_FALSE(ctl.TextPGO->active_in_hierarchy());  // the message goes with it

  // Well past the time of message two: nothing of the tutorial comes back.
  const float alpha = ctl.LinePGO->get<Image>()->alpha();
  l.world.run_frames(1000, 0.02);
  EXPECT_FALSE(ctl.object().active_self());
  EXPECT_FALSE(ctl.TextTGO->active_self());
  EXPECT_EQ(l.process(), 1);
  EXPECT_EQ(ctl.LinePGO->get<Image>()->alpha(), alpha);
  EXPECT_EQ(l.content_errors(), 0);
}

TEST(TutorialLevel, SceneWiresItsTutorial) {
  TutorialLevel l;
  Lessons& ctl = l.controller();
  EXPECT_EQ(l.sk().Lessons.get(), &ctl.object());
  EXPECT_GT(ctl.TimeTapBox, 3);

  // The line and the messages start disabled and transparent, and never take a press away
  // from a throw.
  Image& line = component_of<Image>(*ctl.LinePGO, "LinePGO");
  EXPECT_FALSE(ctl.LinePGO->active_self());
  EXPECT_EQ(line.alpha(), 0.0f);
  EXPECT_FALSE(line.raycast_target);
  std::vector<std::string> texts;
  for (const ObjRef* o : {&ctl.TextPGO, &ctl.TextTGO, &ctl.TextGGO}) {
    Text& t = component_of<Text>(**o, "Text");
    EXPECT_FALSE((*o)->active_self()) << (*o)->path();
    EXPECT_EQ(t.color.a, 0.0f) << (*o)->path();
    EXPECT_FALSE(t.raycast_target) << (*o)->path();
    EXPECT_FALSE(t.text.empty()) << (*o)->path();
    texts.push_back(t.text);
  }
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_NE(texts[1], texts[2]);

  // At least two glass targets count for this controller; at least one tap box reports to it
  // and breaks when pressed.
  int counting = 0;
  for (Crash* c : l.world.find_components<Crash>())
    if (c->LessonsBool) {
      EXPECT_EQ(c->LessonsGO.get(), &ctl) << c->object().path();
      ++counting;
    }
  EXPECT_GE(counting, 2);
  int tap_boxes = 0;
  for (Lessons* b : l.world.find_components<Lessons>())
    if (b->TapBox) {
      EXPECT_EQ(b->SendCall.get(), &ctl) << b->object().path();
      EXPECT_NE(b->object().get<BoxCollider>(), nullptr) << b->object().path();
      CrashBox* box = b->object().get<CrashBox>();
      EXPECT_TRUE(box && box->ExplosionNoCollider) << b->object().path();
      ++tap_boxes;
    }
  EXPECT_GE(tap_boxes, 1);

  // Level 0 of the menu: its own keys, the finish opening level 1, and scene-change buttons
  // that load scenes of the content index.
  EXPECT_EQ(l.sk().AssembleName, "TutorialDistance");
  EXPECT_EQ(component_of<Stars>(l.cam(), "Stars").ReitStars, "TutorialStars");
  Finish& fin = component_of<Finish>(l.obj("Finish"), "Finish");
  EXPECT_EQ(fin.NewAssembleL, 1);
  EXPECT_EQ(fin.AssembleName, "TutorialDistance");
  int scene_buttons = 0;
  for (PauseGame* p : l.world.find_components<PauseGame>())
    if (p->DefaultGo) {
      EXPECT_TRUE(game_content().has_scene(p->NameLevel))
          << p->object().path() << ": " << p->NameLevel;
      ++scene_buttons;
    }
  EXPECT_GE(scene_buttons, 5);
}

}  // namespace
}  // namespace tf::test
