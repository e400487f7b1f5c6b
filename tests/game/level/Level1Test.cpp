// The first level on the real content (content/scenes/Level1.json): played through by the
// autoplayer, played without a single throw, restarted from its game-over screen, and checked
// for the scene conventions its components rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "engine/anim/Animation.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentOf.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/ContentCheck.h"
#include "game/actions/Crash.h"
#include "game/actions/Force.h"
#include "game/actions/RopeSett.h"
#include "game/actions/Shooting.h"
#include "game/run/CamAnim.h"
#include "game/run/DestroyRoom.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"
#include "support/AdsSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

bool under(const Object& o, const Object& root) {
  for (const Object* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// Roll of the camera about its forward axis, degrees in (-180, 180].
float roll_degrees(const Object& cam) {
  Vec3 up = cam.rotation().rotate({0, 1, 0});
  return std::atan2(-up.x, up.y) / kDegToRad;
}

struct Level1 : TestWorld {
  // `stored`: preference entries present before the level loads.
  explicit Level1(const std::vector<std::pair<std::string, int32_t>>& stored = {})
      : TestWorld(game_content()) {
    for (auto& [k, v] : stored) world.prefs().set_int(k, v);
    load("Level1");
  }
  Object& cam() { return obj("Main Camera"); }
  SystemKilling& sk() { return component_of<SystemKilling>(cam()); }
  Stars& stars() { return component_of<Stars>(cam()); }
  Finish& finish() { return component_of<Finish>(obj("Finish")); }
  Prefs& prefs() { return world.prefs(); }
  // Content errors met while loading or running, with the first one for the message.
  int content_errors() { return static_cast<int>(errors.size()) + world.events().count("error"); }
  std::string first_error() {
    if (!errors.empty()) return errors.front();
    for (auto& e : world.events().all())
      if (e.kind == "error") return e.detail;
    return "";
  }
  // The rooms in corridor order: the children of the rooms root named "NN Name".
  std::vector<Object*> rooms() {
    std::vector<Object*> out;
    for (Object* c : obj("Rooms").children())
      if (c->name().size() > 2 && std::isdigit(static_cast<unsigned char>(c->name()[0])))
        out.push_back(c);
    return out;
  }
  // Presses the centre of the UI element `name`, which must be the element that takes it.
  void press(const std::string& name) { ASSERT_EQ(press_over(name), &obj(name)) << name; }
  // Presses the centre of the UI element `name` whatever lies over it; returns the object that
  // takes the press.
  Object* press_over(const std::string& name) {
    const Input& in = world.input();
    RectTransform::Rect r =
        component_of<RectTransform>(obj(name)).screen_rect(in.screen_width(), in.screen_height());
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    world.input().move_pointer(centre);
    world.input().queue_press(centre);
    return ui_press_target(world, centre);
  }
  app::AutoplayResult play(bool shoot) {
    app::AutoplayOptions opts;
    opts.shoot = shoot;
    return app::autoplay_world(world, opts, nullptr);
  }
};

TEST(Level1Run, AutoplayerFinishesWithStarsAndStoresThem) {
  Level1 l;
  const float finish_z = l.obj("Finish").position().z;
  std::vector<ObjectHandle> rooms;
  for (Object* r : l.rooms()) rooms.push_back(r->handle());
  ASSERT_GE(rooms.size(), 8u);

  // Watched every physics step: the lowest reserve and the largest roll of the camera.
  float min_reserve = 100, max_roll = 0;
  l.world.set_step_hook([&](World& w) {
    Object* cam = w.find("Main Camera");
    if (!cam) return;
    if (auto* sk = cam->get<SystemKilling>(); sk && sk->enabled())
      min_reserve = std::min(min_reserve, field_of<float>(*sk, "ReserveFloat"));
    max_roll = std::max(max_roll, std::fabs(roll_degrees(*cam)));
  });
  app::AutoplayResult r = l.play(true);
  l.world.set_step_hook(nullptr);

  EXPECT_TRUE(r.finished);
  EXPECT_FALSE(r.game_over);
  EXPECT_GE(r.stars, 2);
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();
  // A good run keeps out of the low-reserve warning.
  EXPECT_GT(min_reserve, 25.0f);

  // Progress opens the next level; the rating and the finish distance are stored.
  EXPECT_EQ(l.prefs().get_int("AssembleL"), 2);
  EXPECT_EQ(l.prefs().get_int("lastlevelUnlocked"), 2);
  EXPECT_EQ(l.prefs().get_int("Level1Stars"), r.stars);
  EXPECT_GT(l.prefs().get_int("Level1Distance"), finish_z - 3);
  EXPECT_LE(l.prefs().get_int("Level1Distance"), finish_z);

  // The glide ended near its end point, the result table and the matching medal show and the
  // end screen stops shooting.
  EXPECT_NEAR(r.distance, l.finish().ReserveDist, 2.0f);
  EXPECT_TRUE(l.obj("EndFon").active_in_hierarchy());
  EXPECT_FALSE(component_of<Shooting>(l.obj("Shooting")).canShot);
  EXPECT_EQ(component_of<Image>(l.obj("Medal")).sprite.path,
            "sprites/medal_" + std::to_string(r.stars) + ".png");

  // On the way: the world was shifted back once and every part of the run knows the shift;
  // every room but the last was left behind and destroyed; the barrel roll went all the way
  // round and ended upright.
  const float shift = l.sk().ResetFloatAdd;
  EXPECT_GT(shift, 0.0f);
  EXPECT_EQ(l.finish().ResetFloatAdd, shift);
  EXPECT_EQ(component_of<CamAnim>(l.cam()).OtherDistance, shift);
  for (std::size_t i = 0; i + 1 < rooms.size(); ++i)
    EXPECT_EQ(l.world.resolve(rooms[i]), nullptr) << "room " << i << " still exists";
  Object* last = l.world.resolve(rooms.back());
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->active_in_hierarchy());
  EXPECT_GT(max_roll, 175.0f);
  EXPECT_NEAR(roll_degrees(l.cam()), 0.0f, 0.5f);
}

TEST(Level1Run, RunWithoutThrowsEndsInGameOverBeforeTheFinishAndKeepsTheDistance) {
  Level1 l;
  const float finish_z = l.obj("Finish").position().z;
  app::AutoplayResult r = l.play(false);

  EXPECT_TRUE(r.game_over);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.presses, 0);
  EXPECT_LT(r.distance, finish_z);
  EXPECT_LT(l.stars().Hits, 5);  // the hazards in the path were flown into
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();

  // The score is the distance where the game over began; the camera coasted on a little.
  const int32_t score = field_of<int32_t>(l.sk(), "ScoreNaw");
  EXPECT_GT(score, 0);
  EXPECT_LE(score, r.distance);
  EXPECT_EQ(l.prefs().get_int("Level1Distance"), score);
  EXPECT_EQ(component_of<Text>(l.obj("Score")).text, std::to_string(score));
  EXPECT_FALSE(l.prefs().has_key("AssembleL"));
  EXPECT_FALSE(l.prefs().has_key("Level1Stars"));
  EXPECT_TRUE(l.prefs().has_key("LastLevels"));
  EXPECT_TRUE(l.obj("EndFon").active_in_hierarchy());
  EXPECT_TRUE(l.obj("TapReset").active_in_hierarchy());
  EXPECT_FALSE(component_of<Shooting>(l.obj("Shooting")).canShot);
}

TEST(Level1Run, PressOnTheRestartPromptReloadsAFreshLevel) {
  Level1 l;
  ASSERT_TRUE(l.play(false).game_over);
  const int32_t best = l.prefs().get_int("Level1Distance");
  const ObjectHandle old_cam = l.cam().handle();
  const int loads = l.world.events().count("scene", "Level1");

  // The level's interstitial has loaded by now, so the press (a restart) shows it first; the
  // reload goes on once the player has closed it.
  l.press("TapReset");
  l.world.run_steps(1);
  ASSERT_TRUE(l.world.on_hold());
  ASSERT_TRUE(close_full_screen_ad(l.world));
  int frames = 1;
  while (l.world.events().count("scene", "Level1") == loads && frames < 200) {
    l.world.run_steps(1);
    ++frames;
  }
  ASSERT_EQ(l.world.events().count("scene", "Level1"), loads + 1);
  EXPECT_GE(frames, 20);  // behind both curtains, 10 steps each

  // Fresh objects: a new camera at the start with a full reserve, no end screen, the level
  // opening behind opaque curtains; the stored best survives and places the marker.
  EXPECT_EQ(l.world.resolve(old_cam), nullptr);
  EXPECT_EQ(l.cam().position().z, 0.0f);
  EXPECT_EQ(field_of<float>(l.sk(), "ReserveFloat"), 100.0f);
  EXPECT_EQ(l.cam().layer(), 0);
  EXPECT_FALSE(l.obj("EndFon").active_in_hierarchy());
  EXPECT_GE(component_of<Image>(l.obj("Curtain1")).alpha(), 1.0f);
  EXPECT_EQ(l.prefs().get_int("Level1Distance"), best);
  EXPECT_EQ(l.obj("BestMarker").position().z, static_cast<float>(best));
  l.world.run_steps(30);
  EXPECT_FALSE(l.obj("Curtain1").active_self());
  EXPECT_FALSE(l.obj("Curtain2").active_self());
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();
}

TEST(Level1Screens, PauseButtonFreezesTheRunAndContinueResumesIt) {
  Level1 l;
  l.world.run_steps(60);
  l.press("PauseButton");
  l.world.run_steps(12);  // the table fades in over 10 steps, the game freezes after
  EXPECT_EQ(l.world.time_scale(), 0.0);
  EXPECT_TRUE(l.obj("PauseTable").active_in_hierarchy());
  EXPECT_FALSE(component_of<Shooting>(l.obj("Shooting")).canShot);
  const float z = l.cam().position().z;
  l.world.run_steps(20);
  EXPECT_EQ(l.cam().position().z, z);

  l.press("Continue");
  l.world.run_steps(15);  // the table fades out over 10 steps and is put away
  EXPECT_EQ(l.world.time_scale(), 1.0);
  EXPECT_FALSE(l.obj("PauseTable").active_self());
  EXPECT_TRUE(component_of<Shooting>(l.obj("Shooting")).canShot);
  EXPECT_GT(l.cam().position().z, z);
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();
}

TEST(Level1Screens, StartPanelShowsOnlyWhenAskedAndItsContinueStartsTheRun) {
  {
    Level1 plain;
    plain.world.run_steps(60);
    EXPECT_FALSE(plain.obj("StartPanel").active_self());
    EXPECT_EQ(plain.world.time_scale(), 1.0);
  }
  Level1 l({{"SaveFlight", 1}});
  l.world.run_steps(50);  // half a second, then 20 fade steps and the freeze
  EXPECT_EQ(l.world.time_scale(), 0.0);
  EXPECT_TRUE(l.obj("StartContinue").active_in_hierarchy());
  EXPECT_EQ(component_of<Text>(l.obj("StartTitle")).text, "LEVEL 1");
  const float z = l.cam().position().z;

  l.press("StartContinue");
  l.world.run_steps(15);
  EXPECT_EQ(l.world.time_scale(), 1.0);
  EXPECT_FALSE(l.obj("StartPanel").active_self());
  EXPECT_GT(l.cam().position().z, z);
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();
}

// The player taps the pause button while the start panel is up (fading in or frozen), and then
// the panel's buttons: the pause table never opens under the panel, and continue and new do
// what they say.
TEST(Level1Screens, PauseButtonTakesNoPressWhileTheStartPanelIsUp) {
  struct Case {
    const char* name;
    int steps_before_pause;  // from the scene's opening; the panel shows after 25
  };
  for (const Case& c : {Case{"waiting to show", 10}, Case{"fading in", 35}, Case{"frozen", 60}}) {
    SCOPED_TRACE(c.name);
    Level1 l({{"SaveFlight", 1}});
    l.world.run_steps(c.steps_before_pause);
    l.press_over("PauseButton");
    l.world.run_steps(40);
    l.press_over("PauseButton");  // and again, once the panel has frozen the game
    l.world.run_steps(5);
    EXPECT_FALSE(l.obj("PauseTable").active_self());
    EXPECT_FALSE(l.obj("NoTap").active_self());
    EXPECT_EQ(l.world.time_scale(), 0.0);
    EXPECT_GE(component_of<Image>(l.obj("StartPanelImage")).alpha(), 1.0f);

    l.press("StartContinue");
    l.world.run_steps(25);
    EXPECT_EQ(l.world.time_scale(), 1.0);
    EXPECT_FALSE(l.obj("StartPanel").active_self());
    EXPECT_TRUE(component_of<Shooting>(l.obj("Shooting")).canShot);
    // With the panel gone, the pause button works as ever.
    l.press("PauseButton");
    l.world.run_steps(12);
    EXPECT_EQ(l.world.time_scale(), 0.0);
    EXPECT_TRUE(l.obj("PauseTable").active_self());
    EXPECT_EQ(l.content_errors(), 0) << l.first_error();
  }
}

TEST(Level1Screens, StartPanelNewReloadsAfterAPressOnThePauseButton) {
  Level1 l({{"SaveFlight", 1}});
  l.world.run_steps(60);
  l.press_over("PauseButton");
  l.world.run_steps(3);
  const ObjectHandle old_cam = l.cam().handle();
  l.press("StartNew");
  l.world.run_steps(30);  // the curtains cover, the level loads again
  EXPECT_EQ(l.world.resolve(old_cam), nullptr);
  EXPECT_EQ(l.world.time_scale(), 1.0);
  EXPECT_FALSE(l.obj("PauseTable").active_self());
  EXPECT_EQ(l.content_errors(), 0) << l.first_error();
}

// Losing the window's focus during a run counts as a press on the pause button; it opens
// nothing while a table is already up or the start panel holds the screen.
TEST(Level1Screens, LosingFocusPausesTheRun) {
  {
    Level1 l;
    l.world.run_steps(60);
    l.world.set_suspended(true);
    l.world.run_steps(30);  // frames stand still while the window is away
    EXPECT_EQ(l.world.time_scale(), 1.0);
    l.world.set_suspended(false);
    l.world.run_steps(12);
    EXPECT_EQ(l.world.time_scale(), 0.0);
    EXPECT_TRUE(l.obj("PauseTable").active_self());
    EXPECT_FALSE(component_of<Shooting>(l.obj("Shooting")).canShot);
    // Away again while paused: the table stays as it is, and continue still resumes.
    l.world.set_suspended(true);
    l.world.set_suspended(false);
    l.press("Continue");
    l.world.run_steps(15);
    EXPECT_EQ(l.world.time_scale(), 1.0);
    EXPECT_FALSE(l.obj("PauseTable").active_self());
    EXPECT_TRUE(component_of<Shooting>(l.obj("Shooting")).canShot);
    EXPECT_EQ(l.content_errors(), 0) << l.first_error();
  }
  {
    Level1 l;
    l.world.run_steps(60);
    l.press("PauseButton");
    l.world.run_steps(12);
    l.press("Continue");
    l.world.run_steps(3);  // the table is closing: focus lost now must not turn shooting off
    l.world.set_suspended(true);
    l.world.set_suspended(false);
    l.world.run_steps(15);
    EXPECT_EQ(l.world.time_scale(), 1.0);
    EXPECT_FALSE(l.obj("PauseTable").active_self());
    EXPECT_TRUE(component_of<Shooting>(l.obj("Shooting")).canShot);
  }
  {
    Level1 l({{"SaveFlight", 1}});
    l.world.run_steps(60);
    l.world.set_suspended(true);
    l.world.set_suspended(false);
    l.world.run_steps(12);
    EXPECT_FALSE(l.obj("PauseTable").active_self());
    l.press("StartContinue");
    l.world.run_steps(25);
    EXPECT_EQ(l.world.time_scale(), 1.0);
  }
}

// The HUD's top corners on phones and tablets, upright and sideways: the top-up ring (at its
// widest, mid-pulse) keeps clear of the pause button and on the screen.
TEST(Level1Screens, TopUpRingStaysClearOfThePauseButtonAtEveryAspect) {
  Level1 l;
  RectTransform& ring = component_of<RectTransform>(l.obj("TopUp"));
  const RectTransform& pause = component_of<RectTransform>(l.obj("PauseButton"));
  for (Vec2 size : {Vec2{1080, 1920}, Vec2{1080, 2400}, Vec2{720, 1600}, Vec2{1536, 2048},
                    Vec2{1920, 1080}, Vec2{480, 640}}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    l.world.input().set_screen_size(size.x, size.y);
    ring.set_width(100);
    const RectTransform::Rect r = ring.screen_rect(size.x, size.y);
    const RectTransform::Rect p = pause.screen_rect(size.x, size.y);
    const bool apart = r.x >= p.x + p.w || p.x >= r.x + r.w || r.y >= p.y + p.h || p.y >= r.y + r.h;
    EXPECT_TRUE(apart) << "ring at x " << r.x << ".." << r.x + r.w << ", pause " << p.x << ".."
                       << p.x + p.w;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.w, size.x);
  }
}

TEST(Level1Content, CheckReportsNothing) {
  std::vector<std::string> errors = check_all(game_content());
  EXPECT_TRUE(errors.empty()) << errors.size() << " errors, first: " << errors.front();
}

TEST(Level1Content, SceneKeepsTheConventionsItsComponentsRelyOn) {
  Level1 l;
  World& w = l.world;
  Object& rooms = l.obj("Rooms");
  Object& cam = l.cam();
  EXPECT_EQ(cam.tag(), "Camera");
  EXPECT_EQ(w.find_with_tag("Camera"), &cam);
  ASSERT_NE(w.find_with_tag("Recycle"), nullptr);
  EXPECT_TRUE(under(*w.find_with_tag("Recycle"), rooms));
  EXPECT_FALSE(l.obj("EndFon").active_in_hierarchy());

  // What every tagged level object must carry.
  struct Need {
    const char* tag;
    std::vector<const char*> types;
  };
  for (const Need& n : std::vector<Need>{
           {"Badly", {"Force", "RigidBody", "SoundSource"}},
           {"TapIn", {"Crash", "RigidBody", "BoxCollider", "MeshRenderer", "SoundSource"}}}) {
    std::vector<Object*> tagged = w.find_all_with_tag(n.tag);
    EXPECT_GE(tagged.size(), 5u) << n.tag;
    for (Object* o : tagged) {
      for (const char* t : n.types) EXPECT_NE(o->get(t), nullptr) << o->path() << " lacks " << t;
      EXPECT_TRUE(o->get<BoxCollider>() || o->get<SphereCollider>()) << o->path();
      EXPECT_TRUE(under(*o, rooms)) << o->path();
    }
  }
  // Clip lists long enough for every clip a hazard can play.
  for (Force* f : w.find_components<Force>()) {
    std::size_t need_clips = static_cast<std::size_t>(f->OncePlay) + 1;
    if (f->TakeAdd && f->FxAdd) need_clips = std::max<std::size_t>(need_clips, 3);
    EXPECT_GE(f->AudioList.size(), need_clips) << f->object().path();
    if (f->TakeAdd) {  // freed before the camera reaches it, in the coordinates it compares with
      EXPECT_LT(f->TakeEndPosition, f->object().position().z) << f->object().path();
    }
  }
  for (RopeSett* r : w.find_components<RopeSett>()) {
    EXPECT_GE(r->ArrayPoint.size(), 11u) << r->object().path();
    EXPECT_GE(r->LineRope->point_count(), 11) << r->object().path();
  }

  // Everything with a place in the world lies under the rooms root, so that the reset trigger
  // moves it with the level; only the camera rig and the screen layer live outside.
  for (Object* o : w.objects()) {
    if (under(*o, rooms) || under(*o, cam) || o->get<RectTransform>()) continue;
    bool placed = o->get<MeshRenderer>() || o->get<BoxCollider>() || o->get<SphereCollider>() ||
                  o->get<MeshCollider>() || o->get<LensFlare>() || o->get<ParticleEmitter>();
    EXPECT_FALSE(placed) << o->path() << " is outside the rooms root";
  }

  // One distance key for the run controller and the finish; 100 percent at the finish line,
  // the glide ending beyond it.
  Finish& fin = l.finish();
  EXPECT_EQ(l.sk().AssembleName, fin.AssembleName);
  EXPECT_EQ(l.sk().MaxDistance, l.obj("Finish").position().z);
  EXPECT_GT(fin.ReserveDist, l.obj("Finish").position().z + 10);
  EXPECT_EQ(fin.NewAssembleL, 2);  // the second level: the tutorial opens 1
  EXPECT_FALSE(l.stars().ReitStars.empty());

  // The rooms form a chain: the first two start enabled, each later one is enabled by the
  // door of the room before it, and the last door only destroys.
  std::vector<Object*> chain = l.rooms();
  ASSERT_GE(chain.size(), 8u);
  for (std::size_t i = 0; i < chain.size(); ++i)
    EXPECT_EQ(chain[i]->active_self(), i < 2) << chain[i]->path();
  for (std::size_t i = 1; i < chain.size(); ++i) {
    std::vector<DestroyRoom*> doors;
    for (DestroyRoom* d : w.find_components<DestroyRoom>())
      if (under(d->object(), *chain[i])) doors.push_back(d);
    ASSERT_EQ(doors.size(), 1u) << chain[i]->path();
    EXPECT_EQ(doors[0]->ThisRoom.get(), chain[i - 1]);
    if (i + 1 < chain.size()) {
      EXPECT_FALSE(doors[0]->Last);
      EXPECT_EQ(doors[0]->NextRoom.get(), chain[i + 1]);
    } else {
      EXPECT_TRUE(doors[0]->Last);
    }
  }
}

}  // namespace
}  // namespace tf::test
