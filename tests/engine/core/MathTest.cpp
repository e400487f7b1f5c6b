// Value types and helpers of the core: rotations, transforms, curves, the random source.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/anim/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace tf {
namespace {

// Compares component by component within an absolute tolerance, so a failure names the axis that
// is off. The checks are EXPECTs: all three axes are reported and the caller's loop goes on.
void expect_vec(const Vec3& v, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(v.x, want.x, tol);
  EXPECT_NEAR(v.y, want.y, tol);
  EXPECT_NEAR(v.z, want.z, tol);
}

// ---- rotations and transforms ---------------------------------------------------------------

TEST(Rotation, EulerAnglesApplyZThenXThenY) {
  struct Case {
    Vec3 euler;
    Vec3 v, rotated;
  };
  // The order matters only when several angles are set, so the last two cases carry the test. The
  // y axis goes to -x (z 90), stays there (x 90), then goes to +z (y 90). With x applied first it
  // would end on +y.
  for (Case c :
       {Case{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}}, Case{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        Case{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z first, then x, then y: x axis -> y (z 90) -> z (x 90) -> x (y 90)
        Case{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}}, Case{{90, 90, 90}, {0, 1, 0}, {0, 0, 1}}}) {
    expect_vec(Quat::euler(c.euler).rotate(c.v), c.rotated);
  }
}

// Compares the rotations, not the angles, because different triples can name the same rotation.
// The x angles 89 and -89.5 sit close to the poles, where the y and z turns nearly share an axis
// and the inversion is least stable.
TEST(Rotation, ToEulerInvertsEuler) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{-45, 170, -120}, Vec3{89, -30, 5},
                 Vec3{0, 180, 0}, Vec3{-89.5f, 45, 45}}) {
    Quat q = Quat::euler(e);
    Quat back = Quat::euler(q.to_euler());
    EXPECT_LT(angle_between(q, back), 0.01f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Rotation, AngleBetweenIsExactForSmallAndLargeAngles) {
  struct Case {
    Vec3 a, b;
    float degrees;
  };
  // At 0.01 degrees the cosine of the half angle differs from 1 by about 4e-9, which a float
  // rounds away. An arc cosine of the dot product would give 0 and miss the 2e-3 tolerance. From
  // 170 to -170 the short way round is 20 degrees, not 340.
  for (Case c : {Case{{0, 0, 0}, {0, 0, 0}, 0}, Case{{10, 20, 30}, {10, 20, 30}, 0},
                 Case{{0, 0, 0}, {0, 0.01f, 0}, 0.01f}, Case{{0, 0, 0}, {0, 90, 0}, 90},
                 Case{{0, 0, 0}, {0, 180, 0}, 180}, Case{{0, 170, 0}, {0, -170, 0}, 20},
                 Case{{-89.5f, 45, 45}, {-89.5f, 45, 45}, 0}}) {
    EXPECT_NEAR(angle_between(Quat::euler(c.a), Quat::euler(c.b)), c.degrees, 2e-3)
        << c.a.y << " -> " << c.b.y;
  }
  Quat q = Quat::euler({10, 20, 30});
  // Negating all four components gives a dot product of -1 with q, which reads as a full turn
  // unless the sign is dropped.
  Quat minus{-q.w, -q.x, -q.y, -q.z};  // the same rotation
  EXPECT_NEAR(angle_between(q, minus), 0, 1e-3);
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUp) {
  // Straight up is parallel to the usual up axis, so a cross product of the two is zero there; the
  // last direction comes within 0.0001 of the same problem pointing down. The inputs need not have
  // unit length, hence the normalize in the check.
  for (Vec3 f : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 2, 3}, Vec3{0, 1, 0},
                 Vec3{0, -1, 0.0001f}}) {
    Quat q = Quat::look_rotation(f);
    expect_vec(q.forward(), normalize(f));
    EXPECT_GE(q.up().y, -1e-4f);  // never upside down
    // A degenerate basis would show here as a length other than 1, or as NaN, which fails the
    // comparison too.
    EXPECT_NEAR(std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z), 1, 1e-5);
  }
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
  World w;
  Object& parent = w.create_object("Parent");
  parent.set_local_position({10, 0, 0});
  parent.set_local_rotation(Quat::euler({0, 90, 0}));
  parent.set_local_scale({2, 2, 2});
  Object& o = w.create_object("O");
  o.set_local_position({1, 2, 3});
  o.set_local_rotation(Quat::euler({0, 45, 0}));

  // With true the local values are recomputed. The offset from the parent is (-9, 2, 3); undoing
  // the 90 degree turn gives (-3, 2, -9), and halving for the scale gives a local position of
  // (-1.5, 1, -4.5).
  o.set_parent(&parent, true);
  expect_vec(o.position(), {1, 2, 3});
  EXPECT_LT(angle_between(o.rotation(), Quat::euler({0, 45, 0})), 0.01f);
  expect_vec(o.lossy_scale(), {1, 1, 1});
  expect_vec(parent.inverse_transform_point(o.position()), o.local_position());
  expect_vec(parent.transform_point({0, 0, 1}), {12, 0, 0});  // +z turned to +x, doubled

  o.set_parent(nullptr, false);  // keeps the local values
  // For a root, local and world position are the same, so the object now stands at its old local
  // values. Parenting it again with false applies the parent's transform to those values.
  expect_vec(o.position(), o.local_position());
  o.set_parent(&parent, false);
  expect_vec(o.position(), parent.transform_point(o.local_position()));
  // A parent cannot become its own descendant.
  parent.set_parent(&o);
  // The call is refused and the parent stays a root. A loop would leave a walk up the parents with
  // no end.
  EXPECT_EQ(parent.parent(), nullptr);
}

// ---- curves ---------------------------------------------------------------------------------

TEST(Curve, HermiteBetweenKeysClampedOutside) {
  // Arrives at 1 flat; leaves 1 rising with slope 2, given out of order.
  Curve c({{2, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 2}});
  struct Case {
    float t, v;
  };
  // At 0.25 both slopes are 0, so the value is 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625. At 1.5 both
  // ends are 1 and only the leaving slope adds: 2 * 0.125 = 0.25 on top of 1. NaN compares false
  // with every key time, so it needs a defined answer.
  for (Case k :
       {Case{-5, 0}, Case{0, 0}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{1, 1},
        Case{1.5f, 1.25f}, Case{2, 1}, Case{7, 1}, Case{std::numeric_limits<float>::infinity(), 1},
        Case{-std::numeric_limits<float>::infinity(), 0},
        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_NEAR(c.evaluate(k.t), k.v, 1e-6) << "t " << k.t;
  }
  EXPECT_EQ(c.evaluate(1), 1.0f);  // exact at a key

  // The curve above starts at 0, which cannot tell the first key's value from a plain zero; a
  // first value of 5 can.
  Curve nan_first({{1, 5, 0, 0}, {3, 9, 0, 0}});
  EXPECT_EQ(nan_first.evaluate(std::numeric_limits<float>::quiet_NaN()), 5.0f);
  EXPECT_EQ(Curve().evaluate(3), 0.0f);
  // A single key holds its value on both sides. Following its slope of 1 would give -3 at time -1
  // and 8 at time 10.
  EXPECT_EQ(Curve({{4, 2, 1, 1}}).evaluate(-1), 2.0f);
  EXPECT_EQ(Curve({{4, 2, 1, 1}}).evaluate(10), 2.0f);
  EXPECT_EQ(Curve::constant(3).evaluate(0.7f), 3.0f);
}

TEST(Curve, LinearHelperIsAStraightLineExactAtItsKeys) {
  struct Case {
    float t0, v0, t1, v1;
  };
  // The last case gives its times backwards: the line runs from 5 at time 1 down to 1 at time 3,
  // so halfway, at time 2, it is 3.
  for (Case c :
       {Case{0, 0, 1, 1}, Case{0, 2, 4, 10}, Case{0.1f, 0.3f, 0.7f, -0.9f}, Case{3, 1, 1, 5}}) {
    Curve line = Curve::linear(c.t0, c.v0, c.t1, c.v1);
    EXPECT_EQ(line.evaluate(c.t0), c.v0);
    EXPECT_EQ(line.evaluate(c.t1), c.v1);
    for (int i = 0; i <= 20; ++i) {
      float t = c.t0 + (c.t1 - c.t0) * static_cast<float>(i) / 20;
      float want = c.v0 + (c.v1 - c.v0) * (t - c.t0) / (c.t1 - c.t0);
      EXPECT_NEAR(line.evaluate(t), want, 1e-5) << "t " << t;
    }
  }
  Curve point = Curve::linear(2, 7, 2, 9);  // no span: no slope, no division by zero
  EXPECT_FALSE(std::isnan(point.evaluate(2)));
  EXPECT_FALSE(std::isnan(point.evaluate(3)));
}

// ---- random ---------------------------------------------------------------------------------

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    uint32_t x = a.next_u32();
    ASSERT_EQ(x, b.next_u32()) << "draw " << i;
    // Two seeds may agree on a single draw, so only one difference over the whole run is asked
    // for. Once it is found, c is no longer drawn.
    differs = differs || x != c.next_u32();
  }
  EXPECT_TRUE(differs);
  a.reseed(7);
  b.reseed(7);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(Random, RangeStaysInBoundsAndCoversThem) {
  struct Case {
    int lo, hi;
  };
  Random r(9);
  // The upper bound is excluded, so {0, 1} can give only 0. INT_MIN to INT_MAX spans more values
  // than an int can count, which catches a width computed in int.
  for (Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 3}, Case{10, 17}, Case{INT_MIN, INT_MAX},
                 Case{INT_MIN, INT_MIN + 2}, Case{INT_MAX - 2, INT_MAX}, Case{-1, INT_MAX}}) {
    bool low_seen = false, high_seen = false;
    for (int i = 0; i < 4000; ++i) {
      int v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      low_seen = low_seen || v == c.lo;
      high_seen = high_seen || v == c.hi - 1;
    }
    // Widened first because hi - lo overflows int for the full range. Only narrow ranges can be
    // expected to show both ends in 4000 draws.
    if (static_cast<int64_t>(c.hi) - c.lo <= 10) {
      EXPECT_TRUE(low_seen && high_seen) << c.lo << ".." << c.hi;
    }
  }
  // An empty or reversed range gives its lower argument.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(7, 3), 7);

  int buckets[6] = {};
  for (int i = 0; i < 6000; ++i) ++buckets[r.range(0, 6)];
  // Each bucket expects 1000 draws with a standard deviation of about 29, so the limits lie some
  // five deviations out. The seed is fixed, so the result repeats.
  for (int n : buckets) {
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
  for (int i = 0; i < 10000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

}  // namespace
}  // namespace tf
