// The autoplayer's result line: the stars it reports are a rating (0..3), also when the run is
// cut short between the finish line and the result table's rating (the window's --frames can
// stop it there), and the same rating the table then gives.
#include <gtest/gtest.h>

#include <string>

#include "app/Autoplay.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

namespace tf::test {
namespace {

TEST(AutoplayResult, ARunCutAtTheFinishLineIsRatedAsTheTableRatesIt) {
  app::AutoplayOptions opts;
  opts.level = "Level1";
  opts.content_dir = TF_CONTENT_DIR;
  Content content(opts.content_dir, all_types());
  World world;
  std::string label;
  ASSERT_EQ(app::start_autoplay(world, content, opts, label, nullptr, stderr), "");
  app::AutoPlayer player(world, opts, nullptr);
  app::AutoplayResult at_line;
  bool done = false;
  while (!done && world.game_time() < opts.max_time) {
    player.before_frame();
    world.frame(opts.frame_dt);
    done = player.after_frame();
    at_line = player.result();
    if (at_line.finished) break;
  }
  ASSERT_TRUE(at_line.finished);
  ASSERT_FALSE(done);  // cut before the table has rated the run
  EXPECT_GE(at_line.stars, 0);
  EXPECT_LE(at_line.stars, 3);

  while (!done && world.game_time() < opts.max_time) {
    player.before_frame();
    world.frame(opts.frame_dt);
    done = player.after_frame();
  }
  ASSERT_TRUE(done);
  const app::AutoplayResult rated = player.result();
  EXPECT_EQ(rated.stars, at_line.stars);
  EXPECT_EQ(rated.stars, rated.star_hits);  // Hits holds the table's rating now
}

}  // namespace
}  // namespace tf::test
