// The stored choices a launch applies before the first scene: reduced motion from its own key,
// else from what the system asks for.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/options/SavedOptions.h"

namespace tf::test {
namespace {

TEST(SavedOptions, ReducedMotionFromItsKeyElseFromTheSystem) {
  struct Case {
    std::optional<int32_t> stored;
    bool system;
    bool reduced;
  };
  for (const Case& c : {Case{std::nullopt, false, false}, Case{std::nullopt, true, true},
                        Case{0, true, false}, Case{1, false, true}, Case{2, false, true}}) {
    SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("none")) +
                 ", system " + (c.system ? "reduce" : "no preference"));
    World w;
    if (c.stored) w.prefs().set_int("ReducedMotion", *c.stored);
    apply_saved_options(w, c.system);
    EXPECT_EQ(w.reduced_motion(), c.reduced);
  }
}

}  // namespace
}  // namespace tf::test
