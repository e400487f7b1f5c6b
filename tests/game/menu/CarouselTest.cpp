// The carousel, its medal and the position marker through the frame loop on the menu
// fixture: pages 0, 1, 2 with medal keys "L0Stars", "Non", "L4Stars"; the marker's x by page
// is -100, 0, 100.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "game/menu/Base.h"
#include "game/menu/BasisWay.h"
#include "game/menu/MenuTestSupport.h"

namespace tf::test {
namespace {

// A path's place in the array is the star count it stands for, so the tests index it with the
// stored number: "L0Stars" at 3 means kMedal[3].
const char* kMedal[] = {"sprites/run/stars0.png", "sprites/run/stars1.png",
                        "sprites/run/stars2.png", "sprites/run/stars3.png"};

// The start page is written into the Base on "Canvas Menu" before the first frame runs, so the
// whole fixture starts up from that page. Tests that begin on page 1 or 2 need no earlier press,
// which would leave sounds and half-run fades behind.
struct Carousel : MenuFixture {
  explicit Carousel(const std::map<std::string, int>& prefs = {}, int start_page = 0)
      : MenuFixture(prefs) {
    comp<Base>("Canvas Menu").AssembleInt = start_page;
    world().run_frames(1, 0.02);
  }
  Base& central() { return comp<Base>("Canvas Menu"); }
  Base& button(const char* name) { return comp<Base>(name); }
  std::string clip_of(int page) { return comp<Animation>("Page" + std::to_string(page)).current(); }
  Image& medal() { return image("Medal"); }
  Image& marker() { return image("Marker"); }
  // Each button keeps its own swap state: 1 while the old medal fades out, 2 while the new one
  // fades in, -1 while the medal is being hidden and 0 when idle.
  int medal_state(const char* b) { return field_of<int32_t>(button(b), "ThisMedReset"); }
  // One paging press, then frames until its second step has run (0.333 s: 17 steps).
  void page(const char* b) {
    tap(t, b);
    // On return the central index has stepped and the medal state is set, but no fade step has run
    // yet, so callers can count medal steps from one.
    world().run_steps(17);
  }
};

// Both rounds load the same scene apart from the object's name, so the name alone decides the
// painting. ThisMed is 2 in both, but under "Canvas Menu" the medal keeps the sprite it was loaded
// with.
TEST(CarouselStart, EveryBaseReadsPageZerosMedalButCanvasMenuDoesNotPaintIt) {
  for (const char* name : {"Canvas Menu", "Carousel"}) {
    SCOPED_TRACE(name);
    TestWorld t;
    // The key is stored before the scene loads, so the Base finds it when it starts.
    t.world.prefs().set_int("K", 2);
    t.load_text(std::string(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"id": "med", "name": "Medal", "components": [{"type": "RectTransform"},
          {"type": "Image", "sprite": "sprites/dot.png"}]}]},
      {"name": ")") +
                name + R"(", "components": [{"type": "Base", "StarsRe": ["K", "Non"], "Med": "med",
        "MedSprites": ["sprites/run/stars0.png", "sprites/run/stars1.png",
                       "sprites/run/stars2.png", "sprites/run/stars3.png"]}]}]})");
    t.world.run_frames(1, 0.02);
    EXPECT_EQ(field_of<int32_t>(*t.obj(name).get<Base>(), "ThisMed"), 2);
    EXPECT_EQ(t.obj("Medal").get<Image>()->sprite.path,
              std::string(name) == "Canvas Menu" ? "sprites/dot.png" : kMedal[2]);
  }
}

// A missing key counts as zero stars. The second fixture, with 3 stored, shows that the sprite
// follows the store and is not just what the scene began with.
TEST(CarouselStart, UnplayedFirstPageShowsMedalZero) {
  Carousel c;
  EXPECT_EQ(c.medal().sprite.path, kMedal[0]);
  Carousel d({{"L0Stars", 3}});
  EXPECT_EQ(d.medal().sprite.path, kMedal[3]);
}

struct PagingCase {
  const char* button;
  // Pages form a ring of three: Next from 2 arrives at 0, and Prev from 0 arrives at 2.
  int from, to;
  const char* leave_clip;   // played on the leaving page
  const char* arrive_clip;  // played on the arriving page
  const char* sound;
};

class PagingTest : public ::testing::TestWithParam<PagingCase> {};

// The button's own index moves with the press, while the central one waits for the second step. In
// between the two disagree, and NoLooper stays false to hold the button locked.
TEST_P(PagingTest, PressSlidesAtOnceAndStepsTheCentralIndexAfterAThirdOfASecond) {
  const PagingCase& p = GetParam();
  Carousel c({}, p.from);
  tap(c.t, p.button);
  // At once: both clips, the sound, the marker sent to the arriving page, the button locked.
  EXPECT_EQ(c.clip_of(p.from), p.leave_clip);
  EXPECT_EQ(c.clip_of(p.to), p.arrive_clip);
  EXPECT_EQ(c.sounds(std::string("Canvas Menu/") + p.button + ": " + p.sound + " once"), 1);
  // Counting every "once" sound as well shows that the press played nothing besides the button's
  // own.
  EXPECT_EQ(c.sounds("once"), 1);
  BasisWay& way = c.comp<BasisWay>("Marker");
  EXPECT_EQ(way.GoInNew, static_cast<float>(p.to));
  EXPECT_EQ(way.Process, 1);
  EXPECT_EQ(c.button(p.button).AssembleInt, p.to);
  EXPECT_FALSE(field_of<bool>(c.button(p.button), "NoLooper"));

  // 16 steps of 0.02 s are short of 0.333 s: the central index still names the leaving page.
  c.world().run_steps(16);
  EXPECT_EQ(c.central().AssembleInt, p.from);
  EXPECT_FALSE(field_of<bool>(c.button(p.button), "NoLooper"));
  c.world().run_steps(1);
  EXPECT_EQ(c.central().AssembleInt, p.to);
  EXPECT_TRUE(field_of<bool>(c.button(p.button), "NoLooper"));
  // Page 1 has the key "Non", so arriving there hides the medal (-1); the other pages have a real
  // key and start a swap (1).
  EXPECT_EQ(c.medal_state(p.button), p.to == 1 ? -1 : 1);
  EXPECT_TRUE(c.t.errors.empty()) << c.t.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Ring, PagingTest,
    ::testing::Values(
        PagingCase{"Next", 0, 1, "leave_fwd", "arrive_fwd", "sounds/screens/click.wav"},
        PagingCase{"Next", 2, 0, "leave_fwd", "arrive_fwd", "sounds/screens/click.wav"},
        PagingCase{"Prev", 0, 2, "leave_back", "arrive_back", "sounds/beep.wav"},
        PagingCase{"Prev", 2, 1, "leave_back", "arrive_back", "sounds/beep.wav"}));

// The 10 steps before the pause and the 6 after it make 0.32 s, still short of 0.333 s; the next
// one reaches 0.34 s. The 100 paused frames would have covered the wait six times over if they
// counted.
TEST(Paging, TheWaitCountsGameTimeAndStandsStillWhilePaused) {
  Carousel c;
  tap(c.t, "Next");
  c.world().run_steps(10);
  c.world().set_time_scale(0);
  c.world().run_frames(100, 0.02);
  EXPECT_EQ(c.central().AssembleInt, 0);
  c.world().set_time_scale(1);
  c.world().run_steps(6);
  EXPECT_EQ(c.central().AssembleInt, 0);
  c.world().run_steps(1);
  EXPECT_EQ(c.central().AssembleInt, 1);
}

TEST(Paging, SinglePageStaysOnPageZeroBothWays) {
  Carousel c;
  // Each Base has its own Rooms list, so all three are cut to one page.
  for (const char* b : {"Canvas Menu", "Next", "Prev"}) c.button(b).Rooms.items().resize(1);
  for (const char* b : {"Next", "Prev"}) {
    SCOPED_TRACE(b);
    c.page(b);
    EXPECT_EQ(c.central().AssembleInt, 0);
    // Page 0 is both the leaving and the arriving page here, and the arriving clip must be the one
    // left current.
    EXPECT_EQ(c.clip_of(0), std::string(b) == "Next" ? "arrive_fwd" : "arrive_back");
    // The marker fades out and in even when its target is unchanged, and 17 steps leave it partway
    // through. Without this wait the alpha gate would refuse the Prev press.
    c.world().run_steps(20);  // marker back at full alpha
  }
}

struct GateCase {
  float marker_alpha;
  bool busy;  // the button's previous paging has not reached its second step
  bool taken;
};

class PressGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(PressGateTest, PressNeedsTheMarkerAboveNineTenthsAndTheButtonReady) {
  const GateCase& g = GetParam();
  Carousel c;
  // Five steps are 0.1 s into the wait, so the button is still locked at the second press.
  if (g.busy) {
    tap(c.t, "Next");
    c.world().run_steps(5);
  }
  int sounds = c.sounds("once");
  int index = c.button("Next").AssembleInt;
  // Set after the first paging, so in the busy case the marker is fully opaque and only the lock
  // can refuse the press.
  c.marker().set_alpha(g.marker_alpha);
  tap(c.t, "Next");
  EXPECT_EQ(c.sounds("once") - sounds, g.taken ? 1 : 0);
  EXPECT_EQ(c.button("Next").AssembleInt, g.taken ? index + 1 : index);
  if (!g.taken) {
    // 0.8 s is long enough for a wrongly accepted second paging to reach the central index too.
    c.world().run_steps(40);
    EXPECT_EQ(c.central().AssembleInt, g.busy ? 1 : 0);  // only the first paging counted
  }
}

// The limit itself is refused: 0.9 fails and 0.91 passes.
INSTANTIATE_TEST_SUITE_P(Gate, PressGateTest,
                         ::testing::Values(GateCase{1, false, true}, GateCase{0.91f, false, true},
                                           GateCase{0.9f, false, false},
                                           GateCase{0.2f, false, false}, GateCase{1, true, false}));

// Alpha moves by 0.1 a step: 0.7 after step 3, 0 after step 10, then 0.1 in step 11 together with
// the new sprite, and 1 after step 20. The state returns to 0 one step later.
TEST(Medal, SwapFadesOutInTenStepsSwapsInTheEleventhAndIdlesInTheTwentyFirst) {
  Carousel c({{"L0Stars", 1}, {"L4Stars", 3}});
  ASSERT_EQ(c.medal().sprite.path, kMedal[1]);
  c.page("Prev");  // to page 2
  ASSERT_EQ(c.medal_state("Prev"), 1);
  for (int step = 1; step <= 21; ++step) {
    c.world().run_steps(1);
    SCOPED_TRACE(step);
    Image& m = c.medal();
    if (step <= 10) {
      EXPECT_EQ(m.sprite.path, kMedal[1]);
      EXPECT_NEAR(m.alpha(), 1 - 0.1f * step, 1e-4f);
      EXPECT_NEAR(m.fill_amount(), std::max(0.0f, 1 - 0.1f * step), 1e-4f);
      EXPECT_EQ(c.medal_state("Prev"), 1);
    } else if (step <= 20) {
      EXPECT_EQ(m.sprite.path, kMedal[3]);
      EXPECT_NEAR(m.alpha(), 0.1f * (step - 10), 1e-4f);
      EXPECT_EQ(c.medal_state("Prev"), 2);
    } else {
      EXPECT_EQ(c.medal_state("Prev"), 0);
      EXPECT_NEAR(m.alpha(), 1, 1e-4f);
      EXPECT_NEAR(m.fill_amount(), 1, 1e-4f);
    }
  }
  EXPECT_EQ(c.medal_state("Next"), 0);  // the other button's state is its own
}

// Hiding takes the same ten steps of fading, and the eleventh sets the state to idle without
// touching the sprite. The next swap therefore starts from a transparent medal and skips the
// fade-out.
TEST(Medal, NonPageHidesTheMedalAndTheNextKeyedPageSwapsAtOnce) {
  Carousel c({{"L4Stars", 2}});
  c.page("Next");  // to page 1, keyed "Non"
  ASSERT_EQ(c.medal_state("Next"), -1);
  c.world().run_steps(10);
  EXPECT_EQ(c.medal_state("Next"), -1);
  c.world().run_steps(1);
  EXPECT_EQ(c.medal_state("Next"), 0);
  EXPECT_LE(c.medal().alpha(), 0);
  EXPECT_EQ(c.medal().sprite.path, kMedal[0]);  // hidden, not swapped
  c.world().run_steps(20);
  EXPECT_LE(c.medal().alpha(), 0);  // stays hidden

  c.page("Next");  // to page 2
  ASSERT_EQ(c.medal_state("Next"), 1);
  c.world().run_steps(1);  // nothing left to fade out: swap and first fade-in step
  EXPECT_EQ(c.medal().sprite.path, kMedal[2]);
  EXPECT_EQ(c.medal_state("Next"), 2);
  EXPECT_GT(c.medal().alpha(), 0);
}

struct MarkerCase {
  float go_in_new;
  float x;
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

// Drives the marker directly, without a paging press. The target is set first, then ResetPosition
// starts the fade; x jumps in step 11, once the ten fade-out steps are done.
TEST_P(MarkerTest, MovesOnlyWhenFullyTransparentKeepingYAndZ) {
  Carousel c;
  Object& o = c.t.obj("Marker");
  RectTransform& r = *o.get<RectTransform>();
  BasisWay& way = c.comp<BasisWay>("Marker");
  way.GoInNew = GetParam().go_in_new;
  way.ResetPosition();
  for (int step = 1; step <= 21; ++step) {
    c.world().run_steps(1);
    SCOPED_TRACE(step);
    EXPECT_EQ(r.position.x, step <= 10 ? -100 : GetParam().x);
    EXPECT_EQ(r.position.y, -850);
    EXPECT_EQ(way.Process, step <= 10 ? 1 : step <= 20 ? 2 : 0);
  }
  EXPECT_NEAR(c.marker().alpha(), 1, 1e-4f);
}

// A fractional target is cut down to its page, not rounded: 1.7 gives page 1 at x 0, where
// rounding would give 100. Target 0 runs the full fade and ends where it began.
INSTANTIATE_TEST_SUITE_P(Targets, MarkerTest,
                         ::testing::Values(MarkerCase{2, 100}, MarkerCase{1.7f, 0},
                                           MarkerCase{0, -100}));

TEST(Marker, PagingPressSendsItToTheArrivingPage) {
  Carousel c({}, 1);
  tap(c.t, "Next");
  // Eleven steps are enough for the marker to jump, six before the central index changes, so the
  // marker takes its target from the press itself.
  c.world().run_steps(11);
  EXPECT_EQ(c.t.obj("Marker").get<RectTransform>()->position.x, 100);
}

}  // namespace
}  // namespace tf::test
