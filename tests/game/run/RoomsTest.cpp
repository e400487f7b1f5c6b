// Rooms and the floating origin: DestroyRoom, ResetFloat and DestroyAll, through the frame loop
// on the fixture level (rooms A..D under "Rooms", doors at z 15, 45 and 75, a reset by 500 at
// z 50) and on behind.json (a camera and three objects that go once left behind).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/run/RunTestSupport.h"

namespace tf::test {
namespace {

constexpr const char* kLevel = "scenes/run/level.json";
constexpr const char* kBehind = "scenes/run/behind.json";

float& reserve(RunScene& s) { return field_of<float>(s.sk(), "ReserveFloat"); }

// Steps until the camera's unshifted distance exceeds `d`.
void fly_past(RunScene& s, float d, int max_steps = 500) {
  for (int i = 0; i < max_steps && s.distance() <= d; ++i) s.step();
}

TEST(DestroyRoomDoors, EachDoorDestroysTheRoomLeftAndEnablesTheNext) {
  RunScene s(kLevel);
  s.sk().Convertation = 0.9f;  // low enough at the first door for a top-up to show uncapped
  EXPECT_FALSE(s.obj("RoomC").active_self());

  float before = 0;
  while (s.world.find("RoomA") && s.distance() < 30) {
    before = reserve(s);
    s.step();
  }
  ASSERT_EQ(s.world.find("RoomA"), nullptr);
  EXPECT_TRUE(s.obj("RoomC").active_self());
  EXPECT_FALSE(s.obj("RoomD").active_self());
  // The top-ups in the room just enabled start in the next frame: +10 and +5.
  float at_door = reserve(s);
  EXPECT_NEAR(at_door, before - 1 / 0.9f, 1e-4);
  s.step();
  EXPECT_NEAR(reserve(s), at_door + 15 - 1 / 0.9f, 1e-3);

  fly_past(s, 47);
  EXPECT_EQ(s.world.find("RoomB"), nullptr);
  EXPECT_TRUE(s.obj("RoomD").active_self());

  fly_past(s, 77);  // the last door: destroys only
  EXPECT_EQ(s.world.find("RoomC"), nullptr);
  EXPECT_EQ(s.world.find("TopUp1"), nullptr);  // with its contents
  EXPECT_TRUE(s.obj("RoomD").active_self());
  EXPECT_EQ(s.error_count(), 0);
}

TEST(DestroyRoomDoors, OtherObjectsPassDoorsAndResetWithoutEffect) {
  RunScene s(kLevel);
  s.obj("Ball").set_active(true);  // flies ahead of the camera, one unit per step
  s.step(8);                       // the ball is past the first door, the camera is not
  ASSERT_GT(s.obj("Ball").position().z, 16.0f);
  EXPECT_NE(s.world.find("RoomA"), nullptr);
  EXPECT_FALSE(s.obj("RoomC").active_self());
  s.step(37);  // the ball is past the reset trigger, the camera is not
  ASSERT_GT(s.obj("Ball").position().z, 51.0f);
  EXPECT_NE(s.world.find("Reset"), nullptr);
  EXPECT_EQ(s.sk().ResetFloatAdd, 0.0f);
  EXPECT_FLOAT_EQ(s.cam().position().z, 45.0f);
  EXPECT_FLOAT_EQ(s.obj("Rooms").position().z, 0.0f);
}

TEST(ResetFloatShift, ResetByFiveHundredLeavesTheRunAsWithoutIt) {
  struct Case {
    float convertation;
    bool game_over;  // false: the run reaches the finish
  } cases[] = {{10, false}, {0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game_over ? "run to game over" : "run to the finish");
    RunScene shifted(kLevel);
    RunScene plain(kLevel);
    plain.obj("Reset").set_active(false);
    for (RunScene* s : {&shifted, &plain}) {
      s->sk().Convertation = c.convertation;
      s->anim().Go = false;  // the speed curve drives the flight
    }

    bool reset_seen = false;
    for (int i = 0; i < 400; ++i) {
      shifted.step();
      plain.step();
      if (!reset_seen && shifted.sk().ResetFloatAdd != 0) {
        reset_seen = true;
        EXPECT_EQ(shifted.world.find("Reset"), nullptr);
        EXPECT_EQ(shifted.finish().ResetFloatAdd, 500.0f);
        EXPECT_EQ(shifted.anim().OtherDistance, 500.0f);
        EXPECT_FLOAT_EQ(shifted.obj("Rooms").position().z, -500.0f);
      }
      float dz = reset_seen ? 500.0f : 0.0f;
      ASSERT_NEAR(shifted.cam().position().z + dz, plain.cam().position().z, 1e-3) << "step " << i;
      ASSERT_NEAR(shifted.anim().DoubleSpeed, plain.anim().DoubleSpeed, 1e-5) << "step " << i;
      ASSERT_EQ(shifted.text("Percent").text, plain.text("Percent").text) << "step " << i;
      ASSERT_EQ(field_of<int32_t>(shifted.finish(), "process"),
                field_of<int32_t>(plain.finish(), "process"))
          << "step " << i;
    }
    EXPECT_TRUE(reset_seen);
    EXPECT_EQ(field_of<int32_t>(shifted.sk(), "ScoreNaw"),
              field_of<int32_t>(plain.sk(), "ScoreNaw"));
    EXPECT_EQ(shifted.world.prefs().get_int("Run1Best"), plain.world.prefs().get_int("Run1Best"));
    EXPECT_GT(plain.world.prefs().get_int("Run1Best"), 50);
    EXPECT_EQ(field_of<int32_t>(plain.finish(), "process"), c.game_over ? 0 : 3);
    EXPECT_EQ(field_of<int32_t>(plain.sk(), "CycleGameOver"), c.game_over ? 2 : 0);
    EXPECT_NEAR(shifted.distance(), plain.distance(), 1e-3);
    EXPECT_EQ(shifted.error_count(), 0);
  }
}

TEST(DestroyAllBehind, GoesAtTheFirstCheckThatFindsItFartherThanDistanceBehind) {
  RunScene s(kBehind);
  s.step(100);  // the first check ends 2 s after the first frame's wait began
  for (const char* name : {"Exact", "Beyond", "Ahead"}) EXPECT_NE(s.world.find(name), nullptr);
  s.step();
  EXPECT_NE(s.world.find("Exact"), nullptr);  // exactly Distance behind survives
  EXPECT_EQ(s.world.find("Beyond"), nullptr);
  EXPECT_NE(s.world.find("Ahead"), nullptr);

  s.cam().set_position({0, 0, 0.5f});
  s.step(100);
  EXPECT_NE(s.world.find("Exact"), nullptr);
  s.step();  // checks come every 101 frames: each wait starts in the frame after the last check
  EXPECT_EQ(s.world.find("Exact"), nullptr);

  // An object ahead is checked again and again for as long as it exists.
  s.cam().set_position({0, 0, 16});
  s.step(101);
  EXPECT_EQ(s.world.find("Ahead"), nullptr);
  EXPECT_EQ(s.error_count(), 0);
}

TEST(DestroyAllBehind, NothingGoesWhilePaused) {
  RunScene s(kBehind);
  s.step(10);
  s.world.set_time_scale(0);
  s.cam().set_position({0, 0, 100});
  s.world.run_frames(1000, 0.02);
  for (const char* name : {"Exact", "Ahead"}) EXPECT_NE(s.world.find(name), nullptr);
  s.world.set_time_scale(1);
  s.step(91);  // the rest of the wait that began before the pause
  EXPECT_EQ(s.world.find("Exact"), nullptr);
  EXPECT_EQ(s.world.find("Ahead"), nullptr);
}

}  // namespace
}  // namespace tf::test
