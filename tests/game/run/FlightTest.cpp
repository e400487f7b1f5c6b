// The camera flight (CamAnim), the roll triggers (TriggerOther) and the level gravity
// (ControlAll), through the frame loop on the fixture scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Curve.h"
#include "game/run/RunTestSupport.h"

namespace tf::test {
namespace {

constexpr const char* kLevel = "scenes/run/level.json";
constexpr const char* kStill = "scenes/run/still.json";

int32_t roll_state(RunScene& s) { return field_of<int32_t>(s.anim(), "PuskReserve"); }

TEST(CamAnimFlight, FirstStepUsesTheInitialEffectiveSpeedThenTheConstant) {
  RunScene s(kStill);
  CamAnim& a = s.anim();
  a.Go = true;
  a.speed = 0.5f;
  a.DoubleSpeed = 2;
  a.AnimSpeed = Curve::constant(100);  // never evaluated with Go set
  s.step();
  EXPECT_FLOAT_EQ(s.cam().position().z, 2.0f);
  EXPECT_FLOAT_EQ(a.DoubleSpeed, 0.5f);
  s.step(4);
  EXPECT_FLOAT_EQ(s.cam().position().z, 4.0f);
  // x and y are kept.
  EXPECT_FLOAT_EQ(s.cam().position().x, 0.0f);
  EXPECT_FLOAT_EQ(s.cam().position().y, 1.0f);
}

TEST(CamAnimFlight, CurvePositionOutsideTheLevelUsesTheCurveAtZero) {
  struct Case {
    float z;             // camera z at load
    float other;         // OtherDistance
    float max_distance;  // the run controller's MaxDistance: the curve's length
    float double_speed;  // expected after the first step
  } cases[] = {
      {-10, 0, 100, 1.25f},    // before the start
      {0, 0, 100, 1.25f},      // t = 0
      {50, 0, 100, 1.5f},      // t = 0.5
      {100, 0, 100, 1.25f},    // t = 1 counts as outside
      {150, 0, 100, 1.25f},    // past the end: the value at 0, not at 1
      {-450, 500, 100, 1.5f},  // shifted back by 500: the same place as z 50
      {50, 0, 0, 1.25f},       // no length: t is infinite
      {0, 0, 0, 1.25f},        // 0 / 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("z " + std::to_string(c.z) + " shift " + std::to_string(c.other) + " length " +
                 std::to_string(c.max_distance));
    RunScene s(kStill);
    s.sk().MaxDistance = c.max_distance;
    CamAnim& a = s.anim();
    a.Go = false;
    a.speed = 1;
    a.DoubleSpeed = 0;
    a.OtherDistance = c.other;
    a.AnimSpeed = Curve::linear(0, 0.25f, 1, 0.75f);
    s.cam().set_position({0, 1, c.z});
    s.step();
    EXPECT_NEAR(a.DoubleSpeed, c.double_speed, 1e-5);
  }
}

TEST(CamAnimFlight, DisabledFlightNeitherMovesNorRollsAndKeepsItsSpeed) {
  RunScene s(kStill);
  CamAnim& a = s.anim();
  a.speed = 1;
  a.DoubleSpeed = 1;
  a.ReservRotate = 90;
  a.RotateSpeed = 4;
  a.Rotate();
  s.step(3);
  a.set_enabled(false);
  Vec3 p = s.cam().position();
  Quat q = s.cam().rotation();
  s.step(10);
  EXPECT_EQ(s.cam().position(), p);
  EXPECT_EQ(s.cam().rotation(), q);
  EXPECT_FLOAT_EQ(a.DoubleSpeed, 1.0f);
}

TEST(CamAnimRoll, TurnsByTheStepUntilNothingIsLeft) {
  struct Case {
    float angle;
    float step;
    int rotating_steps;
    float degrees;
  } cases[] = {
      {90, 4, 23, 92},  // overshoots by less than one step
      {8, 4, 2, 8},     // ends on the angle
      {10, 3, 4, 12},   // overshoots by 2
      {0, 4, 0, 0},     // ends in the next step without turning
      {-5, 4, 0, 0},    // likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("roll " + std::to_string(c.angle) + " by " + std::to_string(c.step));
    RunScene s(kStill);
    CamAnim& a = s.anim();
    a.ReservRotate = c.angle;
    a.RotateSpeed = c.step;
    Quat start = s.cam().rotation();
    s.step();
    a.Rotate();  // as a designer's button would
    EXPECT_EQ(roll_state(s), 1);
    s.step(c.rotating_steps);
    EXPECT_NEAR(angle_between(start, s.cam().rotation()), c.degrees, 1e-2);
    EXPECT_EQ(roll_state(s), 1);
    s.step();  // the step that finds no angle left
    EXPECT_EQ(roll_state(s), 0);
    EXPECT_NEAR(angle_between(start, s.cam().rotation()), c.degrees, 1e-2);
    // About the camera's own forward axis: it still looks along +z.
    Vec3 f = s.cam().rotation().forward();
    EXPECT_NEAR(f.z, 1.0f, 1e-5);
  }
}

TEST(CamAnimRoll, ReducedMotionRollsTheSameAngleAtHalfTheSpeed) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    RunScene s(kStill);
    s.world.set_reduced_motion(reduced);
    CamAnim& a = s.anim();
    a.ReservRotate = 8;
    a.RotateSpeed = 4;
    Quat start = s.cam().rotation();
    s.step();
    a.Rotate();
    s.step();
    EXPECT_NEAR(angle_between(start, s.cam().rotation()), reduced ? 2 : 4, 1e-2);
    s.step(5);
    EXPECT_NEAR(angle_between(start, s.cam().rotation()), 8, 1e-2);
    EXPECT_EQ(roll_state(s), 0);
  }
}

TEST(TriggerOtherRoll, TriggerRollsNinetyAtFourPerStep) {
  RunScene s(kLevel);
  Quat start = s.cam().rotation();
  int requested = -1;
  for (int i = 1; i <= 40 && requested < 0; ++i) {
    s.step();
    if (roll_state(s) == 1) requested = i;
  }
  ASSERT_GT(requested, 0);
  // The trigger with ThisRotation off, passed on the way, turned nothing.
  EXPECT_NEAR(angle_between(start, s.cam().rotation()), 0, 1e-3);
  EXPECT_FLOAT_EQ(s.anim().ReservRotate, 90.0f);
  EXPECT_FLOAT_EQ(s.anim().RotateSpeed, 4.0f);
  s.step(23);
  EXPECT_NEAR(angle_between(start, s.cam().rotation()), 92, 1e-2);
  EXPECT_EQ(roll_state(s), 1);
  s.step();
  EXPECT_EQ(roll_state(s), 0);
  s.step(5);
  EXPECT_NEAR(angle_between(start, s.cam().rotation()), 92, 1e-2);
}

TEST(TriggerOtherRoll, ASecondRequestReplacesTheRemainingAngle) {
  RunScene s(kLevel);
  s.obj("Roll2").set_active(true);  // 30 at 3, five units after the 90 at 4
  Quat start = s.cam().rotation();
  s.step(80);
  // Five steps of 4 before the second trigger, then 30 more: not 90 + 30.
  EXPECT_NEAR(angle_between(start, s.cam().rotation()), 50, 1e-2);
  EXPECT_EQ(roll_state(s), 0);
}

TEST(ControlAllGravity, FlagsApplyInOrderWhenTheSceneIsCreated) {
  struct Case {
    const char* flags;
    Vec3 gravity;
  } cases[] = {
      {"", {1, 2, 3}},  // nothing set: the gravity stays as it was
      {R"("GravityTrue": true)", {0, -9.81f, 0}},
      {R"("GravityFalse": true)", {0, 0, 0}},
      {R"("GravityAnti": true)", {0, 9.81f, 0}},
      {R"("GravityDefault": true, "GravityDefaultX": 1.5, "GravityDefaultZ": -2)", {1.5f, 0, -2}},
      {R"("GravityTrue": true, "GravityAnti": true)", {0, 9.81f, 0}},
      {R"("GravityAnti": true, "GravityFalse": true)", {0, 9.81f, 0}},
      {R"("GravityTrue": true, "GravityDefault": true, "GravityDefaultY": -1)", {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TestWorld t;
    t.world.set_gravity({1, 2, 3});
    std::string sep = *c.flags ? ", " : "";
    t.load_text(R"({"objects": [{"name": "Level", "components": [{"type": "ControlAll")" + sep +
                c.flags + "}]}]}");
    // Before any start-up step.
    EXPECT_EQ(t.world.gravity(), c.gravity);
  }
}

}  // namespace
}  // namespace tf::test
