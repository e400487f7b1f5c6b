// Trigger-enter and contact-enter: when they fire, whom they reach, in which order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/physics/PhysicsFixtures.h"

namespace tf::physics_test {
namespace {

using Log = std::vector<std::string>;

TEST(PhysicsEvents, TriggerEnterOncePerOverlapBothToldAndAgainAfterLeaving) {
  World w;
  Log log;
  Object& gate = make_box(w, "Gate", {0, 0, 5}, {2, 2, 1}, true);
  record(gate, log);
  Object& cam = make_ball(w, "Cam", {0, 0, 0}, 0.25f);
  make_body(cam, true);
  record(cam, log);
  auto& mv = cam.add<Mover>();

  mv.delta = {0, 0, 0.25f};
  w.run_steps(20);  // z = 5: inside
  EXPECT_EQ(log, (Log{"T Gate>Cam", "T Cam>Gate"}));
  mv.delta = {};
  w.run_steps(100);  // staying inside does not fire again
  EXPECT_EQ(log.size(), 2u);
  // Jitter across the edge, well within Bullet's contact distance, is not leaving.
  cam.set_position({0, 0, 5.5f + 0.25f + 0.0005f});  // the gate ends at z = 5.5
  w.run_steps(1);
  cam.set_position({0, 0, 5});
  w.run_steps(1);
  EXPECT_EQ(log.size(), 2u);
  mv.delta = {0, 0, 0.25f};
  w.run_steps(20);  // z = 10: out
  EXPECT_EQ(log.size(), 2u);
  mv.delta = {0, 0, -0.25f};
  w.run_steps(20);  // back inside: a new overlap
  EXPECT_EQ(log, (Log{"T Gate>Cam", "T Cam>Gate", "T Gate>Cam", "T Cam>Gate"}));
}

// Who gets a contact-enter, within two seconds of simulation.
struct ContactCase {
  const char* name;
  std::function<void(World&, Log&)> build;
  Log expected;  // in any order
};

TEST(PhysicsEvents, ContactEnterNeedsADynamicBodyAndFiresOncePerTouch) {
  std::vector<ContactCase> cases = {
      {"dynamic falls on static",
       [](World& w, Log& log) {
         record(make_floor(w), log);
         Object& b = make_box(w, "Box", {0, 1, 0}, {1, 1, 1});
         make_body(b);
         record(b, log);
       },
       {"C Floor>Box", "C Box>Floor"}},
      {"static overlaps static",
       [](World& w, Log& log) {
         record(make_floor(w), log);
         record(make_box(w, "Box", {0, 0, 0}, {1, 1, 1}), log);
       },
       {}},
      {"kinematic overlaps and moves through static",
       [](World& w, Log& log) {
         record(make_floor(w), log);
         Object& k = make_box(w, "Kin", {0, 0, -3}, {1, 1, 1});
         make_body(k, true);
         k.add<Mover>().delta = {0, 0, 0.1f};
         record(k, log);
       },
       {}},
      {"dynamic falls on kinematic",
       [](World& w, Log& log) {
         Object& k = make_box(w, "Kin", {0, 0, 0}, {2, 1, 2});
         make_body(k, true);
         record(k, log);
         Object& b = make_ball(w, "Ball", {0, 2, 0}, 0.3f);
         make_body(b);
         record(b, log);
       },
       {"C Kin>Ball", "C Ball>Kin"}},
      {"dynamic falls on dynamic resting on static",
       [](World& w, Log& log) {
         make_floor(w);
         Object& lower = make_box(w, "Lower", {0, 0.5f, 0}, {2, 1, 2});
         make_body(lower).mass = 5;
         record(lower, log);
         Object& upper = make_ball(w, "Upper", {0, 2.5f, 0}, 0.3f);
         make_body(upper);
         record(upper, log);
       },
       {"C Lower>Floor", "C Lower>Upper", "C Upper>Lower"}},
      {"dynamic inside static trigger: trigger, not contact",
       [](World& w, Log& log) {
         record(make_box(w, "Zone", {0, 0, 0}, {4, 4, 4}, true), log);
         Object& b = make_ball(w, "Ball", {0, 0, 0}, 0.3f);
         make_body(b).set_use_gravity(false);
         record(b, log);
       },
       {"T Zone>Ball", "T Ball>Zone"}},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Log log;
    c.build(w, log);
    w.run_steps(100);
    Log got = log, want = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST(PhysicsEvents, EveryBounceIsANewContactAndRestingIsNot) {
  World w;
  Log log;
  make_floor(w).get<BoxCollider>()->settings.restitution = 1;
  Object& ball = make_ball(w, "Ball", {0, 1.2f, 0}, 0.2f);
  ball.get<SphereCollider>()->settings.restitution = 0.6f;
  auto& rb = make_body(ball);
  rb.continuous = true;
  record(ball, log);
  int bounces = 0;
  float vy = 0;
  for (int i = 0; i < 400; ++i) {
    w.run_steps(1);
    if (vy < -0.5f && rb.velocity().y > 0.5f) ++bounces;
    vy = rb.velocity().y;
  }
  ASSERT_GE(bounces, 3);
  EXPECT_NEAR(ball.position().y, 0.2f, 0.02f);  // at rest
  int contacts = count(log, "C Ball>Floor");
  // The last hops are too small to tell apart from the step's velocity; each clear bounce
  // fired once, and resting added none.
  EXPECT_GE(contacts, bounces);
  EXPECT_LE(contacts, bounces + 3);
  w.run_steps(300);
  EXPECT_EQ(count(log, "C Ball>Floor"), contacts);
  // Still touching though nothing presses them together: not a new touch when gravity returns.
  w.set_gravity({});
  w.run_steps(50);
  w.set_gravity({0, -9.81f, 0});
  w.run_steps(50);
  EXPECT_EQ(count(log, "C Ball>Floor"), contacts);
}

// A camera moving 2 units per step sets off every thin trigger it passes, exactly once,
// whatever the phase of its steps relative to the trigger.
TEST(PhysicsEvents, FastKinematicCameraFiresEveryThinTriggerOnce) {
  struct Case {
    bool camera_trigger;  // the camera's own collider is a trigger
    bool gate_trigger;
  };
  for (Case k : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    for (float phase : {0.0f, 0.33f, 0.95f, 1.4f, 1.99f}) {
      SCOPED_TRACE(testing::Message() << "camera trigger " << k.camera_trigger << ", gate trigger "
                                      << k.gate_trigger << ", phase " << phase);
      World w;
      Log log;
      for (int g = 0; g < 3; ++g)
        record(make_box(w, "Gate" + std::to_string(g), {0, 0, 10.0f + 7.3f * g}, {3, 3, 0.1f},
                        k.gate_trigger),
               log);
      Object& cam = make_ball(w, "Cam", {0, 0, phase}, 0.1f, k.camera_trigger);
      make_body(cam, true);
      cam.add<Mover>().delta = {0, 0, 2};
      record(cam, log);
      w.run_steps(20);
      for (int g = 0; g < 3; ++g) {
        std::string gate = "Gate" + std::to_string(g);
        EXPECT_EQ(count(log, "T Cam>" + gate), 1) << gate;
        EXPECT_EQ(count(log, "T " + gate + ">Cam"), 1) << gate;
      }
      EXPECT_EQ(log.size(), 6u);
    }
  }
}

TEST(PhysicsEvents, PlacingANewBodyBeforeItsFirstStepIsNotMovingIt) {
  World w;
  Log log;
  make_box(w, "Gate", {0, 0, 10}, {3, 3, 0.1f}, true);
  Object& cam = w.create_object("Cam");
  make_body(cam, true);
  cam.add<SphereCollider>().shape.radius = 0.1f;
  record(cam, log);
  cam.set_position({0, 0, 20});  // put in place by game code after its components
  w.run_steps(3);
  EXPECT_TRUE(log.empty());
  cam.set_position({0, 0, 0});  // once stepped, a move is a move
  w.run_steps(1);
  EXPECT_EQ(log, Log{"T Cam>Gate"});
}

// Moves the rooms and the camera back along z when the camera enters, once.
struct ShiftBack : Component {
  ObjRef rooms, cam;
  float by = 500;
  bool done = false;
  void on_trigger_enter(Object& other) override {
    if (done || &other != cam.get()) return;
    done = true;
    rooms->set_position(rooms->position() - Vec3{0, 0, by});
    cam->set_position(cam->position() - Vec3{0, 0, by});
  }
};

TEST(PhysicsEvents, ShiftingTheWorldBackMovesItsBodiesWithoutSpuriousEvents) {
  World w;
  Log log;
  Object& rooms = w.create_object("Rooms");
  Object& floor = make_box(w, "Floor", {0, -0.5f, 200}, {10, 1, 500}, false, &rooms);
  Object& ball = make_ball(w, "Ball", {2, 0.3f, 10}, 0.3f, false, &rooms);
  make_body(ball);
  record(ball, log);
  Object& shard = make_box(w, "Shard", {-2, 0.25f, 20}, {0.5f, 0.5f, 0.5f}, false, &rooms);
  make_body(shard);
  record(shard, log);
  make_box(w, "G1", {0, 1, 30}, {3, 3, 0.1f}, true, &rooms);
  Object& reset = make_box(w, "Reset", {0, 1, 50}, {3, 3, 0.1f}, true, &rooms);
  make_box(w, "G2", {0, 1, 51}, {3, 3, 0.1f}, true, &rooms);
  make_box(w, "G3", {0, 1, 60}, {3, 3, 0.1f}, true, &rooms);
  Object& cam = make_ball(w, "Cam", {0, 1, 0}, 0.1f, true);
  make_body(cam, true);
  record(cam, log);
  auto& shift = reset.add<ShiftBack>();
  shift.rooms = &rooms;
  shift.cam = &cam;
  (void)floor;

  w.run_steps(100);  // bodies settle
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(count(log, "C Ball>Floor"), 1);
  EXPECT_EQ(count(log, "C Shard>Floor"), 1);
  log.clear();
  cam.add<Mover>().delta = {0, 0, 2};
  w.run_steps(40);

  ASSERT_TRUE(shift.done);
  // Each trigger once, G2 (crossed in the step right after the shift) included, nothing else.
  EXPECT_EQ(log, (Log{"T Cam>G1", "T Cam>Reset", "T Cam>G2", "T Cam>G3"}));
  EXPECT_NEAR(ball.position().z, 10 - 500, 1e-3f);
  EXPECT_NEAR(ball.position().y, 0.3f, 0.01f);
  EXPECT_NEAR(shard.position().z, 20 - 500, 1e-3f);
  EXPECT_NEAR(shard.position().y, 0.25f, 0.01f);
  EXPECT_NEAR(ball.local_position().z, 10, 1e-3f);  // still where it was in its room
}

TEST(PhysicsEvents, DisabledObjectsLeaveTheWorldAndComeBackWhenEnabled) {
  World w;
  Log log;
  Object& zone = make_box(w, "Zone", {0, 0, 5}, {2, 2, 2}, true);
  record(zone, log);
  Object& cam = make_ball(w, "Cam", {0, 0, 5}, 0.2f);
  make_body(cam, true);
  record(cam, log);
  w.run_steps(1);
  ASSERT_EQ(log.size(), 2u);

  zone.set_active(false);
  w.run_steps(5);
  EXPECT_EQ(log.size(), 2u);
  auto hit = PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &cam);  // the zone no longer stands in front of it

  zone.set_active(true);
  w.run_steps(1);
  EXPECT_EQ(count(log, "T Cam>Zone"), 2);  // an overlap that starts again
  hit = PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &zone);

  // A disabled collider component alone also leaves.
  zone.get<BoxCollider>()->set_enabled(false);
  hit = PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &cam);
}

TEST(PhysicsEvents, DisabledBodyStandsStillAndResumes) {
  World w;
  make_floor(w);
  Object& ball = make_ball(w, "Ball", {0, 5, 0}, 0.3f);
  auto& rb = make_body(ball);
  w.run_steps(10);
  float y = ball.position().y;
  Vec3 v = rb.velocity();
  ball.set_active(false);
  w.run_steps(20);
  EXPECT_EQ(ball.position().y, y);
  ball.set_active(true);
  w.run_steps(1);
  EXPECT_LT(ball.position().y, y);
  EXPECT_LT(rb.velocity().y, v.y);  // it kept its speed and went on falling
  w.run_steps(200);
  EXPECT_NEAR(ball.position().y, 0.3f, 0.02f);
}

TEST(PhysicsEvents, DestroyedObjectsLeaveTheWorld) {
  World w;
  Log log;
  Object& floor = make_floor(w);
  Object& ball = make_ball(w, "Ball", {0, 0.3f, 0}, 0.3f);
  make_body(ball);
  record(ball, log);
  Object& other = make_ball(w, "Other", {3, 0.3f, 0}, 0.3f);
  make_body(other);
  w.run_steps(50);
  ASSERT_EQ(count(log, "C Ball>Floor"), 1);

  w.destroy(floor);
  w.destroy(other);
  w.run_steps(1);
  EXPECT_FALSE(PhysicsWorld::of(w).raycast({3, 5, 0}, {0, -1, 0}, 100));
  w.run_steps(50);
  EXPECT_LT(ball.position().y, -2);  // no floor under it any more
  EXPECT_EQ(log.size(), 1u);
}

TEST(PhysicsEvents, HandlersMayDestroyTheOtherObject) {
  // A handler that disables or destroys objects while events are dispatched must not crash
  // and must not reach the removed objects.
  struct Killer : Component {
    void on_trigger_enter(Object& other) override { world().destroy(other); }
  };
  World w;
  Log log;
  Object& zone = make_box(w, "Zone", {0, 0, 0}, {6, 6, 6}, true);
  zone.add<Killer>();
  std::vector<Object*> balls;
  for (int i = 0; i < 5; ++i) {
    Object& b = make_ball(w, "B" + std::to_string(i), {-2.0f + i, 0, 0}, 0.2f);
    make_body(b).set_use_gravity(false);
    record(b, log);
    balls.push_back(&b);
  }
  w.run_steps(3);
  EXPECT_TRUE(log.empty());  // each ball was destroyed by the zone before its turn
  // A ray from inside the zone (which it therefore skips) finds no ball.
  EXPECT_FALSE(PhysicsWorld::of(w).raycast({-2, 0, -1}, {0, 0, 1}, 2));
}

// Creates the same falling scene; the log records each event with its step.
Log run_pile(bool scramble_memory) {
  std::vector<std::unique_ptr<char[]>> junk;
  auto w = std::make_unique<World>();
  if (scramble_memory) {
    // Different heap addresses for the same objects: order must not follow pointers.
    for (int i = 0; i < 64; ++i) junk.emplace_back(new char[48 + 16 * (i % 7)]);
    for (int i = 0; i < 10; ++i) w->destroy(w->create_object("filler"));
    w->run_frames(1, 0);  // removes them without a physics step
  }
  Log log;
  record(make_floor(*w), log, true);
  for (int i = 0; i < 24; ++i) {
    float x = -3.0f + 0.5f * static_cast<float>(i % 12);
    float y = 1.0f + 0.9f * static_cast<float>(i / 12) + 0.05f * static_cast<float>(i % 5);
    Object& o = i % 3 ? make_ball(*w, "P" + std::to_string(i), {x, y, 0.1f * (i % 4)}, 0.22f)
                      : make_box(*w, "P" + std::to_string(i), {x, y, 0}, {0.4f, 0.4f, 0.4f});
    auto& rb = make_body(o);
    rb.set_velocity(
        {0.3f * static_cast<float>(i % 5 - 2), 0, 0.2f * static_cast<float>(i % 3 - 1)});
    record(o, log, true);
  }
  w->run_steps(150);
  return log;
}

TEST(PhysicsEvents, EventOrderIsDeterministicAndFollowsCreationOrder) {
  Log a = run_pile(false);
  Log b = run_pile(true);
  ASSERT_GT(a.size(), 40u);
  EXPECT_EQ(a, b);
  // Within a step, events come sorted by the older object, then the younger; each event
  // tells the older object first.
  auto parse = [](const std::string& e, int& step, int& self, int& other) {
    auto sp = e.find(' ');
    step = std::stoi(e.substr(0, sp));
    auto gt = e.find('>');
    auto name_of = [](const std::string& n) { return n == "Floor" ? -1 : std::stoi(n.substr(1)); };
    self = name_of(e.substr(sp + 3, gt - sp - 3));
    other = name_of(e.substr(gt + 1));
  };
  for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
    int s0, x0, y0, s1, x1, y1;
    parse(a[i], s0, x0, y0);
    parse(a[i + 1], s1, x1, y1);
    ASSERT_EQ(s0, s1) << a[i];
    EXPECT_LT(x0, y0) << a[i];
    EXPECT_EQ(x0, y1) << a[i + 1];
    if (i + 2 < a.size()) {
      int s2, x2, y2;
      parse(a[i + 2], s2, x2, y2);
      if (s2 == s0) {
        EXPECT_LT(std::make_pair(x0, y0), std::make_pair(x2, y2)) << a[i + 2];
      }
    }
  }
}

}  // namespace
}  // namespace tf::physics_test
