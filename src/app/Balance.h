// `tapflight balance`: plays every level over many seeds with several players and prints, per
// level and player, the finish rate, the median (and the lowest) stars and the median distance. The
// figures the levels are balanced by; tests/game/level checks the ends of the range on fewer seeds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tf::app {

// A player of the balance table: a skill 0..1, or one of these.
constexpr double kPerfectPlayer = -1;  // the autoplayer that never misses
constexpr double kNoThrows = -2;       // a run without a single throw

struct BalanceOptions {
  std::string content_dir;
  std::vector<std::string> levels;  // empty: Level1, Level2, ... as long as the index has them
  std::vector<double> players = {kPerfectPlayer, 0.8, 0.5, kNoThrows};
  int seeds = 20;  // runs per level and player, seeds first_seed ...
  uint64_t first_seed = 1;
  int jobs = 2;  // runs played at once
};

struct BalanceRow {
  std::string level;
  double player = 0;
  int runs = 0;
  double finish_rate = 0;   // percent of runs that reached the finish
  double median_stars = 0;  // over all runs; a run that did not finish has 0
  int lowest_stars = 0;     // the fewest stars of a run
  double median_distance = 0;
  double length = 0;  // the level's finish line (its 100 percent)
};

// Plays the table; an error text (a level that does not load) leaves `rows` partial.
std::string run_balance(const BalanceOptions& opts, std::vector<BalanceRow>& rows);
std::string format_balance(const std::vector<BalanceRow>& rows);
std::string player_name(double player);

std::string parse_balance_options(const std::vector<std::string>& args, BalanceOptions& out);
int run_balance_command(const BalanceOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
