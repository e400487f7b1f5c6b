// The Bullet world behind PhysicsWorld.
//
// Records: one BodyRec per live RigidBody, one ColliderRec per live collider. A body's solid
// colliders make its collision shape (the collider's own shape when it is a single collider on
// the body's object, else a compound); every trigger and every static solid collider is a
// collision object of its own. Structural changes (a component enabled or disabled) are applied
// to the records at once; Bullet objects are (re)built lazily by sync(), which runs before every
// step and every query and also compares every setting and pose with what it last applied.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <unordered_map>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "physics/BulletSetup.h"
#include "physics/ContactGaps.h"
#include "physics/Primitives.h"

namespace tf {

namespace {

// ---- collision groups ------------------------------------------------------------------------
constexpr int kDynamic = 1 << 0;        // solid colliders of dynamic bodies
constexpr int kKinematic = 1 << 1;      // solid colliders of kinematic bodies
constexpr int kStatic = 1 << 2;         // solid colliders without a body
constexpr int kTriggerMoving = 1 << 3;  // triggers of bodies
constexpr int kTriggerStatic = 1 << 4;  // triggers without a body
constexpr int kQuery = 1 << 5;          // rays and sweeps
constexpr int kTriggers = kTriggerMoving | kTriggerStatic;
constexpr int kSolids = kDynamic | kKinematic | kStatic;

// Symmetric: a meets b exactly when b meets a.
int mask_of(int group) {
  switch (group) {
    case kDynamic:
      return kSolids | kTriggers | kQuery;
    case kKinematic:
      return kDynamic | kTriggers | kQuery;
    case kStatic:
      return kDynamic | kTriggerMoving | kQuery;
    case kTriggerMoving:
      return kSolids | kTriggers | kQuery;
    case kTriggerStatic:
      return kDynamic | kKinematic | kTriggerMoving | kQuery;
    default:
      return 0;
  }
}

constexpr float kMinExtent = 1e-4f;     // smallest box half extent or sphere radius, world units
constexpr float kMinMass = 1e-4f;       // kg
constexpr float kCcdSweepAbove = 0.5f;  // continuous bodies sweep when a substep moves them
                                        // farther than this fraction of their probe radius
constexpr float kSlowContact = 1;       // units per second: bodies in contact no faster than
                                        // this need no more than one substep per step
constexpr int kContinuousFlag = 1;      // user index of continuous bodies
constexpr float kMaxRay = 1e6f;         // longest ray, world units

// ---- conversions -----------------------------------------------------------------------------
btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat from_bt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Pose {
  Vec3 p;
  Quat q;
  bool operator==(const Pose& o) const { return p == o.p && q == o.q; }
  bool operator!=(const Pose& o) const { return !(*this == o); }
};

btTransform to_bt(const Pose& p) { return btTransform(to_bt(p.q), to_bt(p.p)); }
Pose pose_of(const Object::WorldPose& w) { return {w.position, w.rotation}; }
Pose world_pose(const Object& o) { return pose_of(o.world_pose()); }

// The pose versions of `o` and its parents summed: while the parents stay the same objects, an
// unchanged sum means an unchanged world pose and scale (versions only grow).
uint64_t pose_stamp(const Object& o) {
  uint64_t sum = 0;
  for (const Object* p = &o; p; p = p->parent()) sum += p->pose_version();
  return sum;
}
constexpr uint64_t kNoStamp = ~uint64_t{0};
Vec3 abs3(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool same_xf(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

// ---- records ---------------------------------------------------------------------------------
enum class RecKind : uint8_t { Body, Collider };

struct BodyRec;

// What a Bullet collision object's user pointer refers to.
struct RecBase {
  explicit RecBase(RecKind k) : kind(k) {}
  RecKind kind;
  uint32_t id = 0;
  uint32_t owner_id = 0;  // pairs with the same owner never meet
  std::size_t slot = 0;   // index in the world's list of its kind
};

enum class ShapeKind : uint8_t { Box, Sphere, Mesh };

struct ColliderConfig {
  bool trigger = false;
  float restitution = 0, friction = 0;
  Vec3 center, size;
  float radius = 0;
  std::string mesh;
  Vec3 scale;
  bool on_body = false;  // mesh shapes differ on bodies
  bool operator==(const ColliderConfig& o) const {
    return trigger == o.trigger && restitution == o.restitution && friction == o.friction &&
           center == o.center && size == o.size && radius == o.radius && mesh == o.mesh &&
           scale == o.scale && on_body == o.on_body;
  }
  bool operator!=(const ColliderConfig& o) const { return !(*this == o); }
};

struct ColliderRec : RecBase {
  ColliderRec() : RecBase(RecKind::Collider) {}
  Component* comp = nullptr;
  ColliderParts parts;  // the component's settings and shape
  ShapeKind shape_kind = ShapeKind::Box;
  Object* obj = nullptr;
  ColliderConfig cfg;
  bool built = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> triangles;        // data of a triangle mesh shape
  btTransform offset = btTransform::getIdentity();  // shape frame in the object's frame
  BodyRec* body = nullptr;
  bool chain_known = false;
  std::vector<Object*> chain;  // ancestors when the owner was last decided
  uint64_t stamp = kNoStamp;   // pose_stamp of obj when rel / synced and cfg.scale were read
  // Collider object in the owner body's frame (identity on the body's own object).
  Pose rel;
  btTransform local = btTransform::getIdentity();  // shape frame in the body's frame
  int child_index = -1;                            // index in the body's compound
  // Own collision object: static solids and every trigger.
  std::unique_ptr<btCollisionObject> co;
  int group = 0;
  Pose synced;         // standalone: object pose in Bullet
  Pose step_pose;      // standalone: object pose at the end of the last step
  bool moved = false;  // standalone: moved since the last step (set during a step)
  bool fresh = true;   // standalone: not stepped yet; placing it is not moving it
  bool mesh_error_reported = false;
};

struct BodyRec : RecBase {
  BodyRec() : RecBase(RecKind::Body) {}
  RigidBody* rb = nullptr;
  Object* obj = nullptr;
  std::unique_ptr<btRigidBody> body;
  btDefaultMotionState motion;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> colliders;  // in enable order
  std::vector<ColliderRec*> children;   // solid colliders by child index of the shape
  bool in_world = false;
  bool dirty = true;  // shape or kind needs rebuilding
  // Settings as last applied.
  bool kinematic = false, use_gravity = true, continuous = false;
  float mass = 0, drag = -1, angular_drag = -1;
  int32_t freeze_position = 0, freeze_rotation = 0;
  Vec3 velocity, angular_velocity;  // what the simulation has (mirrored into the component)
  float ccd_radius = 0;             // probe radius of the continuous advance; 0: none
  float ccd_overlap = 0;            // how far the advance goes into the surface it reaches
  Pose synced;                      // object pose in Bullet
  uint64_t stamp = kNoStamp;        // pose_stamp of obj when synced was read
  Pose step_pose;                   // pose at the end of the last step
  bool fresh = true;                // not stepped yet: placing it is not moving it
  btTransform written = btTransform::getIdentity();  // dynamic: transform last written back
  // This step (kinematic).
  bool moving = false, jump = false;
  Pose target;
  // Kinematic: still and asleep in Bullet (with its triggers), so no step places or tests it
  // until it moves or something moves near it (wake).
  bool settled = false;
  bool wake = false;
};

struct PairKey {
  uint64_t lo = 0, hi = 0;  // creation orders
  bool trigger = false;
  ObjectHandle a, b;  // a: the older object
};
bool key_less(const PairKey& x, const PairKey& y) {
  return std::tie(x.lo, x.hi, x.trigger) < std::tie(y.lo, y.hi, y.trigger);
}
bool key_eq(const PairKey& x, const PairKey& y) {
  return x.lo == y.lo && x.hi == y.hi && x.trigger == y.trigger;
}

RecBase* rec_of(const btCollisionObject* co) {
  return co ? static_cast<RecBase*>(co->getUserPointer()) : nullptr;
}
RecBase* rec_of(const btBroadphaseProxy* p) {
  return p ? rec_of(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

bool groups_meet(const btBroadphaseProxy* a, int group, int mask) {
  return (a->m_collisionFilterGroup & mask) != 0 && (group & a->m_collisionFilterMask) != 0;
}

struct Filter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!groups_meet(a, b->m_collisionFilterGroup, b->m_collisionFilterMask)) return false;
    RecBase* ra = rec_of(a);
    RecBase* rb = rec_of(b);
    return !ra || !rb || ra->owner_id != rb->owner_id;
  }
};

// One side of a pair: the object told, and what it is.
struct Side {
  Object* obj = nullptr;
  bool trigger = false;
  bool dynamic = false;
};

Side side_of(RecBase* r) {
  if (r->kind == RecKind::Body) {
    auto* b = static_cast<BodyRec*>(r);
    return {b->obj, false, !b->kinematic};
  }
  auto* c = static_cast<ColliderRec*>(r);
  return {c->obj, c->cfg.trigger, c->body && !c->body->kinematic};
}

PairKey make_key(const Side& x, const Side& y, bool trigger) {
  PairKey k;
  const Side* a = &x;
  const Side* b = &y;
  if (b->obj->creation_order() < a->obj->creation_order()) std::swap(a, b);
  k.lo = a->obj->creation_order();
  k.hi = b->obj->creation_order();
  k.trigger = trigger;
  k.a = a->obj->handle();
  k.b = b->obj->handle();
  return k;
}

// Wakes the dynamic bodies whose boxes overlap a region, and marks the kinematic bodies there
// (their own colliders or triggers) to be tested in the next step even if they stay still.
struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override;
};

bool WakeCallback::process(const btBroadphaseProxy* proxy) {
  auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
  if (!co) return true;
  if (!co->isStaticOrKinematicObject()) {
    if (btRigidBody::upcast(co)) co->activate(true);
    return true;
  }
  RecBase* r = rec_of(co);
  if (!r) return true;
  BodyRec* b =
      r->kind == RecKind::Body ? static_cast<BodyRec*>(r) : static_cast<ColliderRec*>(r)->body;
  if (b && b->kinematic) b->wake = true;
  return true;
}

// Collects every object a convex sweep passes (not only the first).
struct SweepAll : btCollisionWorld::ConvexResultCallback {
  uint32_t self = 0;
  std::vector<const btCollisionObject*> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    RecBase* r = rec_of(proxy);
    if (!r || r->owner_id == self) return false;
    // Moved static colliders are swept in their own frame instead.
    return !(r->kind == RecKind::Collider && static_cast<ColliderRec*>(r)->moved);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.push_back(r.m_hitCollisionObject);
    return 1;
  }
};

// The groups of what a box overlaps among what a collider of the given group meets, other
// than its owner's colliders; it stops looking at the first solid.
struct ReachCallback : btBroadphaseAabbCallback {
  uint32_t self = 0;
  int group = 0, mask = 0;
  int found = 0;
  bool process(const btBroadphaseProxy* proxy) override {
    if (found & kSolids) return false;
    if (!groups_meet(proxy, group, mask)) return true;
    RecBase* r = rec_of(proxy);
    if (r && r->owner_id == self) return true;
    found |= proxy->m_collisionFilterGroup;
    return (found & kSolids) == 0;
  }
};

// First solid a continuous body would reach.
struct SweepFirst : btCollisionWorld::ConvexResultCallback {
  uint32_t self = 0;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    RecBase* r = rec_of(proxy);
    return r && r->owner_id != self;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    if (r.m_hitFraction < m_closestHitFraction) m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Bullet's world, with one change after collision detection (physics::close_closing_gaps):
// contacts of continuous bodies closing within the substep count as touching.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  btScalar substep = 0;

  void performDiscreteCollisionDetection() override {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    physics::close_closing_gaps(*m_dispatcher1, substep, kContinuousFlag);
  }
};

Pose interpolate(const Pose& a, const Pose& b, float t) {
  Pose r;
  r.p = a.p + (b.p - a.p) * t;
  r.q = a.q == b.q ? b.q : from_bt(to_bt(a.q).slerp(to_bt(b.q), t));
  return r;
}

}  // namespace

// ---- the world -------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  explicit Impl(World& w) : world(w) {
    dw.getPairCache()->setOverlapFilterCallback(&filter);
    // Only active objects' boxes are refreshed by Bullet; moved static colliders refresh their own.
    dw.setForceUpdateAllAabbs(false);
    physics::set_solver(dw.getSolverInfo(), settings.solver_iterations);
    dw.setGravity(to_bt(world.gravity()));
    gravity = world.gravity();
    physics::register_sphere_box(dispatcher, sphere_box, box_sphere);
  }

  // ---- settings ------------------------------------------------------------------------------

  void set_settings(const PhysicsSettings& s) {
    settings = s;
    settings.substeps = std::clamp(s.substeps, 1, 64);
    settings.solver_iterations = std::clamp(s.solver_iterations, 1, 100);
    settings.max_sweep = std::max(0.0f, s.max_sweep);
    if (!(settings.max_sweep <= 1e30f)) settings.max_sweep = 1e30f;  // NaN or infinite
    // Each axis of the box ordered, finite and at least one unit wide.
    auto bound = [](float& lo, float& hi) {
      if (!std::isfinite(lo)) lo = -2000;
      if (!std::isfinite(hi)) hi = 2000;
      if (lo > hi) std::swap(lo, hi);
      if (hi - lo < 1) hi = lo + 1;
    };
    bound(settings.world_min.x, settings.world_max.x);
    bound(settings.world_min.y, settings.world_max.y);
    bound(settings.world_min.z, settings.world_max.z);
    dw.getSolverInfo().m_numIterations = settings.solver_iterations;
  }

  bool broadphase_current() const {
    if (settings.broadphase != broadphase_kind) return false;
    return broadphase_kind == Broadphase::Dbvt ||
           (settings.world_min == broadphase_min && settings.world_max == broadphase_max);
  }

  // Moves every collision object into a broadphase made from the settings (for AxisSweep,
  // with room for at least `room` objects), in the order they were in.
  void rebuild_broadphase(int room) {
    struct Entry {
      btCollisionObject* co;
      int group, mask;
    };
    std::vector<Entry> all;
    btCollisionObjectArray& objects = dw.getCollisionObjectArray();
    all.reserve(static_cast<std::size_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i) {
      btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
      all.push_back({objects[i], proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask});
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (btRigidBody* body = btRigidBody::upcast(it->co))
        dw.removeRigidBody(body);
      else
        dw.removeCollisionObject(it->co);
    }
    std::unique_ptr<btBroadphaseInterface> next;
    broadphase_kind = settings.broadphase;
    if (broadphase_kind == Broadphase::AxisSweep) {
      broadphase_min = settings.world_min;
      broadphase_max = settings.world_max;
      broadphase_capacity = std::max({1024, room, 2 * static_cast<int>(all.size())});
      next = std::make_unique<bt32BitAxisSweep3>(to_bt(broadphase_min), to_bt(broadphase_max),
                                                 static_cast<unsigned>(broadphase_capacity));
    } else {
      broadphase_capacity = 0;
      next = std::make_unique<btDbvtBroadphase>();
    }
    dw.setBroadphase(next.get());
    broadphase = std::move(next);
    dw.getPairCache()->setOverlapFilterCallback(&filter);
    for (const Entry& e : all) {
      if (btRigidBody* body = btRigidBody::upcast(e.co))
        dw.addRigidBody(body, e.group, e.mask);
      else
        dw.addCollisionObject(e.co, e.group, e.mask);
    }
  }

  // Room for one more collision object (a sweep-and-prune broadphase has a fixed number).
  void make_room() {
    if (broadphase_kind == Broadphase::AxisSweep &&
        dw.getNumCollisionObjects() >= broadphase_capacity)
      rebuild_broadphase(2 * broadphase_capacity);
  }

  ~Impl() {
    for (auto& c : colliders)
      if (c && c->co) dw.removeCollisionObject(c->co.get());
    for (auto& b : bodies)
      if (b && b->in_world) dw.removeRigidBody(b->body.get());
  }

  World& world;
  Filter filter;             // outlives the Bullet world that refers to it
  btEmptyShape empty_shape;  // shape of bodies without solid colliders
  btDefaultCollisionConfiguration config{physics::pool_sizes()};
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box, box_sphere;  // outlive the dispatcher
  btCollisionDispatcher dispatcher{&config};
  std::unique_ptr<btBroadphaseInterface> broadphase = std::make_unique<btDbvtBroadphase>();
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld dw{&dispatcher, broadphase.get(), &solver, &config};
  Vec3 gravity;
  PhysicsSettings settings;
  Broadphase broadphase_kind = Broadphase::Dbvt;  // what `broadphase` is
  Vec3 broadphase_min, broadphase_max;            // its bounds (AxisSweep)
  int broadphase_capacity = 0;                    // its handles (AxisSweep)
  uint32_t next_id = 1;
  bool ownership_dirty = false;

  // Enable order. A removed record leaves an empty slot, closed up by the next sync(), so that
  // removing n records costs O(n) and the order of the others stays as it was.
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  bool empty_slots = false;
  // Regions to wake, left by removals between syncs (world boxes, as the removed objects had
  // them); sync() wakes the dynamic bodies overlapping them before anything else.
  std::vector<btVector3> pending_wakes;                            // lo, hi pairs
  std::unordered_map<const Object*, BodyRec*> body_of;             // lookup only, never iterated
  std::unordered_map<const Component*, ColliderRec*> collider_of;  // lookup only, never iterated

  std::vector<PairKey> state;     // pairs touching at the end of the last step, sorted
  std::vector<PairKey> touching;  // this step
  std::vector<PairKey> swept;     // this step's sweeps
  std::vector<PhysicsEvent> events;
  std::vector<ColliderRec*> moved_statics;
  std::vector<BodyRec*> gliding;       // this step: kinematic bodies moving (not jumping)
  std::vector<BodyRec*> advancing;     // this step: continuous dynamic bodies
  std::vector<BodyRec*> carrying;      // this step: dynamic bodies with triggers
  int last_substeps = 0;               // substeps the last step ran
  std::vector<BodyRec*> free_flying;   // this step: awake dynamic bodies no solid is near
  std::vector<btVector3> reach_boxes;  // this step: dynamic bodies' swept boxes (lo, hi pairs)

  // ---- records -------------------------------------------------------------------------------

  static BodyRec* rec(const RigidBody& rb) { return static_cast<BodyRec*>(rb.body_handle_); }

  ColliderRec* rec(const Component& c) const {
    auto it = collider_of.find(&c);
    return it == collider_of.end() ? nullptr : it->second;
  }

  void add_collider(Component& c, const ColliderParts& parts) {
    if (rec(c) || !parts.settings) return;
    auto r = std::make_unique<ColliderRec>();
    r->comp = &c;
    r->obj = &c.object();
    r->parts = parts;
    if (parts.box)
      r->shape_kind = ShapeKind::Box;
    else if (parts.sphere)
      r->shape_kind = ShapeKind::Sphere;
    else if (parts.mesh)
      r->shape_kind = ShapeKind::Mesh;
    else
      return;
    r->id = r->owner_id = next_id++;
    r->slot = colliders.size();
    collider_of[&c] = r.get();
    colliders.push_back(std::move(r));
  }

  void remove_collider(Component& c) {
    ColliderRec* r = rec(c);
    if (!r) return;
    collider_of.erase(&c);
    drop_own_object(*r, true);
    if (r->body) detach(*r);
    colliders[r->slot].reset();
    empty_slots = true;
  }

  void add_body(RigidBody& rb) {
    if (rec(rb)) return;
    Object* o = &rb.object();
    if (body_of.count(o)) {
      world.report_callback_error(&rb, "on_enable", "a second RigidBody on one object is ignored");
      return;
    }
    auto r = std::make_unique<BodyRec>();
    r->rb = &rb;
    r->obj = o;
    r->id = r->owner_id = next_id++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty_shape);
    r->body = std::make_unique<btRigidBody>(info);
    r->body->setUserPointer(static_cast<RecBase*>(r.get()));
    r->body->setFlags(r->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r->synced = r->step_pose = world_pose(*o);
    r->body->setWorldTransform(to_bt(r->synced));
    r->body->setInterpolationWorldTransform(r->body->getWorldTransform());
    r->written = r->body->getWorldTransform();
    r->velocity = rb.velocity_;
    r->angular_velocity = rb.angular_velocity_;
    rb.body_handle_ = r.get();
    body_of[o] = r.get();
    r->slot = bodies.size();
    bodies.push_back(std::move(r));
    ownership_dirty = true;
  }

  void remove_body(RigidBody& rb) {
    BodyRec* r = rec(rb);
    if (!r) return;
    rb.body_handle_ = nullptr;
    if (r->in_world) {
      wake_around(r->body.get(), true);
      dw.removeRigidBody(r->body.get());
      r->in_world = false;
    }
    for (ColliderRec* c : r->colliders) {
      drop_own_object(*c, true);
      c->child_index = -1;
      c->body = nullptr;
      c->owner_id = c->id;
      c->chain_known = false;
    }
    body_of.erase(r->obj);
    bodies[r->slot].reset();
    empty_slots = true;
    ownership_dirty = true;
  }

  // Takes a collider out of its body; the body leaves the Bullet world until rebuilt, since its
  // shape may refer to the collider's.
  void detach(ColliderRec& c) {
    BodyRec& b = *c.body;
    b.colliders.erase(std::find(b.colliders.begin(), b.colliders.end(), &c));
    take_out(b);
    drop_own_object(c);
    c.body = nullptr;
    c.owner_id = c.id;
    c.child_index = -1;
  }

  void take_out(BodyRec& b) {
    b.dirty = true;
    if (b.in_world) {
      dw.removeRigidBody(b.body.get());
      b.in_world = false;
    }
    b.body->setCollisionShape(&empty_shape);
    b.compound.reset();
    b.children.clear();
  }

  // later: leave the wake to the next sync() (removals outside a sync).
  void drop_own_object(ColliderRec& c, bool later = false) {
    if (!c.co) return;
    wake_around(c.co.get(), later);
    dw.removeCollisionObject(c.co.get());
    c.co.reset();
  }

  void wake_around(btCollisionObject* co, bool later = false) {
    btVector3 lo, hi;
    co->getCollisionShape()->getAabb(co->getWorldTransform(), lo, hi);
    if (later) {
      pending_wakes.push_back(lo);
      pending_wakes.push_back(hi);
    } else {
      wake_region(lo, hi);
    }
  }

  // Wakes what the removals since the last sync would have woken at once. Nothing in between
  // moves a box in the broadphase or puts a body to sleep, so waking now is the same; the
  // regions are tested against the few dynamic bodies when that is cheaper than a broadphase
  // query each (and not at all when there are none).
  void wake_pending() {
    if (pending_wakes.empty()) return;
    std::vector<btRigidBody*> awake_able;
    for (auto& b : bodies)
      if (b && b->in_world && !b->body->isStaticOrKinematicObject() &&
          b->body->getBroadphaseHandle())
        awake_able.push_back(b->body.get());
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    constexpr std::size_t kDirectAtMost = 32;  // bodies tested one by one up to this many
    for (std::size_t i = 0; !awake_able.empty() && i + 1 < pending_wakes.size(); i += 2) {
      const btVector3 lo = pending_wakes[i] - margin, hi = pending_wakes[i + 1] + margin;
      if (awake_able.size() > kDirectAtMost) {
        wake_region(pending_wakes[i], pending_wakes[i + 1]);
        continue;
      }
      for (btRigidBody* body : awake_able) {
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi)) body->activate(true);
      }
    }
    pending_wakes.clear();
  }

  // Closes the slots removed records left.
  void close_slots() {
    if (!empty_slots) return;
    empty_slots = false;
    std::erase(colliders, nullptr);
    std::erase(bodies, nullptr);
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
  }

  void wake_region(const btVector3& lo, const btVector3& hi) {
    WakeCallback cb;
    broadphase->aabbTest(lo - btVector3(0.05f, 0.05f, 0.05f), hi + btVector3(0.05f, 0.05f, 0.05f),
                         cb);
  }

  // ---- ownership -----------------------------------------------------------------------------

  bool chain_changed(const ColliderRec& c) const {
    if (!c.chain_known) return true;
    std::size_t i = 0;
    for (Object* p = c.obj->parent(); p; p = p->parent(), ++i)
      if (i >= c.chain.size() || c.chain[i] != p) return true;
    return i != c.chain.size();
  }

  BodyRec* find_owner(const Object* o) const {
    for (; o; o = o->parent()) {
      auto it = body_of.find(o);
      if (it != body_of.end()) return it->second;
    }
    return nullptr;
  }

  void resolve_owner(ColliderRec& c) {
    c.stamp = kNoStamp;  // other parents: the sum of versions says nothing
    c.chain.clear();
    for (Object* p = c.obj->parent(); p; p = p->parent()) c.chain.push_back(p);
    c.chain_known = true;
    BodyRec* owner = find_owner(c.obj);
    if (owner == c.body) return;
    if (c.body) detach(c);
    drop_own_object(c);
    c.built = false;  // mesh shapes differ with and without a body
    if (owner) {
      c.body = owner;
      c.owner_id = owner->id;
      auto pos = std::upper_bound(
          owner->colliders.begin(), owner->colliders.end(), &c,
          [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
      owner->colliders.insert(pos, &c);
      take_out(*owner);
    }
  }

  // ---- colliders -----------------------------------------------------------------------------

  // `scale`: the collider object's lossy scale.
  ColliderConfig read_config(const ColliderRec& c, const Vec3& scale) const {
    const ColliderSettings& set = *c.parts.settings;
    ColliderConfig k;
    switch (c.shape_kind) {
      case ShapeKind::Box:
        k = {set.is_trigger,
             set.restitution,
             set.friction,
             c.parts.box->center,
             c.parts.box->size,
             0,
             {},
             {},
             false};
        break;
      case ShapeKind::Sphere:
        k = {set.is_trigger,
             set.restitution,
             set.friction,
             c.parts.sphere->center,
             {},
             c.parts.sphere->radius,
             {},
             {},
             false};
        break;
      case ShapeKind::Mesh:
        k = {set.is_trigger, set.restitution, set.friction, {}, {}, 0, c.parts.mesh->mesh, {},
             false};
        break;
    }
    k.scale = scale;
    k.on_body = c.body != nullptr;
    return k;
  }

  void build_shape(ColliderRec& c) {
    const ColliderConfig& k = c.cfg;
    Vec3 s = abs3(k.scale);
    Vec3 offset = scale(k.center, k.scale);
    c.triangles.reset();
    switch (c.shape_kind) {
      case ShapeKind::Box: {
        Vec3 h = scale(abs3(k.size), s) * 0.5f;
        c.shape = std::make_unique<btBoxShape>(btVector3(
            std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
        break;
      }
      case ShapeKind::Sphere: {
        float r = std::fabs(k.radius) * std::max({s.x, s.y, s.z});
        c.shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        break;
      }
      case ShapeKind::Mesh: {
        const physics::PrimitiveMesh* m = physics::primitive_mesh(k.mesh);
        if (!m) {
          if (!c.mesh_error_reported)
            world.report_callback_error(c.comp, "on_enable",
                                        "mesh: unknown primitive '" + k.mesh + "', using \"cube\"");
          c.mesh_error_reported = true;
          m = physics::primitive_mesh("cube");
        }
        if (k.trigger || k.on_body) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (const Vec3& v : m->vertices) hull->addPoint(to_bt(scale(v, k.scale)), false);
          hull->recalcLocalAabb();
          c.shape = std::move(hull);
        } else {
          c.triangles = std::make_unique<btTriangleMesh>();
          for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3)
            c.triangles->addTriangle(to_bt(scale(m->vertices[m->triangles[i]], k.scale)),
                                     to_bt(scale(m->vertices[m->triangles[i + 1]], k.scale)),
                                     to_bt(scale(m->vertices[m->triangles[i + 2]], k.scale)));
          c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
        }
        break;
      }
    }
    c.offset = btTransform(btQuaternion::getIdentity(), to_bt(offset));
    c.built = true;
  }

  // Pose of the collider's object in the owner body's frame, from local values (stable while
  // they stay unchanged, whatever the body does).
  Pose relative_pose(const ColliderRec& c) const {
    if (!c.body || c.obj == c.body->obj) return {};
    std::vector<const Object*> path;
    for (const Object* o = c.obj; o && o != c.body->obj; o = o->parent()) path.push_back(o);
    Pose r;
    Vec3 s = c.body->obj->lossy_scale();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const Object* o = *it;
      r.p = r.p + r.q.rotate(scale(s, o->local_position()));
      r.q = (r.q * o->local_rotation()).normalized();
      s = o->lossy_scale();
    }
    return r;
  }

  void make_own_object(ColliderRec& c) {
    c.co = std::make_unique<btCollisionObject>();
    c.co->setUserPointer(static_cast<RecBase*>(&c));
    c.co->setCollisionShape(c.shape.get());
    c.co->setFriction(c.cfg.friction);
    c.co->setRestitution(c.cfg.restitution);
    int flags = c.cfg.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (c.body) {
      c.group = kTriggerMoving;
      c.co->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      c.co->setActivationState(DISABLE_DEACTIVATION);
      c.body->settled = false;
      c.body->wake = true;  // tested in the next step, still or not
      c.co->setWorldTransform(c.body->body->getWorldTransform() * c.local);
    } else {
      c.group = c.cfg.trigger ? kTriggerStatic : kStatic;
      c.co->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
      c.co->setActivationState(ISLAND_SLEEPING);
      c.synced = c.step_pose = world_pose(*c.obj);
      c.fresh = true;
      c.co->setWorldTransform(to_bt(c.synced) * c.offset);
    }
    make_room();
    dw.addCollisionObject(c.co.get(), c.group, mask_of(c.group));
    wake_around(c.co.get());
  }

  void sync_collider(ColliderRec& c, bool stepping) {
    // Nothing on its chain moved since the last sync: rel / synced and the scale still hold.
    const uint64_t stamp = pose_stamp(*c.obj);
    const bool still = c.built && stamp == c.stamp;
    c.stamp = stamp;
    const Object::WorldPose w = still ? Object::WorldPose{} : c.obj->world_pose();
    ColliderConfig now = read_config(c, still ? c.cfg.scale : w.scale);
    if (!c.built || now != c.cfg) {
      // Nothing may refer to the old shape once it is replaced: a solid collider is part of
      // its body's shape (and a trigger turning solid becomes part of it).
      if (c.body && (c.child_index >= 0 || !now.trigger)) take_out(*c.body);
      drop_own_object(c);
      c.cfg = now;
      build_shape(c);
    }
    if (c.body) {
      Pose rel = still ? c.rel : relative_pose(c);
      if (rel != c.rel || !c.co) {
        c.rel = rel;
        c.local = to_bt(rel) * c.offset;
        if (c.child_index >= 0 && c.body->compound && !c.body->dirty) {
          c.body->compound->updateChildTransform(c.child_index, c.local, true);
          if (c.body->in_world) dw.updateSingleAabb(c.body->body.get());
        }
      } else {
        c.local = to_bt(c.rel) * c.offset;
      }
      if (c.cfg.trigger && !c.co) make_own_object(c);
      return;
    }
    if (!c.co) {
      make_own_object(c);
      return;
    }
    const Pose cur = still ? c.synced : pose_of(w);
    if (cur != c.synced) {
      wake_around(c.co.get());
      c.synced = cur;
      c.co->setWorldTransform(to_bt(cur) * c.offset);
      dw.updateSingleAabb(c.co.get());
      wake_around(c.co.get());
    }
    if (stepping && c.fresh) {
      c.fresh = false;
      c.step_pose = c.synced;
    }
    if (stepping && c.synced != c.step_pose) {
      c.moved = true;
      moved_statics.push_back(&c);
    }
  }

  // ---- bodies --------------------------------------------------------------------------------

  void rebuild_body(BodyRec& b) {
    if (b.in_world) {
      dw.removeRigidBody(b.body.get());
      b.in_world = false;
    }
    RigidBody& rb = *b.rb;
    b.compound.reset();
    b.children.clear();
    for (ColliderRec* c : b.colliders)
      if (!c->cfg.trigger) b.children.push_back(c);
    btCollisionShape* shape = &empty_shape;
    b.ccd_radius = 0;
    if (b.children.size() == 1 && b.children[0]->obj == b.obj &&
        b.children[0]->offset.getOrigin().isZero()) {
      ColliderRec& c = *b.children[0];
      shape = c.shape.get();
      c.child_index = 0;
      if (auto* sphere = dynamic_cast<btSphereShape*>(shape)) {
        b.ccd_radius = sphere->getRadius();
      } else if (auto* box = dynamic_cast<btBoxShape*>(shape)) {
        btVector3 h = box->getHalfExtentsWithMargin();
        b.ccd_radius = std::min({h.x(), h.y(), h.z()});
      }
      // A quarter of the distance within which Bullet keeps contact points for this shape.
      b.ccd_overlap = 0.25f * shape->getContactBreakingThreshold(gContactBreakingThreshold);
    } else if (!b.children.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
      for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderRec& c = *b.children[i];
        c.child_index = static_cast<int>(i);
        b.compound->addChildShape(c.local, c.shape.get());
      }
      shape = b.compound.get();
    }
    for (ColliderRec* c : b.colliders)
      if (c->cfg.trigger) c->child_index = -1;
    b.body->setCollisionShape(shape);
    if (!b.children.empty()) {
      b.body->setFriction(b.children[0]->cfg.friction);
      b.body->setRestitution(b.children[0]->cfg.restitution);
    } else {
      b.body->setFriction(0.5f);
      b.body->setRestitution(0);
    }
    b.kinematic = rb.kinematic_;
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    b.body->setWorldTransform(to_bt(b.synced));
    if (b.kinematic) {
      b.body->setMassProps(0, btVector3(0, 0, 0));
      b.body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.motion.setWorldTransform(b.body->getWorldTransform());
      b.body->setMotionState(&b.motion);
      b.body->setLinearVelocity(btVector3(0, 0, 0));
      b.body->setAngularVelocity(btVector3(0, 0, 0));
      b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      b.body->setMotionState(nullptr);
      b.body->setCollisionFlags(flags);
      b.body->forceActivationState(ACTIVE_TAG);
      b.body->setDeactivationTime(0);
    }
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.written = b.body->getWorldTransform();
    apply_settings(b);
    if (!b.kinematic) push_velocity(b, rb.velocity_, rb.angular_velocity_);
    int group = b.children.empty() ? 0 : b.kinematic ? kKinematic : kDynamic;
    make_room();
    b.settled = false;
    b.wake = true;  // tested in the next step, still or not
    dw.addRigidBody(b.body.get(), group, group ? mask_of(group) : 0);
    b.in_world = true;
    b.dirty = false;
    for (ColliderRec* c : b.colliders)
      if (c->co) {
        c->co->forceActivationState(DISABLE_DEACTIVATION);  // asleep only while settled
        place(*c, b.body->getWorldTransform(), true);
      }
  }

  // Mass, damping, gravity and constraints; in place.
  void apply_settings(BodyRec& b) {
    RigidBody& rb = *b.rb;
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    b.use_gravity = rb.use_gravity_;
    b.continuous = rb.continuous;
    b.freeze_position = rb.freeze_position_;
    b.freeze_rotation = rb.freeze_rotation_;
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
      float m = std::max(rb.mass, kMinMass);
      btVector3 inertia(0, 0, 0);
      if (body.getCollisionShape() == &empty_shape) {
        float i = 0.4f * m * 0.25f;  // a solid ball of radius 0.5
        inertia.setValue(i, i, i);
      } else {
        body.getCollisionShape()->calculateLocalInertia(m, inertia);
      }
      body.setMassProps(m, inertia);
      body.updateInertiaTensor();
    }
    body.setDamping(1 - std::exp(-std::max(rb.drag, 0.0f)),
                    1 - std::exp(-std::max(rb.angular_drag, 0.0f)));
    body.setGravity(rb.use_gravity_ ? to_bt(gravity) : btVector3(0, 0, 0));
    auto factor = [](int32_t frozen) {
      return btVector3(frozen & 1 ? 0.f : 1.f, frozen & 2 ? 0.f : 1.f, frozen & 4 ? 0.f : 1.f);
    };
    body.setLinearFactor(factor(rb.freeze_position_));
    body.setAngularFactor(factor(rb.freeze_rotation_));
    body.setUserIndex(rb.continuous && !b.kinematic ? kContinuousFlag : 0);
    if (!b.kinematic) {
      // Frozen axes stop at once.
      body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
      body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
      b.velocity = from_bt(body.getLinearVelocity());
      b.angular_velocity = from_bt(body.getAngularVelocity());
      body.activate(true);
    }
  }

  bool settings_changed(const BodyRec& b) const {
    const RigidBody& rb = *b.rb;
    return rb.mass != b.mass || rb.drag != b.drag || rb.angular_drag != b.angular_drag ||
           rb.use_gravity_ != b.use_gravity || rb.continuous != b.continuous ||
           rb.freeze_position_ != b.freeze_position || rb.freeze_rotation_ != b.freeze_rotation;
  }

  void push_velocity(BodyRec& b, const Vec3& v, const Vec3& w) {
    btRigidBody& body = *b.body;
    body.setLinearVelocity(to_bt(v) * body.getLinearFactor());
    body.setAngularVelocity(to_bt(w) * body.getAngularFactor());
    b.velocity = from_bt(body.getLinearVelocity());
    b.angular_velocity = from_bt(body.getAngularVelocity());
    body.activate(true);
  }

  // Puts a body's trigger at the body transform `xf`.
  void place(ColliderRec& c, const btTransform& xf, bool refresh_box) {
    c.co->setWorldTransform(xf * c.local);
    if (refresh_box) dw.updateSingleAabb(c.co.get());
  }

  void place_triggers(BodyRec& b, const btTransform& xf, bool refresh_box) {
    for (ColliderRec* c : b.colliders)
      if (c->co) place(*c, xf, refresh_box);
  }

  void sync_body(BodyRec& b, bool stepping) {
    RigidBody& rb = *b.rb;
    if (rb.kinematic_ != b.kinematic) b.dirty = true;
    if (b.dirty)
      rebuild_body(b);
    else if (settings_changed(b))
      apply_settings(b);
    if (!b.kinematic && (rb.velocity_ != b.velocity || rb.angular_velocity_ != b.angular_velocity))
      push_velocity(b, rb.velocity_, rb.angular_velocity_);
    const uint64_t stamp = pose_stamp(*b.obj);
    const Pose cur = stamp == b.stamp ? b.synced : world_pose(*b.obj);
    b.stamp = stamp;
    if (cur != b.synced) {
      b.synced = cur;
      btTransform xf = to_bt(cur);
      if (b.kinematic) {
        b.body->setWorldTransform(xf);
        b.motion.setWorldTransform(xf);
      } else {
        wake_around(b.body.get());
        b.body->setWorldTransform(xf);
        b.body->setInterpolationWorldTransform(xf);
        b.written = xf;
        b.body->activate(true);
      }
      dw.updateSingleAabb(b.body.get());
      place_triggers(b, xf, true);
    }
    if (stepping && b.fresh) {
      b.fresh = false;
      b.step_pose = b.synced;
    }
    if (stepping && b.kinematic) {
      b.target = b.synced;
      b.moving = b.target != b.step_pose;
      b.jump = b.moving && distance(b.target.p, b.step_pose.p) > settings.max_sweep;
    }
  }

  void sync(bool stepping) {
    if (!broadphase_current()) rebuild_broadphase(0);
    wake_pending();
    close_slots();
    if (world.gravity() != gravity) {
      gravity = world.gravity();
      dw.setGravity(to_bt(gravity));
      for (auto& b : bodies) {
        b->body->setGravity(b->rb->use_gravity_ ? to_bt(gravity) : btVector3(0, 0, 0));
        if (!b->kinematic) b->body->activate(true);
      }
    }
    for (auto& c : colliders)
      if (ownership_dirty || chain_changed(*c)) resolve_owner(*c);
    ownership_dirty = false;
    moved_statics.clear();
    for (auto& c : colliders) {
      c->moved = false;
      sync_collider(*c, stepping);
    }
    for (auto& b : bodies) sync_body(*b, stepping);
  }

  // ---- kinematic sweeps ----------------------------------------------------------------------

  void add_swept(RecBase* self, const btCollisionObject* hit) {
    RecBase* other = rec_of(hit);
    if (!other) return;
    Side a = side_of(self), b = side_of(other);
    if (a.obj == b.obj || (!a.trigger && !b.trigger)) return;
    swept.push_back(make_key(a, b, true));
  }

  void sweep_kinematic(BodyRec& b) {
    for (ColliderRec* c : b.colliders) {
      auto* convex = dynamic_cast<btConvexShape*>(c->shape.get());
      if (!convex) continue;
      // A solid collider of the body is told as the body; a trigger as itself.
      RecBase* self = c->cfg.trigger ? static_cast<RecBase*>(c) : static_cast<RecBase*>(&b);
      int group = c->cfg.trigger ? kTriggerMoving : kKinematic;
      int mask = c->cfg.trigger ? (mask_of(kTriggerMoving) & ~kQuery) : kTriggers;
      btTransform from = to_bt(b.step_pose) * c->local;
      btTransform to = to_bt(b.target) * c->local;
      SweepAll cb;
      cb.self = b.id;
      cb.m_collisionFilterGroup = group;
      cb.m_collisionFilterMask = mask;
      if (b.moving && !b.jump) {
        dw.convexSweepTest(convex, from, to, cb, 0);
        for (const btCollisionObject* hit : cb.hits) add_swept(self, hit);
        cb.hits.clear();
      }
      // Static colliders moved this step: sweep in their frame.
      for (ColliderRec* x : moved_statics) {
        if (!groups_meet(x->co->getBroadphaseHandle(), group, mask)) continue;
        btTransform x0 = to_bt(x->step_pose) * x->offset;
        const btTransform& x1 = x->co->getWorldTransform();
        btTransform rel_from = x1 * x0.inverse() * from;
        btVector3 d = to.getOrigin() - rel_from.getOrigin();
        if (d.length() > settings.max_sweep || d.length2() < 1e-6f) continue;  // a jump, or still
        btVector3 lo0, hi0, lo1, hi1, xlo, xhi;
        convex->getAabb(rel_from, lo0, hi0);
        convex->getAabb(to, lo1, hi1);
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        x->co->getCollisionShape()->getAabb(x1, xlo, xhi);
        if (!TestAabbAgainstAabb2(lo0, hi0, xlo, xhi)) continue;
        btCollisionWorld::objectQuerySingle(convex, rel_from, to, x->co.get(),
                                            x->co->getCollisionShape(), x1, cb, 0);
        for (const btCollisionObject* hit : cb.hits) add_swept(self, hit);
        cb.hits.clear();
      }
    }
  }

  // A kinematic body asleep is neither integrated nor tested by Bullet (nor are its triggers);
  // it has no speed to give what touches it. Waking it undoes that.
  void set_asleep(BodyRec& b, bool asleep) {
    const int activation = asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    btRigidBody& body = *b.body;
    body.forceActivationState(activation);
    if (asleep) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
      body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    for (ColliderRec* c : b.colliders)
      if (c->co) c->co->forceActivationState(activation);
    b.settled = asleep;
  }

  // ---- continuous advance --------------------------------------------------------------------

  // Moves a fast continuous body up to the first solid it would reach in this substep, so the
  // substep's contact sees the surface with the full approach speed: no tunnelling. Slower
  // bodies cannot skip a surface between two substeps' contact checks.
  void advance_continuous(BodyRec& b, btScalar h) {
    btRigidBody& body = *b.body;
    if (!body.isActive()) return;
    btVector3 v = body.getLinearVelocity() + body.getGravity() * (body.getInvMass() * h);
    btVector3 motion = v * body.getLinearFactor() * h;
    btScalar len = motion.length();
    if (len <= kCcdSweepAbove * b.ccd_radius) return;
    btSphereShape probe(b.ccd_radius);
    btTransform from = body.getWorldTransform();
    btTransform to(from.getBasis(), from.getOrigin() + motion);
    SweepFirst cb;
    cb.self = b.id;
    cb.m_collisionFilterGroup = kDynamic;
    cb.m_collisionFilterMask = kSolids;
    dw.convexSweepTest(&probe, from, to, cb, 0);
    if (!cb.hasHit()) return;
    // Just past the time of impact: Bullet's solver takes a gap still open at a contact off the
    // bounce (gap / substep), and a sphere just short of a triangle gets no contact at all. The
    // slight overlap is pushed out without adding speed.
    btScalar travel = std::min(len, len * cb.m_closestHitFraction + b.ccd_overlap);
    if (travel <= b.ccd_overlap) return;
    btTransform at(from.getBasis(), from.getOrigin() + motion * (travel / len));
    body.setWorldTransform(at);
    body.setInterpolationWorldTransform(at);
    dw.updateSingleAabb(&body);
  }

  // ---- contacts ------------------------------------------------------------------------------

  void scan_contacts() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (points == 0) continue;
      RecBase* ra = rec_of(m->getBody0());
      RecBase* rb = rec_of(m->getBody1());
      if (!ra || !rb) continue;
      Side a = side_of(ra), b = side_of(rb);
      if (a.obj == b.obj) continue;
      bool trigger = a.trigger || b.trigger;
      if (!trigger && !a.dynamic && !b.dynamic) continue;
      bool touch = false;
      for (int k = 0; k < points && !touch; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        touch = p.getDistance() <= 0 || p.getAppliedImpulse() > 0;
      }
      PairKey key = make_key(a, b, trigger);
      // A pair already touching stays so while Bullet keeps any contact point for it.
      if (!touch && !std::binary_search(state.begin(), state.end(), key, key_less)) continue;
      touching.push_back(key);
    }
  }

  // ---- substeps by need ----------------------------------------------------------------------

  // Whether this step of `dt` seconds needs settings.substeps: an awake dynamic body faster
  // than kSlowContact has its box (or a box of a trigger it carries), swept over the step's
  // motion, overlap anything it meets, or a moving kinematic solid's swept box overlaps a
  // dynamic body's. Otherwise one substep gives the same contacts: nothing can bounce off,
  // be pushed by or skip past anything, and slow bodies at rest or rolling need no more.
  // Lists in free_flying the awake dynamic bodies with no solid within reach.
  bool needs_substeps(double dt) {
    free_flying.clear();
    if (!settings.adaptive_substeps || settings.substeps == 1) return true;
    const btScalar t = static_cast<btScalar>(dt);
    // Room for contact margins and for the solver's own corrections, world units.
    const btScalar slack = 0.05f + gContactBreakingThreshold;
    auto grow = [](btVector3& lo, btVector3& hi, const btVector3& d, btScalar r) {
      lo += btVector3(std::min(d.x(), btScalar(0)), std::min(d.y(), btScalar(0)),
                      std::min(d.z(), btScalar(0)));
      hi += btVector3(std::max(d.x(), btScalar(0)), std::max(d.y(), btScalar(0)),
                      std::max(d.z(), btScalar(0)));
      lo -= btVector3(r, r, r);
      hi += btVector3(r, r, r);
    };
    auto overlaps = [this](const btVector3& lo, const btVector3& hi, uint32_t self, int group,
                           int mask) {
      ReachCallback cb;
      cb.self = self;
      cb.group = group;
      cb.mask = mask;
      broadphase->aabbTest(lo, hi, cb);
      return cb.found;
    };
    reach_boxes.clear();
    for (auto& b : bodies) {
      if (!b->in_world || b->kinematic) continue;
      btRigidBody& body = *b->body;
      const bool awake = body.isActive();
      int reach = 0;       // groups of what is within reach in this step
      btScalar speed = 0;  // fastest point of the body in the step, units per second
      btVector3 move(0, 0, 0);
      btScalar spin = 0;  // rotation in the step, radians
      if (awake) {
        move = (body.getLinearVelocity() + body.getGravity() * (0.5f * t)) * t;
        spin = body.getAngularVelocity().length() * t;
      }
      if (!b->children.empty()) {
        btVector3 lo, hi, center;
        btScalar radius;
        body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
        body.getCollisionShape()->getBoundingSphere(center, radius);
        grow(lo, hi, move, slack + spin * (radius + center.length()));
        reach_boxes.push_back(lo);
        reach_boxes.push_back(hi);
        if (awake) reach = overlaps(lo, hi, b->id, kDynamic, mask_of(kDynamic));
        speed = std::max({body.getLinearVelocity().length(), (move / t).length(),
                          body.getAngularVelocity().length() * (radius + center.length())});
      }
      if (!awake) continue;
      for (ColliderRec* c : b->colliders) {
        if (!c->co || (reach & kSolids)) continue;
        btVector3 lo, hi, center;
        btScalar radius;
        c->co->getCollisionShape()->getAabb(c->co->getWorldTransform(), lo, hi);
        c->co->getCollisionShape()->getBoundingSphere(center, radius);
        grow(lo, hi, move,
             slack + spin * (radius + center.length() + c->local.getOrigin().length()));
        // What a trigger overlaps exerts no force: it only asks for substeps.
        if (overlaps(lo, hi, b->id, kTriggerMoving, mask_of(kTriggerMoving))) reach |= kTriggers;
      }
      if (!(reach & kSolids)) free_flying.push_back(b.get());
      if (reach && speed > kSlowContact) return true;
    }
    if (reach_boxes.empty()) return false;
    constexpr std::size_t kDirectAtMost = 64;  // dynamic boxes tested one by one up to this many
    for (auto& b : bodies) {
      if (!b->in_world || !b->kinematic || !b->moving || b->children.empty()) continue;
      const btCollisionShape& shape = *b->body->getCollisionShape();
      btVector3 lo, hi, lo1, hi1, center;
      btScalar radius;
      shape.getAabb(to_bt(b->step_pose), lo, hi);
      shape.getAabb(to_bt(b->target), lo1, hi1);
      shape.getBoundingSphere(center, radius);
      lo.setMin(lo1);
      hi.setMax(hi1);
      const btScalar spin = to_bt(b->step_pose.q).angleShortestPath(to_bt(b->target.q));
      grow(lo, hi, btVector3(0, 0, 0), slack + spin * (radius + center.length()));
      if (reach_boxes.size() / 2 > kDirectAtMost) {
        if (overlaps(lo, hi, b->id, kKinematic, kDynamic)) return true;
        continue;
      }
      for (std::size_t i = 0; i + 1 < reach_boxes.size(); i += 2)
        if (TestAabbAgainstAabb2(lo, hi, reach_boxes[i], reach_boxes[i + 1])) return true;
    }
    return false;
  }

  // After a step of `dt` run as one substep: moves every free-flying body to where
  // settings.substeps substeps of free flight would have put it (semi-implicit Euler moves a
  // body by v dt + g dt^2 (n + 1) / 2n in n substeps), so that fall and bounce heights do not
  // depend on which steps ran whole.
  void fall_as_substepped(double dt) {
    const int n = settings.substeps;
    const btScalar t = static_cast<btScalar>(dt);
    const btScalar k = -t * t * static_cast<btScalar>(n - 1) / static_cast<btScalar>(2 * n);
    for (BodyRec* b : free_flying) {
      btRigidBody& body = *b->body;
      btTransform xf = body.getWorldTransform();
      xf.setOrigin(xf.getOrigin() + body.getGravity() * body.getLinearFactor() * k);
      body.setWorldTransform(xf);
      body.setInterpolationWorldTransform(xf);
    }
  }

  // ---- the step ------------------------------------------------------------------------------

  void step(double dt) {
    sync(true);
    touching.clear();
    swept.clear();
    // The few bodies that need work in every substep.
    gliding.clear();
    advancing.clear();
    carrying.clear();
    for (auto& b : bodies) {
      if (!b->in_world) continue;
      bool has_triggers = false;
      for (ColliderRec* c : b->colliders) has_triggers = has_triggers || c->co != nullptr;
      if (b->kinematic) {
        if (b->moving || !moved_statics.empty()) sweep_kinematic(*b);
        if (b->moving && !b->jump) gliding.push_back(b.get());
      } else {
        if (b->continuous && b->ccd_radius > 0) advancing.push_back(b.get());
        if (has_triggers) carrying.push_back(b.get());
      }
    }

    const int n = needs_substeps(dt) ? settings.substeps : 1;
    last_substeps = n;
    const btScalar h = static_cast<btScalar>(dt / n);
    dw.substep = h;
    for (auto& b : bodies) {
      if (!b->kinematic || !b->in_world) continue;
      const bool wake = b->wake;
      b->wake = false;
      if (!b->moving && b->settled && !wake) continue;  // still, and nothing moved near it
      if (b->settled) set_asleep(*b, false);
      // The body's velocity comes from the motion between its interpolation transform and
      // its motion state in each substep; a jump has none.
      bool glides = b->moving && !b->jump;
      b->body->setInterpolationWorldTransform(to_bt(glides ? b->step_pose : b->target));
      if (glides) continue;
      btTransform xf = to_bt(b->target);
      b->motion.setWorldTransform(xf);
      b->body->setWorldTransform(xf);
      place_triggers(*b, xf, true);
      // Still this step, at rest where it stopped: asleep until it moves again, unless
      // something moved near it, which it is tested against in this step's substeps.
      if (!b->moving && !wake) set_asleep(*b, true);
    }
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i + 1) / static_cast<float>(n);
      for (BodyRec* b : gliding) {
        btTransform xf = to_bt(interpolate(b->step_pose, b->target, t));
        b->motion.setWorldTransform(xf);
        place_triggers(*b, xf, false);
      }
      for (BodyRec* b : advancing) advance_continuous(*b, h);
      dw.stepSimulation(h, 0);
      if (n < settings.substeps) fall_as_substepped(dt);
      for (BodyRec* b : carrying) place_triggers(*b, b->body->getWorldTransform(), i + 1 == n);
      scan_contacts();
    }
    for (BodyRec* b : gliding) place_triggers(*b, b->body->getWorldTransform(), true);

    write_back();
    finish_events();
  }

  void write_back() {
    for (auto& b : bodies) {
      RigidBody& rb = *b->rb;
      if (!b->in_world) continue;
      btRigidBody& body = *b->body;
      if (!b->kinematic && !same_xf(body.getWorldTransform(), b->written)) {
        b->written = body.getWorldTransform();
        b->obj->set_position(from_bt(b->written.getOrigin()));
        b->obj->set_rotation(from_bt(b->written.getRotation()).normalized());
        b->synced = world_pose(*b->obj);
        b->stamp = pose_stamp(*b->obj);
      }
      b->step_pose = b->synced;
      b->velocity = from_bt(body.getLinearVelocity());
      b->angular_velocity = from_bt(body.getAngularVelocity());
      rb.velocity_ = b->velocity;
      rb.angular_velocity_ = b->angular_velocity;
      b->moving = b->jump = false;
    }
    for (auto& c : colliders)
      if (c->co && !c->body) c->step_pose = c->synced;
    for (ColliderRec* c : moved_statics) c->moved = false;
    moved_statics.clear();
  }

  void finish_events() {
    std::sort(touching.begin(), touching.end(), key_less);
    touching.erase(std::unique(touching.begin(), touching.end(), key_eq), touching.end());
    std::sort(swept.begin(), swept.end(), key_less);
    swept.erase(std::unique(swept.begin(), swept.end(), key_eq), swept.end());
    std::vector<PairKey> fresh;
    std::set_difference(touching.begin(), touching.end(), state.begin(), state.end(),
                        std::back_inserter(fresh), key_less);
    std::vector<PairKey> crossed;
    std::set_difference(swept.begin(), swept.end(), state.begin(), state.end(),
                        std::back_inserter(crossed), key_less);
    std::vector<PairKey> all;
    std::set_union(fresh.begin(), fresh.end(), crossed.begin(), crossed.end(),
                   std::back_inserter(all), key_less);
    for (const PairKey& k : all) events.push_back({k.a, k.b, k.trigger});
    state.swap(touching);
  }

  // ---- queries -------------------------------------------------------------------------------

  ColliderRec* hit_collider(const btCollisionObject* co,
                            const btCollisionWorld::LocalShapeInfo* info) {
    RecBase* r = rec_of(co);
    if (!r) return nullptr;
    if (r->kind == RecKind::Collider) return static_cast<ColliderRec*>(r);
    auto* b = static_cast<BodyRec*>(r);
    if (b->children.size() == 1) return b->children[0];
    if (info && info->m_shapePart == -1 && info->m_triangleIndex >= 0 &&
        info->m_triangleIndex < static_cast<int>(b->children.size()))
      return b->children[static_cast<std::size_t>(info->m_triangleIndex)];
    return nullptr;
  }
};

namespace {

struct RayNearest : btCollisionWorld::RayResultCallback {
  PhysicsWorld::Impl* impl = nullptr;
  uint32_t ignore_layers = 0;
  ColliderRec* collider = nullptr;
  btVector3 normal;
  static bool ignored(const Object* o, uint32_t layers) {
    return o->layer() >= 0 && o->layer() < 32 && (layers >> o->layer()) & 1u;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    RecBase* r = rec_of(proxy);
    if (!r) return false;
    if (r->kind == RecKind::Collider)
      return !ignored(static_cast<ColliderRec*>(r)->obj, ignore_layers);
    return true;  // a body's colliders are checked one by one
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    ColliderRec* c = impl->hit_collider(r.m_collisionObject, r.m_localShapeInfo);
    if (!c || ignored(c->obj, ignore_layers)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normal_in_world
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(World& world) { return world.system<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}

void PhysicsWorld::fixed_step(double seconds) {
  step(seconds);
  for (const PhysicsEvent& e : take_events()) world_.dispatch_contact(e.a, e.b, e.trigger);
}

Object* PhysicsWorld::pick(Vec2 screen) { return scene_press_target(world_, screen); }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double dt) { impl_->step(dt); }

std::vector<PhysicsEvent> PhysicsWorld::take_events() {
  std::vector<PhysicsEvent> out;
  out.swap(impl_->events);
  return out;
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float max_distance, uint32_t ignore_layers) const {
  Vec3 d = normalize(direction);
  if (d == Vec3{} || !(max_distance > 0)) return std::nullopt;
  float len = std::min(max_distance, kMaxRay);
  impl_->sync(false);
  btVector3 from = to_bt(origin), to = to_bt(origin + d * len);
  RayNearest cb;
  cb.impl = impl_.get();
  cb.ignore_layers = ignore_layers;
  cb.m_collisionFilterGroup = kQuery;
  cb.m_collisionFilterMask = kSolids | kTriggers;
  impl_->dw.rayTest(from, to, cb);
  if (!cb.collider) return std::nullopt;
  RayHit hit;
  hit.object = cb.collider->obj;
  hit.collider = cb.collider->comp;
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = origin + d * hit.distance;
  hit.normal = normalize(from_bt(cb.normal));
  return hit;
}

void PhysicsWorld::add_collider(Component& c, const ColliderParts& parts) {
  impl_->add_collider(c, parts);
}
void PhysicsWorld::remove_collider(Component& c) { impl_->remove_collider(c); }
void PhysicsWorld::add_body(RigidBody& b) { impl_->add_body(b); }
void PhysicsWorld::remove_body(RigidBody& b) { impl_->remove_body(b); }

void PhysicsWorld::body_changed(RigidBody& b) {
  BodyRec* r = Impl::rec(b);
  if (r && r->in_world && !r->kinematic) r->body->activate(true);
}

int PhysicsWorld::last_substeps() const { return impl_->last_substeps; }
const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
void PhysicsWorld::set_settings(const PhysicsSettings& s) { impl_->set_settings(s); }

Object* scene_press_target(World& world, Vec2 p) {
  Camera* cam = world.find_live_component<Camera>();
  if (!cam) return nullptr;
  const Input& in = world.input();
  Ray ray = cam->screen_point_to_ray(p, in.screen_width(), in.screen_height());
  // From the near plane to the far plane along the ray.
  float along = dot(ray.direction, cam->object().rotation().forward());
  if (along <= 1e-6f) return nullptr;
  float len = (cam->far_plane - cam->near_plane) / along;
  auto hit = PhysicsWorld::of(world).raycast(ray.origin, ray.direction, len, 1u << 2);
  return hit ? hit->object : nullptr;
}

}  // namespace tf
