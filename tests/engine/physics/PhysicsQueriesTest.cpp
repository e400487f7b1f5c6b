// Rays into the scene and presses on scene objects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/physics/PhysicsFixtures.h"
#include "support/TestWorld.h"

namespace tf::physics_test {
namespace {

// Along +z the boxes are met at centre minus half size: Near at 3 - 0.5 = 2.5, Zone at 5 - 0.5 =
// 4.5, Far at 8 - 0.5 = 7.5. Ignoring layers 2 and 4 in turn peels off the nearer ones, so a case
// can name the next object behind.
TEST(Raycast, NearestColliderTriggersIncludedIgnoredLayersSkipped) {
  World w;
  Object& near = make_box(w, "Near", {0, 0, 3}, {1, 1, 1});
  near.set_layer(2);
  Object& zone = make_box(w, "Zone", {0, 0, 5}, {1, 1, 1}, true);
  zone.set_layer(4);
  make_ball(w, "Far", {0, 0, 8}, 0.5f);
  make_ball(w, "Side", {4, 0, 0}, 1);
  Object& mover = make_box(w, "Body", {0, 6, 0}, {1, 1, 1});
  make_body(mover, true);
  // The wheel has its own collider but hangs under a body. Its top is at y = 8.5, so rays from y =
  // 20 meet it after 11.5 and must report the child, not the body that owns it.
  Object& wheel = make_ball(w, "Wheel", {0, 8, 0}, 0.5f, false, &mover);

  struct Case {
    Vec3 origin, direction;
    float max_distance;
    // Bit n skips layer n. Body and Wheel set no layer and are skipped by 1u << 0, so objects
    // start in layer 0.
    uint32_t ignore;
    const char* expect;  // object name, or "" for no hit
    // Measured in world units along the normalised direction: {2, 0, 0} reaches Side at 4 - 1 = 3,
    // not at 1.5.
    float distance;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 100, 0, "Near", 2.5f},
      {{0, 0, 0}, {0, 0, 1}, 100, 1u << 2, "Zone", 4.5f},  // triggers are hit
      {{0, 0, 0}, {0, 0, 1}, 100, (1u << 2) | (1u << 4), "Far", 7.5f},
      {{0, 0, 0}, {0, 0, 1}, 7, (1u << 2) | (1u << 4), "", 0},  // too short
      {{0, 0, 0}, {2, 0, 0}, 100, 0, "Side", 3},                // direction need not be unit
      {{0, 0, 3}, {0, 0, 1}, 100, 0, "Zone", 1.5f},             // starts inside Near: skips it
      {{0, 0, 20}, {0, 0, -1}, 100, 0, "Far", 11.5f},
      {{0, 20, 0}, {0, -1, 0}, 100, 0, "Wheel", 11.5f},  // a body's child collider
      {{0, 20, 0}, {0, -1, 0}, 100, 1u << 0, "", 0},
      {{0, 0, 0}, {0, 0, 0}, 100, 0, "", 0},  // no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ray from " << c.origin.x << "," << c.origin.y << ","
                                    << c.origin.z << " expecting '" << c.expect << "'");
    auto hit = PhysicsWorld::of(w).raycast(c.origin, c.direction, c.max_distance, c.ignore);
    // An empty name marks an expected miss; the checks below would dereference an empty result.
    if (!*c.expect) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.expect);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    Vec3 d = normalize(c.direction);
    EXPECT_NEAR(distance(hit->point, c.origin + d * c.distance), 0, 1e-3f);
    EXPECT_NEAR(dot(hit->normal, d), -1, 1e-3f);  // all cases hit a face square on
  }
  auto hit = PhysicsWorld::of(w).raycast({0, 20, 0}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit);
  // The hit names the collider component as well as the object, here the child's sphere.
  EXPECT_EQ(hit->collider, wheel.get<SphereCollider>());
}

// Counts presses reaching its object.
struct PressCounter : Component {
  int presses = 0;
  void on_press() override { ++presses; }
};

// The inactive camera comes first and must be passed over. The main camera sits inside its own
// trigger sphere, which must not swallow the presses.
constexpr const char* kPressScene = R"({"objects": [
  {"name": "Off Camera", "active": false, "position": [0, 0, 0],
   "components": [{"type": "Camera"}]},
  {"name": "Main Camera", "position": [1, 2, -10], "rotation": [10, 20, 0],
   "components": [{"type": "Camera", "field_of_view": 60, "near_plane": 0.3, "far_plane": 100},
                  {"type": "SphereCollider", "radius": 0.5, "is_trigger": true},
                  {"type": "RigidBody", "is_kinematic": true}]},
  {"name": "Rooms", "children": [
    {"name": "Crate", "position": [0, 0, 5],
     "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
    {"name": "Glass", "layer": 2, "position": [0, 0, 0],
     "components": [{"type": "BoxCollider", "size": [3, 3, 0.1]}]},
    {"name": "Lamp", "position": [6, 4, 8],
     "components": [{"type": "SphereCollider", "radius": 0.6, "is_trigger": true}]},
    {"name": "Prop", "position": [-5, -1, 12],
     "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "is_kinematic": true}]}
  ]},
  {"name": "Late Camera", "position": [0, 0, -30], "components": [{"type": "Camera"}]}
]})";

TEST(ScenePress, PressPicksTheColliderUnderThePointer) {
  test::TestWorld tw;
  tw.load_text(kPressScene);
  World& w = tw.world;
  // Must match the 540 x 960 given to world_to_screen below, or the projected points and the
  // presses would use different scales.
  w.input().set_screen_size(540, 960);
  const char* targets[] = {"Crate", "Lamp", "Prop", "Glass"};
  for (const char* t : targets) tw.obj(t).add<PressCounter>();
  auto presses = [&](const char* name) { return tw.obj(name).get<PressCounter>()->presses; };
  Camera& cam = *tw.obj("Main Camera").get<Camera>();
  w.run_steps(1);

  // Each object at the point where the camera shows it; the glass pane (layer 2) in front of
  // the crate does not stop the press.
  for (const char* t : {"Crate", "Lamp", "Prop"}) {
    SCOPED_TRACE(t);
    Vec3 s = cam.world_to_screen(tw.obj(t).position(), 540, 960);
    ASSERT_GT(s.z, 0);
    w.input().queue_press({s.x, s.y});
    // One frame of zero length is enough to deliver the queued press.
    w.run_frames(1, 0);
    EXPECT_EQ(presses(t), 1);
  }
  EXPECT_EQ(presses("Glass"), 0);
  // A total of 3 shows that no later press also reached an earlier target.
  EXPECT_EQ(presses("Crate") + presses("Lamp") + presses("Prop"), 3);

  // Empty sky: nothing is pressed.
  w.input().queue_press({530, 950});
  w.run_frames(1, 0);
  EXPECT_EQ(presses("Crate") + presses("Lamp") + presses("Prop"), 3);
  EXPECT_EQ(scene_press_target(w, {530, 950}), nullptr);

  // The first live camera in creation order decides: without the main camera, the late one.
  tw.obj("Main Camera").set_active(false);
  Camera& late = *tw.obj("Late Camera").get<Camera>();
  Vec3 s = late.world_to_screen(tw.obj("Prop").position(), 540, 960);
  EXPECT_EQ(scene_press_target(w, {s.x, s.y}), &tw.obj("Prop"));
  tw.obj("Late Camera").set_active(false);
  // With no active camera left there is no ray to cast, so even the screen centre yields null.
  EXPECT_EQ(scene_press_target(w, {270, 480}), nullptr);
}

// Eye looks along +z from the origin, so the centre of the screen, (270, 480), points straight at
// the target. Both the moved collider and the turned camera must count at once, with the physics
// clock stopped.
TEST(ScenePress, MovedObjectsArePressedWhereTheyAreNowEvenWithoutAStep) {
  World w;
  w.input().set_screen_size(540, 960);
  Object& eye = w.create_object("Eye");
  eye.add<Camera>();
  Object& target = make_box(w, "Target", {0, 0, 10}, {1, 1, 1});
  EXPECT_EQ(scene_press_target(w, {270, 480}), &target);
  w.set_time_scale(0);  // paused: no physics step runs
  target.set_position({0, 50, 10});
  w.run_frames(1, 0.02);
  EXPECT_EQ(scene_press_target(w, {270, 480}), nullptr);
  // Aiming at the target's new position brings it back to the screen centre.
  eye.set_rotation(Quat::look_rotation({0, 50, 10}));
  EXPECT_EQ(scene_press_target(w, {270, 480}), &target);
}

}  // namespace
}  // namespace tf::physics_test
