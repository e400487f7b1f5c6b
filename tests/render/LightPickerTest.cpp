// The choice of the point lights a frame is lit by: the nearest for their range that can be
// seen, at most the quality's number, fading out near the cut instead of popping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LightPicker.h"

namespace tf::render {
namespace {

LightSource point(Vec3 at, float range = 5) {
  LightSource s;
  s.center = at;
  s.axis = {0, 0, 1};
  s.color = {1, 1, 1, 1};
  s.range = range;
  return s;
}

auto all = [](const LightSource&, float) { return true; };

TEST(LightPicker, TakesTheNearestUpToTheCapFadingTheLastBeforeTheCut) {
  LightPicker picker;
  // Added far to near: the order of adding must not matter. All reach 5: relative distances
  // 0.2, 0.4, 2, 2.2, 4 and 6.
  for (float z : {30.0f, 20.0f, 11.0f, 10.0f, 2.0f, 1.0f}) picker.add(point({0, 0, z}));
  struct Case {
    std::size_t max;
    std::vector<float> z;       // the picked lights' z, nearest first
    std::vector<float> weight;  // their weights
  };
  const Case cases[] = {
      {0, {}, {}},
      {2, {1, 2}, {1, 1}},                               // the next one (10) is far: no fade
      {3, {1, 2, 10}, {1, 1, 0.2f / 0.3f}},              // 10 is 0.2 short of the cut: faded
      {4, {1, 2, 10, 11}, {1, 1, 1, 1}},                 // 20 is far beyond: nothing fades
      {10, {1, 2, 10, 11, 20, 30}, {1, 1, 1, 1, 1, 1}},  // fewer than the cap: all, unfaded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    std::vector<PickedLight> got = picker.pick({0, 0, 0}, c.max, all);
    ASSERT_EQ(got.size(), c.z.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].source.center.z, c.z[i]);
      EXPECT_NEAR(got[i].weight, c.weight[i], 1e-5f);
    }
  }
}

TEST(LightPicker, ALightAtTheCutIsLeftOutRatherThanDrawnAtNoStrength) {
  LightPicker picker;
  picker.add(point({0, 0, 5}));
  picker.add(point({0, 0, -5}));  // as near as the first: it is the cut
  std::vector<PickedLight> got = picker.pick({0, 0, 0}, 1, all);
  EXPECT_TRUE(got.empty());
}

TEST(LightPicker, LinesCountFromTheirNearestPointForTheirRangeAndTheCallerFiltersWhatIsSeen) {
  LightPicker picker;
  LightSource strip = point({3, 0, 30}, 2);
  strip.half_length = 30;  // from z 0 to 60, 3 to the side of the eye
  strip.axis = {0, 0, 2};  // not unit: made unit
  picker.add(strip);
  picker.add(point({0, 0, 4}, 6));  // 6 away, reaching 6: before the strip, 3 away reaching 2
  picker.add(point({0, 0, 6}, 1));  // nearer than both, but out of the "view"
  std::vector<PickedLight> got = picker.pick({0, 0, 10}, 2, [](const LightSource& s, float reach) {
    return s.center.z + reach > 8;  // a "view" that sees nothing before z = 8
  });
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[0].source.center.z, 4);
  EXPECT_FLOAT_EQ(got[1].source.half_length, 30);
  EXPECT_FLOAT_EQ(got[1].source.axis.z, 1);
  EXPECT_FLOAT_EQ(LightPicker::distance(got[1].source, {0, 0, 10}), 3);
  EXPECT_FLOAT_EQ(LightPicker::distance(got[1].source, {3, 0, 64}), 4);  // beyond its end
}

TEST(LightPicker, LightsThatCannotLightAnythingAreNotCandidates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  LightPicker picker;
  LightSource dark = point({0, 0, 1});
  dark.color = {0, 0, 0, 1};
  LightSource no_reach = point({0, 0, 1}, 0);
  LightSource bad_reach = point({0, 0, 1}, nan);
  LightSource bad_length = point({0, 0, 1});
  bad_length.half_length = nan;  // kept, as a point
  for (const LightSource& s : {dark, no_reach, bad_reach, bad_length}) picker.add(s);
  ASSERT_EQ(picker.candidates(), 1u);
  std::vector<PickedLight> got = picker.pick({0, 0, 0}, 4, all);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].source.half_length, 0);
}

}  // namespace
}  // namespace tf::render
