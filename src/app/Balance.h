// `tapflight balance`: plays every level over many seeds with several players and prints, per
// level and player, the finish rate, the median (and the lowest) stars and the median distance,
// and marks the rows that break the difficulty curve (curve_marks). The figures the levels are
// balanced by; the `level_curve` test runs it over the whole list of levels on fewer seeds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/LevelList.h"

namespace tf::app {

// A player of the balance table: a skill 0..1, or one of these.
constexpr double kPerfectPlayer = -1;  // the autoplayer that never misses
constexpr double kNoThrows = -2;       // a run without a single throw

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

// The difficulty curve, for every skill player (not the perfect one, not "no throws") from one
// level of the table to the next (rows in level order, as run_balance makes them):
//  - the finish rate rises by at most `max_rise` and falls by at most `max_fall` points;
//  - the median stars never rise;
//  - for the average player (skill 0.5), every level of the first group after its first level
//    (the tutorial aside) has fewer median stars than that first level;
//  - a run without throws on the tutorial never ends in a game over.
// `rate_slack` and `stars_slack` widen the bounds for a table of few seeds, whose figures
// scatter: a rise or fall may pass the bound by that many points, median stars may rise by
// that many stars.
struct CurveBounds {
  double max_rise = 10;
  double max_fall = 25;
  double rate_slack = 0;
  double stars_slack = 0;
};
constexpr double kAveragePlayer = 0.5;

struct BalanceOptions {
  std::string content_dir;
  std::vector<std::string> levels;  // empty: every level of the index's list, in progress order
  std::vector<double> players = {kPerfectPlayer, 0.8, 0.7, 0.6, 0.5, kNoThrows};
  int seeds = 20;  // runs per level and player, seeds first_seed ...
  uint64_t first_seed = 1;
  int jobs = 2;        // runs played at once
  CurveBounds bounds;  // of the curve check
};

// Plays the table; an error text (a level that does not load) leaves `rows` partial.
std::string run_balance(const BalanceOptions& opts, std::vector<BalanceRow>& rows);

struct CurveMark {
  std::size_t row;   // index into the rows
  std::string what;  // the broken bound, e.g. "finish rate rises 15 points after Level4"
};
std::vector<CurveMark> curve_marks(const std::vector<BalanceRow>& rows, const LevelList& list,
                                   const CurveBounds& bounds = {});

// The table, one line a row, a mark after the row it belongs to ("  <- what").
std::string format_balance(const std::vector<BalanceRow>& rows,
                           const std::vector<CurveMark>& marks = {});
std::string player_name(double player);

std::string parse_balance_options(const std::vector<std::string>& args, BalanceOptions& out);
// Prints the table; exit status 1 when a row is marked or a level does not load.
int run_balance_command(const BalanceOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
