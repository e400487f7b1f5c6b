/*
 * Plays a grid of levels, players and seeds on several threads and condenses the results into a
 * table of rows. The grid is laid out in full before the first thread starts, and a worker writes
 * only to the entries it has claimed, so the results need no lock. Once the threads have joined,
 * the entries are grouped by level and player into rows. A separate pass compares rows with
 * earlier ones and yields marks that refer to rows by index, so rows must keep their order from
 * there until the table is printed.
 */
#include "app/Balance.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Autoplay.h"
#include "app/OptionReader.h"
#include "app/Options.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace tf::app {

namespace {

// Takes a copy because it sorts, which leaves the caller's order alone. An even count averages the
// middle two: 0, 1, 2, 3 gives 1.5. An empty list gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One cell of the grid: the first three fields are set before the threads start, the rest by the
// worker that claims it. run_balance fills it by position, so the field order matters.
struct Run {
  std::size_t level;
  double player;
  uint64_t seed;
  AutoplayResult result;
  float length = 0;
  std::string error;
};

}  // namespace

// The two negative markers are compared exactly, so they must be passed on unchanged. Two
// significant digits are kept, so 0.8 and 0.801 both read "skill 0.8".
std::string player_name(double player) {
  if (player == kPerfectPlayer) return "perfect";
  if (player == kNoThrows) return "no throws";
  char b[32];
  std::snprintf(b, sizeof b, "skill %.2g", player);
  return b;
}

// An error in any run returns before the first row is built.
std::string run_balance(const BalanceOptions& opts, std::vector<BalanceRow>& rows) {
  rows.clear();
  std::vector<std::string> levels = opts.levels;
  if (levels.empty()) {
    LevelList list;
    if (std::string e = read_level_list(opts.content_dir, list); !e.empty()) return e;
    levels = list.order();
  }
  std::vector<Run> runs;
  // Every level and player gets the same seeds. The default six players and 20 seeds make 120 runs
  // a level, with seeds 1 to 20 each time.
  for (std::size_t l = 0; l < levels.size(); ++l)
    for (double p : opts.players)
      for (int s = 0; s < opts.seeds; ++s) runs.push_back({l, p, opts.first_seed + s, {}, 0, {}});

  // Every job plays its share of the runs on a content and worlds of its own.
  std::atomic<std::size_t> next{0};
  // The atomic counter hands each index to exactly one worker, so fast workers simply take more
  // runs. The vector must not grow while they hold references into it.
  auto work = [&] {
    Content content(opts.content_dir, all_types());
    for (std::size_t i = next++; i < runs.size(); i = next++) {
      Run& r = runs[i];
      World world;
      attach_content(world, content);
      // Seeding comes before the load so that any draw made while loading follows from the seed
      // too.
      world.random().reseed(r.seed);
      r.error = world.load_scene_now(levels[r.level]);
      if (!r.error.empty()) continue;
      // The finish distance is looked up by name and read as a float, so the field must stay one.
      // If any step finds nothing, length stays 0 and the table shows 0% of length.
      if (Object* cam = world.find("Main Camera"))
        if (Component* sk = cam->get("SystemKilling"))
          if (const FieldInfo* f = sk->type_info()->field("MaxDistance"))
            r.length = *static_cast<const float*>(f->address(*sk));
      AutoplayOptions a;
      a.level = levels[r.level];
      a.seed = r.seed;
      a.shoot = r.player != kNoThrows;
      // Both negative markers become -1 here; only the shoot flag tells a run without throws from
      // a perfect one. The time limit stays at its default of 240 seconds of game time, and a run
      // cut off there counts as not finished.
      a.skill = r.player >= 0 ? r.player : -1;
      r.result = autoplay_world(world, a, nullptr);
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well: two jobs mean one extra thread.
  for (int j = 1; j < std::max(1, opts.jobs); ++j) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  // Searched in grid order, so with several failures the reported one does not depend on thread
  // timing.
  for (const Run& r : runs)
    if (!r.error.empty()) return r.error;
  for (std::size_t l = 0; l < levels.size(); ++l)
    for (double p : opts.players) {
      BalanceRow row;
      row.level = levels[l];
      row.player = p;
      std::vector<double> stars, dist;
      int finished = 0;
      for (const Run& r : runs) {
        // Exact comparison holds because both values are copies from the same player list. A
        // player listed twice gets two equal rows, each counting the runs of both entries.
        if (r.level != l || r.player != p) continue;
        ++row.runs;
        finished += r.result.finished;
        // An unfinished run carries -1 stars, which would drag the median below zero, so it counts
        // as 0.
        stars.push_back(r.result.finished ? r.result.stars : 0);
        dist.push_back(r.result.distance);
        row.length = r.length;
      }
      row.finish_rate = row.runs ? 100.0 * finished / row.runs : 0;
      row.median_stars = median(stars);
      row.lowest_stars =
          stars.empty() ? 0 : static_cast<int>(*std::min_element(stars.begin(), stars.end()));
      row.median_distance = median(dist);
      rows.push_back(row);
    }
  return {};
}

// Marks come out in row order, and one row can get several.
std::vector<CurveMark> curve_marks(const std::vector<BalanceRow>& rows, const LevelList& list,
                                   const CurveBounds& bounds) {
  std::vector<CurveMark> marks;
  char b[200];
  // The first level of the first group that is not the tutorial, and the rest of that group.
  std::string first;
  std::vector<std::string> rest;
  if (!list.groups.empty())
    for (const std::string& s : list.groups.front().levels) {
      if (s == list.tutorial) continue;
      if (first.empty())
        first = s;
      else
        rest.push_back(s);
    }
  auto in = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  // Stays -1 when the table has no average player on that first level, which turns the last check
  // below off.
  double first_stars = -1;
  for (const BalanceRow& r : rows)
    if (r.player == kAveragePlayer && r.level == first) first_stars = r.median_stars;

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BalanceRow& r = rows[i];
    if (r.player == kNoThrows && r.level == list.tutorial && r.finish_rate < 100) {
      std::snprintf(b, sizeof b, "a run without throws ends in a game over (%.0f%% finish)",
                    r.finish_rate);
      marks.push_back({i, b});
    }
    // The markers are negative, so only skill players go on to the curve checks.
    if (r.player < 0) continue;
    const BalanceRow* prev = nullptr;
    // Walks back to the nearest earlier row of the same player on another level. With six players
    // a level, row 6 finds row 0; row 0 finds nothing and has no step to check.
    for (std::size_t k = i; k-- > 0;)
      if (rows[k].player == r.player && rows[k].level != r.level) {
        prev = &rows[k];
        break;
      }
    if (prev) {
      const double d = r.finish_rate - prev->finish_rate;
      // With the default bound of 10, going from 60% to 75% is marked; a slack of 5 lets it pass,
      // since 15 is not above 15. The message quotes the bound without the slack.
      if (d > bounds.max_rise + bounds.rate_slack) {
        std::snprintf(b, sizeof b, "finish rate rises %.0f points after %s (at most %.0f)", d,
                      prev->level.c_str(), bounds.max_rise);
        marks.push_back({i, b});
      }
      if (-d > bounds.max_fall + bounds.rate_slack) {
        std::snprintf(b, sizeof b, "finish rate falls %.0f points after %s (at most %.0f)", -d,
                      prev->level.c_str(), bounds.max_fall);
        marks.push_back({i, b});
      }
      if (r.median_stars > prev->median_stars + bounds.stars_slack) {
        std::snprintf(b, sizeof b, "median stars rise from %.1f after %s", prev->median_stars,
                      prev->level.c_str());
        marks.push_back({i, b});
      }
    }
    // Equal medians are marked too when the slack is 0, because the later levels must be strictly
    // harder than the first.
    if (r.player == kAveragePlayer && first_stars >= 0 && in(rest, r.level) &&
        r.median_stars >= first_stars + bounds.stars_slack) {
      std::snprintf(b, sizeof b, "median stars not below the %.1f of %s", first_stars,
                    first.c_str());
      marks.push_back({i, b});
    }
  }
  return marks;
}

std::string format_balance(const std::vector<BalanceRow>& rows,
                           const std::vector<CurveMark>& marks) {
  std::string out = "level    player      runs  finish  stars (lowest)  distance  of length\n";
  char line[160];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BalanceRow& r = rows[i];
    std::snprintf(line, sizeof line, "%-8s %-10s %5d  %5.0f%%  %5.1f (%d)     %8.0f  %8.0f%%",
                  r.level.c_str(), player_name(r.player).c_str(), r.runs, r.finish_rate,
                  r.median_stars, r.lowest_stars, r.median_distance,
                  r.length > 0 ? 100.0 * r.median_distance / r.length : 0.0);
    out += line;
    std::string sep = "  <- ";
    // The first mark of a row follows an arrow, further ones a semicolon.
    for (const CurveMark& m : marks)
      if (m.row == i) {
        out += sep + m.what;
        sep = "; ";
      }
    out += "\n";
  }
  return out;
}

namespace {

// The entries of a comma-separated list; empty entries are kept (and refused by the caller).
std::vector<std::string> split_list(const std::string& text) {
  // The result has at least one entry, so callers may read the first unchecked: an empty text
  // gives one empty entry, and "a," gives "a" and an empty one.
  std::vector<std::string> out;
  for (std::size_t s = 0;;) {
    std::size_t e = std::min(text.find(',', s), text.size());
    out.push_back(text.substr(s, e - s));
    if (e == text.size()) return out;
    s = e + 1;
  }
}

}  // namespace

// Starts again from the defaults, so nothing from an earlier call survives. On an error, out may
// already hold some of the new values.
std::string parse_balance_options(const std::vector<std::string>& args, BalanceOptions& out) {
  out = BalanceOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  std::string e = r.read(args, {{"--content", true},
                                {"--seeds", true},
                                {"--first-seed", true},
                                {"--jobs", true},
                                {"--levels", true},
                                {"--players", true},
                                {"--slack", true}});
  if (!e.empty()) return e;
  if (!r.positional().empty()) return "unexpected argument '" + r.positional().front() + "'";
  if (const std::string* v = r.value("--content")) {
    if (v->empty()) return "--content needs a directory";
    out.content_dir = *v;
  }
  long long n = 0;
  if (const std::string* v = r.value("--seeds")) {
    if (e = parse_count("--seeds", *v, 100000, n); !e.empty()) return e;
    if (n < 1) return "--seeds needs at least 1";
    out.seeds = static_cast<int>(n);
  }
  if (const std::string* v = r.value("--jobs")) {
    if (e = parse_count("--jobs", *v, 64, n); !e.empty()) return e;
    if (n < 1) return "--jobs needs at least 1";
    out.jobs = static_cast<int>(n);
  }
  if (const std::string* v = r.value("--first-seed"))
    if (e = parse_u64("--first-seed", *v, out.first_seed); !e.empty()) return e;
  if (const std::string* v = r.value("--levels")) {
    out.levels = split_list(*v);
    for (const std::string& l : out.levels)
      if (l.empty()) return "--levels needs scene names separated by commas, got '" + *v + "'";
  }
  if (const std::string* v = r.value("--slack")) {
    // POINTS[,STARS]: the finish-rate slack in points, the median-stars slack in stars.
    const std::vector<std::string> parts = split_list(*v);
    double points = 0, stars = 0;
    char* end = nullptr;
    if (parts.size() > 2 || parts[0].empty())
      return "--slack needs POINTS[,STARS], got '" + *v + "'";
    points = std::strtod(parts[0].c_str(), &end);
    // A leftover character means the text was not wholly a number. The negated range test also
    // refuses NaN, which fails every comparison. Empty text would pass as 0, hence the separate
    // checks for it.
    if (*end || !(points >= 0 && points <= 100))
      return "--slack: '" + parts[0] + "' is not 0 to 100 points";
    if (parts.size() == 2) {
      stars = std::strtod(parts[1].c_str(), &end);
      if (parts[1].empty() || *end || !(stars >= 0 && stars <= 3))
        return "--slack: '" + parts[1] + "' is not 0 to 3 stars";
    }
    out.bounds.rate_slack = points;
    out.bounds.stars_slack = stars;
  }
  if (const std::string* v = r.value("--players")) {
    // The given list replaces the default players instead of adding to them.
    out.players.clear();
    for (const std::string& p : split_list(*v)) {
      double skill = 0;
      if (p == "perfect")
        out.players.push_back(kPerfectPlayer);
      else if (p == "none")
        out.players.push_back(kNoThrows);
      else if (parse_fraction("--players", p, skill).empty())
        out.players.push_back(skill);
      else
        return "--players: '" + p + "' is not perfect, none or a skill from 0 to 1";
    }
  }
  return {};
}

int run_balance_command(const BalanceOptions& opts, std::FILE* out, std::FILE* err) {
  std::vector<BalanceRow> rows;
  std::string e = run_balance(opts, rows);
  if (!e.empty()) {
    std::fprintf(err, "%s\n", e.c_str());
    return kExitContent;
  }
  LevelList list;
  read_level_list(opts.content_dir, list);  // without a list only the step bounds apply
  const std::vector<CurveMark> marks = curve_marks(rows, list, opts.bounds);
  // The table is printed even when rows are marked, and goes to out while messages go to err.
  std::fputs(format_balance(rows, marks).c_str(), out);
  if (!marks.empty()) {
    std::fprintf(err, "balance: %zu mark(s): the curve breaks its bounds\n", marks.size());
    return kExitContent;
  }
  return kExitOk;
}

}  // namespace tf::app
