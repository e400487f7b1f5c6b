// The difficulty curve of the balance table (curve_marks) on hand-made tables, and the list of
// levels read from a content index (read_level_list) with what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/LevelList.h"
#include "engine/content/TempContent.h"

namespace tf::test {
namespace {

using app::BalanceRow;
using app::kNoThrows;
using app::kPerfectPlayer;

// A level list: "T" the tutorial and "A", "B" in group one, "C" in group two.
app::LevelList list() {
  app::LevelList l;
  // The group boundary matters to the cases below: B follows A inside group one, while C opens
  // group two and is still compared with B.
  l.groups = {{"ONE", "A", {"T", "A", "B"}}, {"TWO", "C", {"C"}}};
  l.tutorial = "T";
  return l;
}

// Rows in the order run_balance makes them: per level, one row per player. `figures` holds,
// per level, {finish rate, median stars} for skill 0.5 and 0.8.
std::vector<BalanceRow> table(const std::vector<std::vector<double>>& figures,
                              double no_throws_on_tutorial = 100) {
  // The entries of `figures` pair up with these four names by index, so a table may be shorter
  // (two entries give T and A) but must not have more than four levels.
  const char* levels[] = {"T", "A", "B", "C"};
  std::vector<BalanceRow> rows;
  for (std::size_t l = 0; l < figures.size(); ++l) {
    // The perfect player stays at 100% and 3 stars on each level, so this row never falls or rises
    // and the marks a case expects come from the other players.
    rows.push_back({levels[l], kPerfectPlayer, 4, 100, 3, 3, 0, 0});
    // The figures list skill 0.5 first (indices 0 and 1) and skill 0.8 second (2 and 3), while the
    // rows put 0.8 first. An entry {90, 3, 100, 2} thus gives 0.8 a rate of 100 with 2 stars, and
    // 0.5 a rate of 90 with 3.
    rows.push_back({levels[l], 0.8, 4, figures[l][2], figures[l][3], 0, 0, 0});
    rows.push_back({levels[l], 0.5, 4, figures[l][0], figures[l][1], 0, 0, 0});
    // The run without throws drops from 100% on the tutorial to 0 on later levels. The cases that
    // want no marks contain this drop too, so they also show that the fall bound is not applied to
    // this player.
    rows.push_back({levels[l], kNoThrows, 4, l == 0 ? no_throws_on_tutorial : 0, 0, 0, 0, 0});
  }
  return rows;
}

// A mark refers to its row by index, so the marks must be computed from the same `rows` that are
// read here.
std::vector<std::string> marks_of(const std::vector<BalanceRow>& rows) {
  std::vector<std::string> out;
  for (const app::CurveMark& m : app::curve_marks(rows, list()))
    out.push_back(rows[m.row].level + " " + app::player_name(rows[m.row].player) + ": " + m.what);
  return out;
}

TEST(BalanceCurve, MarksEachBrokenBoundAtTheLevelThatBreaksIt) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> figures;  // per level: 0.5 rate, stars; 0.8 rate, stars
    double no_throws = 100;
    std::vector<std::string> want;
  };
  // The bounds themselves still pass: in the second case 100 to 75 is a fall of 25 and 75 to 85 a
  // rise of 10, both unmarked. Changes are measured from the level before, so 70 to 85 is reported
  // at C as 15 points after B. The first-group rule compares B with A, not A with the tutorial: T
  // and A both have 3 stars in the first case and raise nothing.
  const std::vector<Case> cases = {
      {"a curve inside the bounds",
       {{100, 3, 100, 3}, {90, 3, 100, 3}, {80, 2, 100, 3}, {55, 1, 90, 2}},
       100,
       {}},
      {"exactly at the bounds: a fall of 25, a rise of 10",
       {{100, 3, 100, 3}, {75, 3, 100, 3}, {85, 2, 100, 3}, {60, 1, 75, 2}},
       100,
       {}},
      {"a rise of more than 10 points",
       {{100, 3, 100, 3}, {80, 3, 100, 3}, {70, 2, 100, 3}, {85, 1, 100, 3}},
       100,
       {"C skill 0.5: finish rate rises 15 points after B (at most 10)"}},
      {"a fall of more than 25 points, for the skilled player too",
       {{100, 3, 100, 3}, {70, 3, 100, 3}, {60, 2, 70, 3}, {50, 1, 70, 2}},
       100,
       {"A skill 0.5: finish rate falls 30 points after T (at most 25)",
        "B skill 0.8: finish rate falls 30 points after A (at most 25)"}},
      {"median stars that rise again",
       {{100, 3, 100, 3}, {90, 3, 100, 2}, {90, 2, 100, 3}, {80, 2, 100, 3}},
       100,
       {"B skill 0.8: median stars rise from 2.0 after A"}},
      {"the average player's first group: no fewer stars after its first level",
       {{100, 3, 100, 3}, {90, 2.5, 100, 3}, {85, 2.5, 100, 3}, {80, 1, 100, 3}},
       100,
       {"B skill 0.5: median stars not below the 2.5 of A"}},
      {"a tutorial that a run without throws does not finish",
       {{100, 3, 100, 3}, {90, 3, 100, 3}, {85, 2, 100, 3}, {80, 1, 100, 3}},
       95,
       {"T no throws: a run without throws ends in a game over (95% finish)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole lists are compared, so an extra mark, a missing one or another order fails the case.
    EXPECT_EQ(marks_of(table(c.figures, c.no_throws)), c.want);
  }
}

// A table of few seeds scatters: the slack lets each bound pass by its amount, no more.
TEST(BalanceCurve, SlackWidensEveryBoundByItsAmount) {
  // A fall of 35 points, a rise of 20 and median stars rising by one: each 10 points or one
  // star beyond its bound.
  const std::vector<BalanceRow> rows =
      table({{100, 3, 100, 2}, {65, 2, 100, 2}, {85, 1, 100, 3}, {85, 1, 100, 3}});
  app::CurveBounds b;
  // The three marks are skill 0.5 falling from 100 to 65 at A and rising from 65 to 85 at B, and
  // the stars of skill 0.8 rising from 2 to 3 at B.
  EXPECT_EQ(app::curve_marks(rows, list(), b).size(), 3u);
  // Slack adds to the bound: 25 + 10 admits the fall of 35, 10 + 10 the rise of 20, and a star
  // slack of 1 the rise of one star. Each lands exactly on its widened limit.
  b.rate_slack = 10;
  b.stars_slack = 1;
  EXPECT_TRUE(app::curve_marks(rows, list(), b).empty());
  // Just short of what is needed: the limits are now 34.5, 19.5 and half a star, so the same three
  // marks return.
  b.rate_slack = 9.5;
  b.stars_slack = 0.5;
  EXPECT_EQ(app::curve_marks(rows, list(), b).size(), 3u);
}

TEST(BalanceCurve, TheTableShowsTheMarksAfterTheirRows) {
  // Two levels are enough for one mark: skill 0.5 falls from 100 to 60 at A, 40 points.
  const std::vector<BalanceRow> rows = table({{100, 3, 100, 3}, {60, 3, 100, 3}});
  const std::string text = app::format_balance(rows, app::curve_marks(rows, list()));
  const std::string line =
      "A        skill 0.5      4     60%    3.0 (0)            0         0%"
      "  <- finish rate falls 40 points after T (at most 25)\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  // The first and last arrow being at the same place means there is one; the check above covers
  // the case of none, where both searches would also agree.
  EXPECT_EQ(text.find("<-"), text.rfind("<-")) << "one mark only";
}

TEST(LevelList, ReadsGroupsInOrderAndRefusesAListThatNamesNoScene) {
  // A fragment without the outer braces, so that the good index and each bad one can put their own
  // members after the same scenes.
  const std::string scenes = R"("scenes": {"T": "scenes/T.json", "A": "scenes/A.json",
                                           "C": "scenes/C.json"})";
  {
    TempContent dir({{"index.json", "{" + scenes + R"(, "tutorial": "T", "groups": [
        {"title": "ONE", "medal": "A", "levels": ["T", "A"]},
        {"title": "TWO", "medal": "C", "levels": ["C"]}]})"}});
    app::LevelList l;
    ASSERT_EQ(app::read_level_list(dir.root(), l), "");
    // order() joins the groups' levels in sequence, the tutorial included.
    EXPECT_EQ(l.order(), (std::vector<std::string>{"T", "A", "C"}));
    // Group numbers count from 0, and a level in no group gives -1.
    EXPECT_EQ(l.group_of("C"), 1);
    EXPECT_EQ(l.group_of("X"), -1);
    EXPECT_EQ(l.tutorial, "T");
    EXPECT_EQ(l.groups[1].medal, "C");
  }
  struct Bad {
    std::string rest;
    std::string error;
  };
  // A missing and an empty group list get the same message. In the fourth index the pointer counts
  // from 0, so /groups/1/levels/1 is "Gone"; the repeated "A" before it is not what gets reported.
  // In the last one T is a known scene, but that is not enough for a tutorial: it must also be in
  // a group.
  const std::vector<Bad> bad = {
      {"", "index.json: /groups: expected the level groups"},
      {R"(, "groups": [])", "index.json: /groups: expected the level groups"},
      {R"(, "groups": [{"title": "ONE"}])", "index.json: /groups/0/levels: expected"},
      {R"(, "groups": [{"levels": ["A"]}, {"levels": ["A", "Gone"]}])",
       "index.json: /groups/1/levels/1: names no scene of the index"},
      {R"(, "groups": [{"levels": ["A"]}], "tutorial": "T")",
       "index.json: /tutorial: expected a level of the groups"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.rest);
    TempContent dir({{"index.json", "{" + scenes + b.rest + "}"}});
    app::LevelList l;
    const std::string e = app::read_level_list(dir.root(), l);
    // Only the start of the message is compared, so the wording after it may change freely.
    EXPECT_EQ(e.rfind(b.error, 0), 0u) << e;
  }
}

}  // namespace
}  // namespace tf::test
