// A level's physics mix, stepped through the engine's physics layer and, in the same run, by
// Bullet alone doing the same work with the same settings:
// - static rooms (floors, walls) with a thin trigger door in each;
// - a kinematic camera rig flying through them with a trigger on it, swept along its motion;
// - 56 kinematic hazards, half sliding, half spinning, moved by game code every step;
// - 24 fast balls (continuous) thrown from the rig and 24 box shards falling into the rooms.
// Both sides move the kinematic bodies smoothly across the substeps, sweep every moving
// kinematic collider against the triggers, advance every fast ball to the first solid it would
// reach in each substep (a sphere sweep; no tunnelling), collect the step's trigger and
// contact enters from the contact manifolds, and read every dynamic pose back (the layer into
// its objects, raw Bullet into an array, as a renderer would).
//
// BM_Interleaved: one raw episode and one layer episode per iteration, each timed on its own
// (building and freeing the worlds are outside both timers); counters ratio_min and
// ratio_median are the layer's time over raw Bullet's per iteration. Every episode of a side
// must end with the same pose of every dynamic body, bit for bit, as that side's first (else
// the benchmark fails). Both sides run every step at the full substeps (the layer's
// adaptive_substeps off), so they do the same work.
//
// BM_Level1PhysicsStep: the real Level1 from content/, played for 60 s of game time with a
// fixed tap script; counter physics_ms_per_step times the physics step (with its events) only.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchStats.h"
#include "EpisodePoses.h"
#include "RawBullet.h"
#include "engine/content/Content.h"
#include "engine/core/StepSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "physics/ContactGaps.h"

namespace {

using namespace tf;
using tf::bench::add_pose;
using tf::bench::Poses;
using tf::bench::same_as_first;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 150;  // 3 s: balls still flying, shards still landing
constexpr float kStep = 0.02f;
constexpr int kRooms = 12;
constexpr float kRoomLength = 10;
constexpr int kHazards = 56;
constexpr int kBalls = 24;
constexpr int kShards = 24;
constexpr float kBallRadius = 0.12f;
constexpr float kRigSpeed = 15;  // world units per second along +z
const Vec3 kRigStart{0, 1.5f, -2};
constexpr float kRigRadius = 0.3f;
const Vec3 kShardSize{0.3f, 0.08f, 0.2f};
const Vec3 kHazardSize{1.2f, 1.2f, 0.3f};
const Vec3 kDoorSize{6, 4, 0.1f};

// ---- the scene, shared by both sides ---------------------------------------------------------

struct Box {
  Vec3 center, size;
};

std::vector<Box> room_boxes() {
  std::vector<Box> out;
  for (int r = 0; r < kRooms; ++r) {
    float z = kRoomLength * static_cast<float>(r) + kRoomLength * 0.5f;
    out.push_back({{0, -0.5f, z}, {8, 1, kRoomLength}});  // floor, top at y = 0
    out.push_back({{-4.25f, 2, z}, {0.5f, 5, kRoomLength}});
    out.push_back({{4.25f, 2, z}, {0.5f, 5, kRoomLength}});
  }
  return out;
}

Vec3 door_position(int r) { return {0, 2, kRoomLength * static_cast<float>(r) + 0.5f}; }

struct Hazard {
  Vec3 base;
  bool spins;
  float phase;
};

std::vector<Hazard> hazards() {
  std::vector<Hazard> out;
  for (int i = 0; i < kHazards; ++i) {
    float x = -2.5f + static_cast<float>(i % 3) * 2.5f;
    float z = 3 + static_cast<float>(i) * (kRooms * kRoomLength - 6) / kHazards;
    out.push_back({{x, 0.8f + 0.4f * static_cast<float>(i % 2), z},
                   i % 2 == 1,
                   0.37f * static_cast<float>(i)});
  }
  return out;
}

struct Pose {
  Vec3 p;
  Quat q;
};

// Where game code puts a hazard after `step` steps.
Pose hazard_pose(const Hazard& h, int step) {
  float t = static_cast<float>(step) * kStep;
  if (h.spins) return {h.base, Quat::axis_angle({0, 1, 0}, 120 * t + 40 * h.phase)};
  return {h.base + Vec3{1.5f * std::sin(2.5f * t + h.phase), 0, 0}, Quat{}};
}

Vec3 rig_position(int step) {
  return kRigStart + Vec3{0, 0, kRigSpeed * kStep * static_cast<float>(step)};
}

using Throw = tf::bench::BodyStart;

std::vector<Throw> throws() {
  std::vector<Throw> out;
  tf::bench::Scatter rnd{4242u};
  for (int i = 0; i < kBalls; ++i)
    out.push_back(
        {true,
         kRigStart + Vec3{0.4f * rnd(), 0.3f * rnd(), 0.5f + 0.3f * static_cast<float>(i)},
         {6 * rnd(), 2 + 2 * rnd(), 30 + 8 * rnd()}});
  for (int i = 0; i < kShards; ++i)
    out.push_back(
        {false, {3 * rnd(), 2.5f + rnd(), 5 + 4.5f * static_cast<float>(i)}, {rnd(), 0, rnd()}});
  return out;
}

// ---- the engine's layer ----------------------------------------------------------------------

// Game code moving a hazard or the rig: sets the pose for the step about to be simulated.
struct Driver : Component {
  const Hazard* hazard = nullptr;  // null: the camera rig
  int step = 0;
  void fixed_update() override {
    ++step;
    if (hazard) {
      Pose p = hazard_pose(*hazard, step);
      object().set_position(p.p);
      object().set_rotation(p.q);
    } else {
      object().set_position(rig_position(step));
    }
  }
};

// Counts the enter events its object is told of (each event is told to both objects).
struct Told : Component {
  int* count = nullptr;
  void on_trigger_enter(Object&) override { ++*count; }
  void on_collision_enter(Object&) override { ++*count; }
};

struct LayerLevel {
  World world;
  int told = 0;
  std::vector<Hazard> hz = hazards();
  std::vector<Object*> dynamic;

  LayerLevel() {
    // Raw Bullet runs every step at the full substeps, so the layer does too here.
    PhysicsSettings settings;
    settings.adaptive_substeps = false;
    PhysicsWorld::of(world).set_settings(settings);
    Object& rooms = world.create_object("Rooms");
    for (const Box& b : room_boxes()) {
      Object& o = world.create_object("Wall", &rooms);
      o.set_position(b.center);
      auto& c = o.add<BoxCollider>();
      c.shape.size = b.size;
      c.settings.restitution = 0.5f;
    }
    for (int r = 0; r < kRooms; ++r) {
      Object& o = world.create_object("Door", &rooms);
      o.set_position(door_position(r));
      auto& c = o.add<BoxCollider>();
      c.shape.size = kDoorSize;
      c.settings.is_trigger = true;
    }
    Object& rig = world.create_object("CameraRig");
    rig.set_position(rig_position(0));
    rig.add<RigidBody>().set_kinematic(true);
    auto& eye = rig.add<SphereCollider>();
    eye.shape.radius = kRigRadius;
    eye.settings.is_trigger = true;
    rig.add<Driver>();
    for (const Hazard& h : hz) {
      Object& o = world.create_object("Hazard");
      Pose p = hazard_pose(h, 0);
      o.set_position(p.p);
      o.set_rotation(p.q);
      o.add<BoxCollider>().shape.size = kHazardSize;
      o.add<RigidBody>().set_kinematic(true);
      o.add<Driver>().hazard = &h;
    }
    for (const Throw& t : throws()) {
      Object& o = world.create_object(t.ball ? "Ball" : "Shard");
      o.set_position(t.position);
      if (t.ball) {
        auto& c = o.add<SphereCollider>();
        c.shape.radius = kBallRadius;
        c.settings.restitution = 0.6f;
      } else {
        o.add<BoxCollider>().shape.size = kShardSize;
      }
      auto& rb = o.add<RigidBody>();
      rb.continuous = t.ball;
      rb.set_velocity(t.velocity);
      dynamic.push_back(&o);
    }
    for (Object* o : world.objects())
      if (o->get<BoxCollider>() || o->get<SphereCollider>()) o->add<Told>().count = &told;
    world.run_frames(1, 0);  // start-up, no step
    // A query brings every collider into Bullet, as raw Bullet's constructor does: neither
    // timer pays for building its world.
    PhysicsWorld::of(world).raycast({0, 100, 0}, {0, -1, 0}, 1);
  }

  void step() { world.run_steps(1); }
  int event_count() const { return told / 2; }

  Poses poses() const { return tf::bench::object_poses(dynamic); }
};

// ---- Bullet alone ----------------------------------------------------------------------------

// The layer's pairing rules: dynamic bodies meet everything, kinematic bodies meet dynamic
// bodies and triggers, static solids meet dynamic bodies and moving triggers.
constexpr int kDynamic = 1, kKinematic = 2, kStatic = 4, kTriggerMoving = 8, kTriggerStatic = 16;
constexpr int kTriggers = kTriggerMoving | kTriggerStatic;
constexpr int kDynamicMask = kDynamic | kKinematic | kStatic | kTriggers;
constexpr int kKinematicMask = kDynamic | kTriggers;
constexpr int kStaticMask = kDynamic | kTriggerMoving;
constexpr int kTriggerMovingMask = kDynamic | kKinematic | kStatic | kTriggers;
constexpr int kTriggerStaticMask = kDynamic | kKinematic | kTriggerMoving;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform bt(const Pose& p) { return btTransform(bt(p.q), bt(p.p)); }

struct Pair {
  const void* lo;
  const void* hi;
  bool trigger;
  bool operator<(const Pair& o) const {
    return std::tie(lo, hi, trigger) < std::tie(o.lo, o.hi, o.trigger);
  }
  bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi && trigger == o.trigger; }
};

Pair make_pair(const btCollisionObject* a, const btCollisionObject* b, bool trigger) {
  if (b < a) std::swap(a, b);
  return {a, b, trigger};
}

bool is_trigger(const btCollisionObject* o) { return !o->hasContactResponse(); }

// Every trigger a convex sweep passes, the swept object's own collider never tested.
struct SweepTriggers : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* self = nullptr;
  std::vector<Pair>* out = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    out->push_back(make_pair(self, r.m_hitCollisionObject, true));
    return 1;
  }
};

// Bullet's world with the layer's one change after collision detection: a ball's contact that
// is still open but closes within the substep counts as touching.
class BallWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  btScalar substep = 0;
  void performDiscreteCollisionDetection() override {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    physics::close_closing_gaps(*m_dispatcher1, substep, 1);
  }
};

struct RawLevel : tf::bench::RawBulletOf<BallWorld> {
  struct Kinematic {
    std::unique_ptr<btRigidBody> body;
    btDefaultMotionState motion;
    const Hazard* hazard;
    Pose from, to;
  };
  std::vector<Hazard> hz = hazards();
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<Kinematic>> kinematic;
  std::vector<std::unique_ptr<btRigidBody>> dynamic;
  btCollisionObject rig;
  btSphereShape rig_shape{kRigRadius};
  btBoxShape hazard_shape{bt(kHazardSize * 0.5f)};
  int steps = 0;
  std::vector<Pair> state, touching, swept, events;
  std::vector<btTransform> read_back;  // every dynamic pose after the step
  std::vector<btRigidBody*> balls;
  btSphereShape probe{kBallRadius};
  int events_told = 0;
  int event_count() const { return events_told; }
  int substeps = PhysicsSettings{}.substeps;

  RawLevel() {
    const PhysicsSettings settings;
    world.setForceUpdateAllAabbs(false);
    btVector3 g(0, -9.81f, 0);
    world.setGravity(g);
    auto add_static = [&](const Vec3& center, const Vec3& size, bool trigger) {
      shapes.push_back(std::make_unique<btBoxShape>(bt(size * 0.5f)));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(shapes.back().get());
      co->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      co->setActivationState(ISLAND_SLEEPING);
      co->setRestitution(trigger ? 0.3f : 0.5f);
      co->setFriction(0.5f);
      world.addCollisionObject(co.get(), trigger ? kTriggerStatic : kStatic,
                               trigger ? kTriggerStaticMask : kStaticMask);
      statics.push_back(std::move(co));
    };
    for (const Box& b : room_boxes()) add_static(b.center, b.size, false);
    for (int r = 0; r < kRooms; ++r) add_static(door_position(r), kDoorSize, true);

    rig.setCollisionShape(&rig_shape);
    rig.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    rig.setActivationState(DISABLE_DEACTIVATION);
    rig.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(rig_position(0))));
    world.addCollisionObject(&rig, kTriggerMoving, kTriggerMovingMask);

    for (const Hazard& h : hz) {
      auto k = std::make_unique<Kinematic>();
      k->hazard = &h;
      k->from = k->to = hazard_pose(h, 0);
      k->motion.setWorldTransform(bt(k->from));
      btRigidBody::btRigidBodyConstructionInfo info(0, &k->motion, &hazard_shape);
      info.m_friction = 0.5f;
      info.m_restitution = 0.3f;
      k->body = std::make_unique<btRigidBody>(info);
      k->body->setCollisionFlags(k->body->getCollisionFlags() |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
      k->body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(k->body.get(), kKinematic, kKinematicMask);
      kinematic.push_back(std::move(k));
    }

    auto* ball = new btSphereShape(kBallRadius);
    auto* shard = new btBoxShape(bt(kShardSize * 0.5f));
    shapes.emplace_back(ball);
    shapes.emplace_back(shard);
    for (const Throw& t : throws()) {
      btCollisionShape* shape = t.ball ? static_cast<btCollisionShape*>(ball) : shard;
      auto body =
          tf::bench::default_body(shape, bt(t.position), bt(t.velocity), t.ball ? 0.6f : 0.3f, g);
      if (t.ball) {
        body->setUserIndex(1);
        balls.push_back(body.get());
      }
      world.addRigidBody(body.get(), kDynamic, kDynamicMask);
      dynamic.push_back(std::move(body));
    }
    read_back.resize(dynamic.size());
  }
  ~RawLevel() {
    for (auto& b : dynamic) world.removeRigidBody(b.get());
    for (auto& k : kinematic) world.removeRigidBody(k->body.get());
    world.removeCollisionObject(&rig);
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }

  static Pose lerp(const Pose& a, const Pose& b, float t) {
    Pose r;
    r.p = a.p + (b.p - a.p) * t;
    r.q = a.q == b.q ? b.q : Quat{};
    if (!(a.q == b.q)) {
      btQuaternion q = bt(a.q).slerp(bt(b.q), t);
      r.q = Quat{q.w(), q.x(), q.y(), q.z()};
    }
    return r;
  }

  // A ball that would move farther than half its radius in the substep goes to just past the
  // first solid in its way (a quarter of Bullet's contact distance in).
  void advance(btRigidBody& body, btScalar h) {
    if (!body.isActive()) return;
    btVector3 v = body.getLinearVelocity() + body.getGravity() * (body.getInvMass() * h);
    btVector3 motion = v * h;
    btScalar len = motion.length();
    if (len <= 0.5f * kBallRadius) return;
    const btTransform& from = body.getWorldTransform();
    btTransform to(from.getBasis(), from.getOrigin() + motion);
    struct NotMe : btCollisionWorld::ClosestConvexResultCallback {
      using ClosestConvexResultCallback::ClosestConvexResultCallback;
      const btCollisionObject* me = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != me && ClosestConvexResultCallback::needsCollision(proxy);
      }
    } hit(from.getOrigin(), to.getOrigin());
    hit.m_collisionFilterGroup = kDynamic;
    hit.m_collisionFilterMask = kDynamic | kKinematic | kStatic;
    hit.me = &body;
    world.convexSweepTest(&probe, from, to, hit, 0);
    if (!hit.hasHit()) return;
    const btScalar overlap = 0.25f * probe.getContactBreakingThreshold(gContactBreakingThreshold);
    btScalar travel = std::min(len, len * hit.m_closestHitFraction + overlap);
    if (travel <= overlap) return;
    btTransform at(from.getBasis(), from.getOrigin() + motion * (travel / len));
    body.setWorldTransform(at);
    body.setInterpolationWorldTransform(at);
    world.updateSingleAabb(&body);
  }

  void scan_manifolds() {
    btDispatcher& d = *world.getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      bool trigger = is_trigger(a) || is_trigger(b);
      if (!trigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() <= 0 || p.getAppliedImpulse() > 0) {
          touching.push_back(make_pair(a, b, trigger));
          break;
        }
      }
    }
  }

  void step() {
    ++steps;
    touching.clear();
    swept.clear();
    // Game code's new poses, and each moving kinematic collider swept against the triggers.
    Pose rig_from{rig_position(steps - 1), Quat{}}, rig_to{rig_position(steps), Quat{}};
    SweepTriggers cb;
    cb.out = &swept;
    cb.m_collisionFilterGroup = kTriggerMoving;
    cb.m_collisionFilterMask = kTriggers;
    cb.self = &rig;
    world.convexSweepTest(&rig_shape, bt(rig_from), bt(rig_to), cb, 0);
    for (auto& k : kinematic) {
      k->from = k->to;
      k->to = hazard_pose(*k->hazard, steps);
      k->body->setInterpolationWorldTransform(bt(k->from));
      SweepTriggers hit;
      hit.out = &swept;
      hit.m_collisionFilterGroup = kKinematic;
      hit.m_collisionFilterMask = kTriggers;
      hit.self = k->body.get();
      world.convexSweepTest(&hazard_shape, bt(k->from), bt(k->to), hit, 0);
    }
    const btScalar h = kStep / static_cast<btScalar>(substeps);
    world.substep = h;
    for (int i = 0; i < substeps; ++i) {
      float t = static_cast<float>(i + 1) / static_cast<float>(substeps);
      for (auto& k : kinematic) k->motion.setWorldTransform(bt(lerp(k->from, k->to, t)));
      rig.setWorldTransform(bt(lerp(rig_from, rig_to, t)));
      for (btRigidBody* b : balls) advance(*b, h);
      world.stepSimulation(h, 0);
      scan_manifolds();
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    std::sort(swept.begin(), swept.end());
    swept.erase(std::unique(swept.begin(), swept.end()), swept.end());
    std::vector<Pair> fresh, crossed;
    std::set_difference(touching.begin(), touching.end(), state.begin(), state.end(),
                        std::back_inserter(fresh));
    std::set_difference(swept.begin(), swept.end(), state.begin(), state.end(),
                        std::back_inserter(crossed));
    events.clear();
    std::set_union(fresh.begin(), fresh.end(), crossed.begin(), crossed.end(),
                   std::back_inserter(events));
    events_told += static_cast<int>(events.size());
    state.swap(touching);
    for (std::size_t i = 0; i < dynamic.size(); ++i) read_back[i] = dynamic[i]->getWorldTransform();
  }

  Poses poses() const {
    Poses out;
    for (const btTransform& xf : read_back) {
      const btVector3& p = xf.getOrigin();
      btQuaternion q = xf.getRotation();
      add_pose(out, {p.x(), p.y(), p.z(), q.w(), q.x(), q.y(), q.z()});
    }
    return out;
  }
};

// One episode: milliseconds (-1 when it ended elsewhere than the first) and enter events.
template <class Level>
std::pair<double, int> episode(benchmark::State& state, Poses& first, const char* side) {
  auto level = std::make_unique<Level>();
  auto t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) level->step();
  auto t1 = Clock::now();
  bool same = same_as_first(state, first, level->poses(), side);
  int events = level->event_count();
  level.reset();
  return {same ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1, events};
}

void BM_Interleaved(benchmark::State& state) {
  std::vector<double> raw, layer, ratios;
  Poses raw_first, layer_first;
  int raw_events = 0, layer_events = 0;
  for (auto _ : state) {
    auto [r, re] = episode<RawLevel>(state, raw_first, "raw Bullet");
    if (r < 0) break;
    auto [l, le] = episode<LayerLevel>(state, layer_first, "layer");
    if (l < 0) break;
    raw_events = re;
    layer_events = le;
    raw.push_back(r);
    layer.push_back(l);
    ratios.push_back(l / r);
    state.SetIterationTime((r + l) / 1000);
  }
  state.counters["raw_ms_per_step"] = tf::bench::median(raw) / kSteps;
  state.counters["layer_ms_per_step"] = tf::bench::median(layer) / kSteps;
  state.counters["ratio_min"] = tf::bench::minimum(ratios);
  state.counters["ratio_median"] = tf::bench::median(ratios);
  // Enter events of an episode on each side: both sides find about as many.
  state.counters["raw_events"] = raw_events;
  state.counters["layer_events"] = layer_events;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(6)->UseManualTime();

// ---- the real Level1 -------------------------------------------------------------------------

// Created before the physics world, so stepped just before it: notes when the step starts.
struct StepStart : StepSystem {
  explicit StepStart(World&) {}
  Clock::time_point at;
  void fixed_step(double) override { at = Clock::now(); }
};

void BM_Level1PhysicsStep(benchmark::State& state) {
  static Content content(TF_CONTENT_DIR, all_types());
  constexpr int kFrames = 3000;  // 60 s of game time, one step a frame
  constexpr float kW = 540, kH = 960;
  std::vector<double> per_step;
  for (auto _ : state) {
    World world;
    world.set_error_sink([](const std::string&) {});
    attach_content(world, content);
    StepStart& start = world.system<StepStart>();
    double physics_ms = 0;
    world.set_step_hook([&](World&) {
      physics_ms += std::chrono::duration<double, std::milli>(Clock::now() - start.at).count();
    });
    world.input().set_screen_size(kW, kH);
    std::string err = world.load_scene_now("Level1");
    if (!err.empty()) {
      state.SkipWithError(("Level1: " + err).c_str());
      break;
    }
    // The tap script: a press every 12 frames, walking over the upper two thirds of the screen.
    for (int f = 0; f < kFrames; ++f) {
      if (f % 12 == 6) {
        int k = f / 12;
        world.input().queue_press({kW * (0.2f + 0.15f * static_cast<float>(k % 5)),
                                   kH * (0.2f + 0.1f * static_cast<float>((k / 5) % 5))});
      }
      world.frame(world.fixed_step());
    }
    uint64_t steps = world.physics_step_count();
    per_step.push_back(steps ? physics_ms / static_cast<double>(steps) : 0);
    state.SetIterationTime(physics_ms / 1000);
  }
  state.counters["physics_ms_per_step_min"] = tf::bench::minimum(per_step);
  state.counters["physics_ms_per_step"] = tf::bench::median(per_step);
}
BENCHMARK(BM_Level1PhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(4)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
