// Replaying the same level with the same seed and the same presses gives the same world, byte
// for byte: no gameplay order may depend on addresses or hash-map iteration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Dump.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// Plays Level1 by itself for `seconds` of game time and returns a full dump every two seconds.
std::vector<std::string> play(double seconds, uint64_t seed) {
  TestWorld tw(game_content());
  tw.world.random().reseed(seed);
  tw.load("Level1");
  std::vector<std::string> dumps;
  app::AutoplayOptions opts;
  opts.seed = seed;
  for (double t = 2; t <= seconds; t += 2) {
    opts.max_time = t;
    app::autoplay_world(tw.world, opts, nullptr);
    dumps.push_back(app::dump_line(tw.world, {}, "Level1"));
  }
  return dumps;
}

TEST(Level1Determinism, SameSeedAndPressesGiveTheSameDumps) {
  auto a = play(20, 7);
  auto b = play(20, 7);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(a[i], b[i]) << "first difference at second " << 2 * (i + 1);
  // The run did something worth comparing: balls were thrown and targets broken.
  EXPECT_NE(a.back().find("InsProjectile"), std::string::npos);
}

}  // namespace
}  // namespace tf::test
