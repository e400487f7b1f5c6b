/*
 * Checks RecordPrefs against an in-memory slot instead of a real browser record. Each test opens a
 * store on the slot's current text, edits and commits, then often opens a second store to see what
 * was really saved. The slot also collects warnings and set-aside texts, so tests can check how
 * often each was reported.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/RecordPrefs.h"

namespace tf {
namespace {

// A record slot as the browser keeps it: the last text written, and whether writes fail.
struct Slot {
  std::optional<std::string> text;
  std::vector<std::string> aside;
  std::vector<std::string> warnings;
  // Counts attempts, including those that fail.
  int writes = 0;
  bool failing = false;

  // The callbacks capture this slot by pointer, so it must outlive the returned store and stay at
  // the same address.
  RecordPrefs open() {
    return RecordPrefs(
        text,
        [this](const std::string& t) {
          ++writes;
          // Returns before text is assigned, so a failed write leaves the previous record in
          // place.
          if (failing) return false;
          text = t;
          return true;
        },
        [this](const std::string& t) { aside.push_back(t); },
        [this](const std::string& w) { warnings.push_back(w); });
  }
};

TEST(RecordPrefs, ValuesSurviveAReopenWithOddKeysAndExtremes) {
  Slot slot;
  {
    RecordPrefs p = slot.open();
    p.set_int("Level1Distance", 412);
    // The explicit length 22 carries the key past its embedded NUL; built from the bare literal it
    // would stop after 16 characters.
    p.set_int(std::string("quote\" back\\ nul\0 tab\t", 22), INT32_MIN);
    p.set_int("\xc3\xa9t\xc3\xa9", INT32_MAX);
    p.set_int("gone", 5);
    p.delete_key("gone");
    p.commit();
  }
  RecordPrefs again = slot.open();
  EXPECT_EQ(again.get_int("Level1Distance"), 412);
  EXPECT_EQ(again.get_int(std::string("quote\" back\\ nul\0 tab\t", 22)), INT32_MIN);
  EXPECT_EQ(again.get_int("\xc3\xa9t\xc3\xa9"), INT32_MAX);
  EXPECT_FALSE(again.has_key("gone"));
  EXPECT_FALSE(again.dirty());
  EXPECT_TRUE(slot.warnings.empty());
}

// A key that is not UTF-8 cannot be written as JSON text: it stays in memory, the rest is saved.
TEST(RecordPrefs, AKeyThatIsNotUtf8IsKeptInMemoryAndTheRestSaved) {
  Slot slot;
  RecordPrefs p = slot.open();
  p.set_int("bad\xff", 1);
  p.set_int("good", 2);
  p.commit();
  // Changes a value so that the second commit has something to save; the bad key must not be
  // warned about again.
  p.set_int("good", 3);
  p.commit();
  EXPECT_EQ(p.get_int("bad\xff"), 1);
  EXPECT_EQ(slot.warnings.size(), 1u);
  RecordPrefs again = slot.open();
  EXPECT_FALSE(again.has_key("bad\xff"));
  EXPECT_EQ(again.get_int("good"), 3);
}

TEST(RecordPrefs, WritesOnlyWhatChangedOncePerCommit) {
  Slot slot;
  slot.text = "{\"SoundActive\": 1}";
  RecordPrefs p = slot.open();
  p.commit();
  p.set_int("SoundActive", 1);  // the value it holds
  p.delete_key("missing");
  p.commit();
  EXPECT_EQ(slot.writes, 0);
  p.set_int("SoundActive", 0);
  p.set_int("Graphics", 2);
  p.commit();
  p.commit();
  EXPECT_EQ(slot.writes, 1);
  EXPECT_EQ(slot.open().entries(),
            (std::vector<std::pair<std::string, int32_t>>{{"Graphics", 2}, {"SoundActive", 0}}));
}

TEST(RecordPrefs, AFailedWriteIsRetriedAndReportedOnce) {
  Slot slot;
  RecordPrefs p = slot.open();
  p.set_int("AssembleL", 3);
  slot.failing = true;
  p.commit();
  p.commit();
  // Two failed commits leave the change pending but give a single warning.
  EXPECT_TRUE(p.dirty());
  EXPECT_EQ(slot.warnings.size(), 1u);
  EXPECT_FALSE(slot.text.has_value());
  slot.failing = false;
  p.commit();
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(slot.open().get_int("AssembleL"), 3);
}

TEST(RecordPrefs, ACorruptRecordIsKeptAsideAndReplacedByAValidOne) {
  // Among the cases, 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits, and the last
  // text is one byte over the size limit.
  for (const std::string& bad : std::vector<std::string>{
           "", "{\"a\": 1", "[1, 2]", "{\"a\": 1.5}", "{\"a\": 1, \"a\": 2}", "{\"a\": 4294967296}",
           std::string(FilePrefs::kMaxFileBytes + 1, ' ')}) {
    SCOPED_TRACE(bad.substr(0, 40));
    Slot slot;
    slot.text = bad;
    RecordPrefs p = slot.open();
    EXPECT_TRUE(p.entries().empty());
    // Must stop the test on failure, because the next line indexes aside[0].
    ASSERT_EQ(slot.aside.size(), 1u);
    EXPECT_EQ(slot.aside[0], bad);
    EXPECT_EQ(slot.warnings.size(), 1u);
    // Dirty without any edit, so the commit below replaces the bad record.
    EXPECT_TRUE(p.dirty());
    p.commit();
    EXPECT_TRUE(slot.open().entries().empty());
    EXPECT_EQ(slot.aside.size(), 1u);  // the new record is valid
  }
}

}  // namespace
}  // namespace tf
