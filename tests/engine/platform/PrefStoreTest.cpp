/*
 * Tests of the preference stores, from the plain get, set and delete operations up to writers
 * killed in mid-save. The typed tests run against both the in-memory and the file store, and the
 * rest drive the file store through a scratch directory that each test or case gets afresh. Most
 * follow one path: prepare bytes or a node on disk, open a store with a warning collector, change
 * values, commit or let the destructor commit, then read the file back with decode_prefs. That
 * read avoids a second store, which would meet the lock of the first. Scratch directories and
 * collectors are declared ahead of the stores that use them, because a closing store still writes
 * and warns.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/PrefStore.h"

// POSIX leaves the declaration of environ to the program. posix_spawn needs it to hand the helper
// the environment of this process.
extern char** environ;

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int32_t>>;

namespace {

// A fresh directory, removed with its contents at scope exit.
class ScratchDir {
 public:
  // A failure throws before the object exists, so the destructor does not run and has no directory
  // to remove.
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "prefstore-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer, and
    // the string must be read again afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~ScratchDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the directory at its own scope exit while the other object still used it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails instead of crashing.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are in the file before a test opens a store on it.
void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Collects warnings instead of printing them.
struct Warnings {
  std::vector<std::string> lines;
  // The returned function holds a pointer to this object, so the collector must outlive the store
  // it is given to, including the commit in that store's destructor.
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// ---------------------------------------------------------------------------
// The five operations, for every Prefs implementation.

template <typename T>
struct Store;

// The primary template is declared without a body, so adding a type to Implementations without a
// specialization here fails to compile.
template <>
struct Store<tf::MemoryPrefs> {
  std::unique_ptr<tf::Prefs> make() { return std::make_unique<tf::MemoryPrefs>(); }
};

template <>
struct Store<tf::FilePrefs> {
  // Kept as a member so that the directory exists for as long as the store made from it.
  ScratchDir dir;
  std::unique_ptr<tf::Prefs> make() {
    return std::make_unique<tf::FilePrefs>(dir.file("prefs.json"));
  }
};

// Fixture for the typed tests. They work through the tf::Prefs interface and so hold both stores
// to the same behaviour.
template <typename T>
class PrefsOperations : public ::testing::Test {
 protected:
  // Must stay ahead of prefs_: members are initialized in declaration order and prefs_ calls
  // make() on this one. Destruction runs in reverse, so a FilePrefs makes its last commit while
  // its directory is still there.
  Store<T> store_;
  std::unique_ptr<tf::Prefs> prefs_ = store_.make();
};

using Implementations = ::testing::Types<tf::MemoryPrefs, tf::FilePrefs>;
// Runs each TYPED_TEST below once per type: five tests on two stores give ten runs.
TYPED_TEST_SUITE(PrefsOperations, Implementations);

TYPED_TEST(PrefsOperations, MissingKeyReadsZeroOrFallback) {
  // The explicit this-> is needed because the base class depends on the template parameter, so a
  // bare prefs_ would not be looked up there.
  tf::Prefs& p = *this->prefs_;
  EXPECT_FALSE(p.has_key("SoundActive"));
  EXPECT_EQ(p.get_int("SoundActive"), 0);
  EXPECT_EQ(p.get_int("SoundActive", 7), 7);
  EXPECT_TRUE(p.entries().empty());
}

TYPED_TEST(PrefsOperations, SetOverwriteAndStoredZeroBeatsFallback) {
  tf::Prefs& p = *this->prefs_;
  p.set_int("AssembleL", 2);
  EXPECT_TRUE(p.has_key("AssembleL"));
  EXPECT_EQ(p.get_int("AssembleL"), 2);
  EXPECT_EQ(p.get_int("AssembleL", 99), 2);
  p.set_int("AssembleL", -5);
  EXPECT_EQ(p.get_int("AssembleL"), -5);
  p.set_int("Zero", 0);
  EXPECT_TRUE(p.has_key("Zero"));
  // With 42 as the fallback, a result of 0 shows that the store tells a stored zero from a missing
  // key.
  EXPECT_EQ(p.get_int("Zero", 42), 0);
  EXPECT_FALSE(p.has_key("assemblel")) << "keys are case-sensitive";
}

TYPED_TEST(PrefsOperations, DeleteRemovesKeyAndFallbackAppliesAgain) {
  tf::Prefs& p = *this->prefs_;
  p.set_int("a", 1);
  p.set_int("b", 2);
  p.delete_key("a");
  EXPECT_FALSE(p.has_key("a"));
  EXPECT_EQ(p.get_int("a"), 0);
  EXPECT_EQ(p.get_int("a", 13), 13);
  EXPECT_EQ(p.get_int("b"), 2);
  p.delete_key("never-set");  // no effect, no error
  // The failed delete must also leave no trace, such as an entry of value 0 for the key it named.
  EXPECT_EQ(p.entries(), (Entries{{"b", 2}}));
  p.set_int("a", 3);  // re-adding after delete works
  EXPECT_EQ(p.get_int("a"), 3);
}

TYPED_TEST(PrefsOperations, EntriesAreSortedByteWise) {
  tf::Prefs& p = *this->prefs_;
  p.set_int("b", 2);
  // The first byte is 0xC3, or 195. Compared as a signed char it would be negative and sort ahead
  // of the letters.
  p.set_int("\xc3\xa9", 5);  // bytes >= 0x80 sort after ASCII
  p.set_int("B", 1);
  p.set_int("", 0);
  p.set_int("ab", 3);
  // The empty key is a prefix of all others and comes first; then the first bytes decide: B is
  // 0x42, a is 0x61, b is 0x62 and the last key begins with 0xC3.
  EXPECT_EQ(p.entries(), (Entries{{"", 0}, {"B", 1}, {"ab", 3}, {"b", 2}, {"\xc3\xa9", 5}}));
}

TYPED_TEST(PrefsOperations, ListenerHearsEveryWriteAndDelete) {
  tf::Prefs& p = *this->prefs_;
  std::vector<std::string> heard;
  // An empty optional stands for a deletion, so a write of 0 and a delete stay distinguishable to
  // the listener.
  p.set_listener([&](const std::string& key, std::optional<int32_t> value) {
    heard.push_back(key + (value ? "=" + std::to_string(*value) : " deleted"));
  });
  p.set_int("a", 1);
  p.set_int("a", 1);  // unchanged: still a write the game asked for
  p.delete_key("a");
  p.delete_key("missing");
  // Four calls give four notices in call order; neither the unchanged write nor the delete of an
  // absent key is filtered out.
  EXPECT_EQ(heard, (std::vector<std::string>{"a=1", "a=1", "a deleted", "missing deleted"}));
}

// ---------------------------------------------------------------------------
// FilePrefs persistence.

class FilePrefsTest : public ::testing::Test {
 protected:
  // The order of these members matters: path_ is built from dir_, and both are in place before a
  // test body opens its store.
  ScratchDir dir_;
  std::string path_ = dir_.file("prefs.json");
  Warnings warnings_;

  // What the file at path_ holds, read without opening a store (a store would meet the
  // lock of the one under test). Fails the test when the file is not a valid store.
  Entries reload() {
    // A missing file and a file holding no entries both come back empty, so a test that cares
    // about the difference checks fs::exists itself.
    if (!fs::exists(path_)) return {};
    std::map<std::string, int32_t> values;
    // decode_prefs returns an error text, empty on success, and fills the map. The map orders its
    // keys, so the result can be compared with a sorted list.
    std::string error = tf::decode_prefs(read_bytes(path_), values);
    EXPECT_EQ(error, "");
    return {values.begin(), values.end()};
  }
};

TEST_F(FilePrefsTest, WritesDocumentedFormat) {
  {
    tf::FilePrefs p(path_);
    p.set_int("SoundActive", 1);
    p.set_int("AssembleL", 2);
    p.commit();
  }
  // The comparison is exact: keys sorted although they were set in the other order, two spaces of
  // indentation, no comma after the last entry and a final newline.
  EXPECT_EQ(read_bytes(path_), "{\n  \"AssembleL\": 2,\n  \"SoundActive\": 1\n}\n");
}

TEST_F(FilePrefsTest, RoundTripsOddKeysAndExtremeValues) {
  // Keys that need escaping or could confuse a parser, paired with the limits of int32_t. The key
  // with a NUL carries its length, 3 + 1 + 3 = 7, because a plain literal would end at the NUL.
  // One literal is split before "de" because those letters are hex digits and would be read as
  // part of the preceding \xb6.
  const Entries written = {
      {"", 1},
      {"quote\"inside", INT32_MIN},
      {"back\\slash\\", INT32_MAX},
      {"tab\tnew\nline\rcr", -1},
      {std::string("nul\0mid", 7), 0},
      {"\x01\x1f\x7f\b\f", 123456789},
      {"\xc3\xbcnic\xc3\xb6"
       "de \xe2\x9c\x88 \xf0\x9f\x9b\xa9",
       -2147483647},
      {"{\"a\": 1}", 5},
      {" padded , : ", 6},
      {"slash/\\u0041", 7},  // a literal backslash-u must not be decoded
      {std::string(5000, 'x'), 8},
  };
  {
    tf::FilePrefs p(path_, warnings_.sink());
    for (const auto& [k, v] : written) p.set_int(k, v);
    p.commit();
  }
  // No warning here shows that all of these keys, control characters included, are accepted as
  // UTF-8.
  EXPECT_TRUE(warnings_.lines.empty());
  // The list above is in no particular order, while reload() returns keys sorted by bytes.
  Entries expected = written;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reload(), expected);
}

TEST_F(FilePrefsTest, ReadsValidHandWrittenVariants) {
  struct Case {
    const char* text;
    Entries expected;
  };
  // Layouts the store would not write itself but must accept: other spacing, CRLF, unsorted keys,
  // -0 read as 0 and all escapes. The pair d83d dee9 combines as 0x10000 + 0x3D * 0x400 + 0x2E9 =
  // 0x1F6E9, which is F0 9F 9B A9 in UTF-8.
  const Case cases[] = {
      {"{}", {}},
      {" \r\n\t{ \t}\r\n\r\n", {}},
      {"{\"a\":1,\"b\":-2}", {{"a", 1}, {"b", -2}}},
      {"{\r\n\t\"b\" :\t-0 ,\r\n\"a\"\n:\n2147483647\r\n}", {{"a", INT32_MAX}, {"b", 0}}},
      {"{\"z\": 1, \"a\": 2}", {{"a", 2}, {"z", 1}}},  // unsorted input is fine
      {"{\"\\u0041\\u00e9\\u2708\": 1}", {{"A\xc3\xa9\xe2\x9c\x88", 1}}},
      {"{\"\\ud83d\\udee9\": 1}", {{"\xf0\x9f\x9b\xa9", 1}}},  // surrogate pair
      {"{\"\\/\\\"\\\\\\b\\f\\n\\r\\t\\u0000\": 1}", {{std::string("/\"\\\b\f\n\r\t\0", 9), 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_bytes(path_, c.text);
    EXPECT_EQ(reload(), c.expected);
  }
}

TEST_F(FilePrefsTest, ChangesReachDiskOnlyOnCommitAndDestruction) {
  {
    tf::FilePrefs p(path_);
    p.set_int("a", 1);
    // set_int changes memory alone; the file first appears with the commit.
    EXPECT_FALSE(fs::exists(path_));
    p.commit();
    EXPECT_EQ(reload(), (Entries{{"a", 1}}));
    p.set_int("a", 2);
    p.set_int("b", 3);
    p.delete_key("a");
    // Three more changes are pending, yet the file still shows the state of the last commit.
    EXPECT_EQ(reload(), (Entries{{"a", 1}}));
  }  // destructor commits
  // The destructor wrote the final state: a was set to 2 and then deleted, b was added.
  EXPECT_EQ(reload(), (Entries{{"b", 3}}));
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(FilePrefsTest, CommitWritesNothingUnlessSomethingChanged) {
  tf::FilePrefs p(path_);
  p.set_int("a", 1);
  p.commit();
  EXPECT_FALSE(p.dirty());
  // If a clean commit wrote anything, the deleted file would reappear.
  fs::remove(path_);
  p.commit();
  // The comparison is with the value in memory, not with the file, so this stays clean even though
  // the file has been deleted.
  p.set_int("a", 1);  // same value
  p.delete_key("missing");
  EXPECT_FALSE(p.dirty());
  p.commit();
  EXPECT_FALSE(fs::exists(path_));

  // A real change makes the store dirty again, and the next commit recreates the file with the
  // full contents.
  p.set_int("a", 2);
  EXPECT_TRUE(p.dirty());
  p.commit();
  EXPECT_EQ(reload(), (Entries{{"a", 2}}));
}

TEST_F(FilePrefsTest, LoadedValuesAreCleanUntilChanged) {
  write_bytes(path_, "{\"a\": 1}");
  tf::FilePrefs p(path_);
  EXPECT_FALSE(p.dirty());
  // Writing back the value that was loaded is not a change, so it would not cause a save.
  p.set_int("a", 1);
  EXPECT_FALSE(p.dirty());
  p.delete_key("a");
  EXPECT_TRUE(p.dirty());
}

TEST_F(FilePrefsTest, CreatesMissingParentDirectories) {
  const std::string nested = dir_.file("a/b/c/prefs.json");
  {
    tf::FilePrefs p(nested, warnings_.sink());
    p.set_int("k", 4);
    p.commit();
    EXPECT_FALSE(p.dirty());
  }
  EXPECT_TRUE(warnings_.lines.empty());
  // Opened after the first store's scope has ended, so it reads what was really written and not
  // what the first one had in memory.
  tf::FilePrefs again(nested);
  EXPECT_EQ(again.get_int("k"), 4);
}

TEST_F(FilePrefsTest, WriteErrorsAreReportedOncePerErrorAndRetried) {
  const std::string blocker = dir_.file("sub");
  const std::string path = dir_.file("sub/prefs.json");
  // A regular file named sub makes it impossible to create or enter the directory that the save
  // path needs.
  write_bytes(blocker, "a regular file where the directory should be");

  tf::FilePrefs p(path, warnings_.sink());
  p.set_int("k", 1);
  // Each commit tries again because the store is still dirty; the repeated failure has the same
  // text and is reported the first time.
  for (int i = 0; i < 3; ++i) p.commit();
  ASSERT_EQ(warnings_.lines.size(), 1u) << "same error must be reported once";
  EXPECT_TRUE(p.dirty());
  EXPECT_EQ(p.get_int("k"), 1) << "memory keeps the value";

  // A different failure: the target is a non-empty directory, so the final rename fails.
  fs::remove(blocker);
  fs::create_directories(fs::path(path) / "occupied");
  p.commit();
  p.commit();
  ASSERT_EQ(warnings_.lines.size(), 2u) << "a distinct error is reported again";
  // The messages must differ, which shows that the second warning describes the new cause and is
  // not the first one repeated.
  EXPECT_NE(warnings_.lines[0], warnings_.lines[1]);
  EXPECT_TRUE(p.dirty());
  EXPECT_FALSE(fs::exists(path + ".tmp")) << "failed commit leaves no temp file";

  // With the obstacle gone, the value kept in memory since the start is written by an ordinary
  // commit, without another set_int and without a third warning.
  fs::remove_all(path);
  p.commit();
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(warnings_.lines.size(), 2u);
  // Opened while p is still alive. A second store on the file can read it, which is all this check
  // needs.
  tf::FilePrefs check(path);
  EXPECT_EQ(check.entries(), (Entries{{"k", 1}}));
}

// ---------------------------------------------------------------------------
// Corrupt files.

// A damaged save: the entries that can still be read are kept, the original is set aside,
// and the kept entries are written back at once.
struct DamageCase {
  const char* name;
  // A std::string and not a character pointer, since several cases contain NUL bytes.
  std::string bytes;
  // Listed in byte order of the keys, because it is compared directly with entries().
  Entries kept;
  std::size_t lost;  // entries named as lost
};
// GoogleTest finds this by the argument's namespace and prints the short name instead of the raw
// bytes of the case.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public FilePrefsTest, public ::testing::WithParamInterface<DamageCase> {};

// A well-formed save in the store's own format. Several cases cut it short or pad it, so its exact
// length and layout matter to them.
const std::string kGood =
    "{\n  \"AssembleL\": 5,\n  \"Level1Stars\": 3,\n  \"SoundActive\": 0\n}\n";
const Entries kGoodEntries = {{"AssembleL", 5}, {"Level1Stars", 3}, {"SoundActive", 0}};

TEST_P(DamagedFile, KeepsEveryReadableEntrySetsTheOriginalAsideAndSaysWhatWasLost) {
  const DamageCase& c = GetParam();
  write_bytes(path_, c.bytes);
  {
    tf::FilePrefs p(path_, warnings_.sink());
    // The whole recovery happens in the constructor: one warning, the renamed original and the
    // rewritten file are all in place before the first call.
    ASSERT_EQ(warnings_.lines.size(), 1u);
    const std::string& w = warnings_.lines[0];
    EXPECT_NE(w.find(path_ + ".corrupt-1"), std::string::npos) << w;
    // The searched text stops at "value", so it matches both "kept 1 value" and "kept 2 values".
    EXPECT_NE(w.find("kept " + std::to_string(c.kept.size()) + " value"), std::string::npos) << w;
    EXPECT_NE(w.find("lost " + std::to_string(c.lost)), std::string::npos) << w;
    EXPECT_EQ(p.entries(), c.kept);
    EXPECT_TRUE(p.saves());
    EXPECT_EQ(read_bytes(path_ + ".corrupt-1"), c.bytes) << "original bytes preserved";
    EXPECT_EQ(reload(), c.kept) << "what was kept is on disk again at once";
    const std::string notice = p.take_notice();
    // The player's notice counts what was kept out of the total: with two kept and one lost it
    // must contain "2 of 3". With nothing kept it must say so in words.
    EXPECT_NE(notice.find(c.kept.empty() ? "could not be recovered"
                                         : std::to_string(c.kept.size()) + " of " +
                                               std::to_string(c.kept.size() + c.lost)),
              std::string::npos)
        << notice;
    EXPECT_EQ(p.take_notice(), "") << "a notice is handed out once";
    // After a recovery the store is an ordinary one; this change has to reach the original path
    // through the destructor.
    p.set_int("k", 9);
  }
  Entries after = c.kept;
  after.emplace_back("k", 9);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(reload(), after);
  // Still the one warning from opening, so neither the immediate rewrite nor the final save
  // complained.
  EXPECT_EQ(warnings_.lines.size(), 1u);
}

const std::string kNul4K(4096, '\0');

// NulPaddingOfATruncatedFile keeps 30 bytes: 20 cover the brace and the AssembleL line, the other
// 10 end inside the key Level1Stars, so one entry is kept and one lost. A cut between entries
// loses nothing. After an unreadable entry, reading resumes at a later one. A repeated key keeps
// its first value and counts as lost when the second value differs, but not when both are equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamageCase{"Empty", "", {}, 0}, DamageCase{"WhitespaceOnly", " \n", {}, 0},
        DamageCase{"NulOnly", std::string(64, '\0'), {}, 0},
        DamageCase{"MissingFinalBrace", kGood.substr(0, kGood.size() - 2), kGoodEntries, 0},
        DamageCase{"TruncatedAfterValue", "{\n  \"a\": 1,\n  \"b\": 2", {{"a", 1}, {"b", 2}}, 0},
        DamageCase{"TruncatedAfterComma", "{\n  \"a\": 1,\n", {{"a", 1}}, 0},
        DamageCase{"TruncatedInKey", "{\n  \"AssembleL\": 2,\n  \"Sou", {{"AssembleL", 2}}, 1},
        DamageCase{"TruncatedInEscape", "{\"a\": 1, \"b\\u00", {{"a", 1}}, 1},
        DamageCase{"TruncatedAfterColon", "{\"a\": 1, \"b\":", {{"a", 1}}, 1},
        DamageCase{"TruncatedAfterMinus", "{\"a\": 1, \"b\": -", {{"a", 1}}, 1},
        DamageCase{"TrailingComma", "{\"a\": 1,}", {{"a", 1}}, 0},
        DamageCase{"NulPadding", kGood + kNul4K, kGoodEntries, 0},
        DamageCase{
            "NulPaddingOfATruncatedFile", kGood.substr(0, 30) + kNul4K, {{"AssembleL", 5}}, 1},
        DamageCase{"ValueAboveInt32Max",
                   "{\"a\": 1, \"b\": 2147483648, \"c\": 3}",
                   {{"a", 1}, {"c", 3}},
                   1},
        DamageCase{"ValueBelowInt32Min", "{\"a\": -2147483649, \"c\": 3}", {{"c", 3}}, 1},
        DamageCase{"HugeNumber",
                   "{\"a\": 99999999999999999999999999, \"c\": -2147483648}",
                   {{"c", INT32_MIN}},
                   1},
        DamageCase{"BadUtf8ByteInOneKey",
                   "{\n  \"AssembleL\": 5,\n  \"Level\xff"
                   "1Stars\": 3,\n  \"SoundActive\": 0\n}\n",
                   {{"AssembleL", 5}, {"SoundActive", 0}},
                   1},
        DamageCase{"FractionAmongGood", "{\"a\": 1.5, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"NestedAmongGood", "{\"a\": {\"x\": [1, \"}\"]}, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"LeadingZero", "{\"a\": 01, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"PlusSign", "{\"a\": +1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{
            "DuplicateKeyKeepsTheFirst", "{\"a\": 1, \"b\": 2, \"a\": 3}", {{"a", 1}, {"b", 2}}, 1},
        DamageCase{"DuplicateKeyViaEscape", "{\"a\": 1, \"\\u0061\": 2}", {{"a", 1}}, 1},
        DamageCase{"TextAfterTheObject", "{\"a\": 1}\nx", {{"a", 1}}, 1},
        DamageCase{"SecondObject", "{\"a\": 1}{\"b\": 2}", {{"a", 1}}, 1},
        DamageCase{"MissingComma", "{\"a\": 1 \"b\": 2}", {{"a", 1}, {"b", 2}}, 0},
        DamageCase{"MissingColon", "{\"a\" 1,\n\"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"UnquotedKey", "{a: 1,\n\"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"UnclosedKeyOnItsLine", "{\n\"a: 1,\n\"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"InvalidEscape", "{\"a\\x\": 1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"RawControlCharInKey", "{\"a\tb\": 1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"LoneHighSurrogate", "{\"\\ud83d\": 1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"DeeplyNested", "{\"b\": 2, \"a\": " + std::string(100000, '['), {{"b", 2}}, 1},
        DamageCase{"ExponentAmongGood", "{\"a\": 1e3, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"BoolAndNullAmongGood", "{\"a\": true, \"n\": null, \"b\": 2}", {{"b", 2}}, 2},
        DamageCase{"DuplicateKeySameValue", "{\n  \"a\": 1,\n  \"a\": 1\n}\n", {{"a", 1}}, 0},
        DamageCase{"SingleQuotedKey", "{'a': 1,\n\"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"LoneLowSurrogate", "{\"\\udee9\": 1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"BadHexDigit", "{\"\\u00g1\": 1, \"b\": 2}", {{"b", 2}}, 1},
        DamageCase{"GarbageAfterBrace", "{bad", {}, 1}),
    [](const ::testing::TestParamInfo<DamageCase>& param) {
      // This becomes part of the test's name, so the case names must be unique and made of
      // letters, digits or underscores.
      return std::string(param.param.name);
    });

// Files that are no preference file at all. The game's own save location sets them aside like
// a damaged save with nothing kept; a file named on the command line is refused untouched.
struct ForeignCase {
  // Used in traces alone, so spaces and punctuation are fine here.
  const char* name;
  std::string bytes;
};

// The binary case gives its length, 8 + 4 + 4 = 16, because of the NULs inside. In the last two
// cases the object holds no integer entry; a fraction beside a readable integer is a damaged save
// in the cases above, a fraction alone is not a save.
const ForeignCase kForeign[] = {
    {"prose", "Shopping list\n- milk\n- bread\n"},
    {"key=value text", "SoundActive=1\n"},
    {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    {"array", "[1, 2]"},
    {"number", "42"},
    {"another program's JSON",
     "{\"name\": \"tapflight\", \"version\": \"1.0\", \"private\": true}"},
    {"an object of a fraction only", "{\"a\": 1.5}"},
    {"an object of a text only", "{\"a\": \"1\"}"},
};

TEST_F(FilePrefsTest, FileThatIsNoSaveIsSetAsideInTheSaveLocation) {
  for (const ForeignCase& c : kForeign) {
    SCOPED_TRACE(c.name);
    // A new directory per case, so that each one expects the number .corrupt-1.
    ScratchDir dir;
    const std::string path = dir.file("prefs.json");
    write_bytes(path, c.bytes);
    Warnings w;
    tf::FilePrefs p(path, w.sink());
    EXPECT_TRUE(p.entries().empty());
    EXPECT_EQ(read_bytes(path + ".corrupt-1"), c.bytes);
    // An empty store is written at once, so the next start finds a valid file and does not report
    // the same trouble again.
    EXPECT_EQ(read_bytes(path), "{}\n");
    EXPECT_EQ(w.lines.size(), 1u);
    // refused() stays empty in the default mode; it carries a reason when kRefuse is asked for.
    EXPECT_EQ(p.refused(), "");
  }
}

TEST_F(FilePrefsTest, FileThatIsNoSaveIsRefusedUntouchedWhenAskedTo) {
  // Names of the directory's contents, sorted because directory iteration has no fixed order. A
  // lock file, a temporary file or a renamed original would all show up in it.
  auto listing = [](const ScratchDir& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const ForeignCase& c : kForeign) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("notes.txt");
    write_bytes(path, c.bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    Warnings w;
    {
      tf::FilePrefs p(path, w.sink(), tf::FilePrefs::Foreign::kRefuse);
      // The refusal is told through refused() and not through the warning sink, which is checked
      // to be empty below.
      EXPECT_NE(p.refused(), "");
      EXPECT_FALSE(p.saves());
      p.set_int("k", 1);
      // Neither this commit nor the one in the destructor may touch the refused file.
      p.commit();
    }
    EXPECT_TRUE(w.lines.empty()) << w.lines.front();
    EXPECT_EQ(read_bytes(path), c.bytes);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"notes.txt"}) << "nothing renamed or added";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits along with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  // A damaged save is no foreign file: it is salvaged as ever.
  write_bytes(path_, "{\"a\": 1,");
  tf::FilePrefs p(path_, warnings_.sink(), tf::FilePrefs::Foreign::kRefuse);
  EXPECT_EQ(p.refused(), "");
  EXPECT_EQ(p.entries(), (Entries{{"a", 1}}));
}

// The original is moved aside, so the file at the path is a new one and must be given the old
// permissions; otherwise a private save could become readable to others.
TEST_F(FilePrefsTest, SaveSetAsideKeepsItsModeInTheRewrittenFile) {
  write_bytes(path_, "{\"a\": 1,");
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  tf::FilePrefs p(path_, warnings_.sink());
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(reload(), (Entries{{"a", 1}}));
}

// Numbers 1, 2 and 4 are taken. The store must choose the gap at 3, not the number after the
// highest, and must not overwrite an older copy.
TEST_F(FilePrefsTest, CorruptFileGoesToFirstFreeNumber) {
  write_bytes(path_ + ".corrupt-1", "older 1");
  write_bytes(path_ + ".corrupt-2", "older 2");
  write_bytes(path_ + ".corrupt-4", "older 4");
  write_bytes(path_, "{bad");
  tf::FilePrefs p(path_, warnings_.sink());
  EXPECT_EQ(warnings_.lines.size(), 1u);
  EXPECT_EQ(read_bytes(path_ + ".corrupt-3"), "{bad");
  EXPECT_EQ(read_bytes(path_ + ".corrupt-1"), "older 1");
  EXPECT_EQ(read_bytes(path_ + ".corrupt-2"), "older 2");
  EXPECT_EQ(read_bytes(path_ + ".corrupt-4"), "older 4");
}

TEST_F(FilePrefsTest, OversizedFileIsSetAside) {
  // One byte past the limit, the smallest size that is too large. The cast comes first so that the
  // sum has the type fs::file_size returns.
  const auto size = static_cast<std::uintmax_t>(tf::FilePrefs::kMaxFileBytes) + 1;
  write_bytes(path_, "{}");
  fs::resize_file(path_, size);  // sparse; content never read
  tf::FilePrefs p(path_, warnings_.sink());
  EXPECT_EQ(warnings_.lines.size(), 1u);
  EXPECT_TRUE(p.entries().empty());
  EXPECT_EQ(fs::file_size(path_ + ".corrupt-1"), size);
}

TEST_F(FilePrefsTest, MissingFileIsNotAWarning) {
  tf::FilePrefs p(path_, warnings_.sink());
  EXPECT_TRUE(warnings_.lines.empty());
  // A clean store has nothing to commit, so merely opening and closing it creates no save file.
  EXPECT_FALSE(p.dirty());
  EXPECT_EQ(p.path(), path_);
}

// ---------------------------------------------------------------------------
// One writer per file, and paths that are not plain files.

// Holds the lock of the existing save file `path` the way a store in another process does.
class ForeignLock {
 public:
  // An flock lock belongs to the open file, not to the process, so this separate open conflicts
  // with a store in the same process just as another process would. The file must exist, since
  // open is not asked to create it, and LOCK_NB makes a lock held elsewhere fail at once instead
  // of hanging.
  explicit ForeignLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock");
  }
  // Closing the one descriptor of this open file also releases the lock.
  ~ForeignLock() { ::close(fd_); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

 private:
  int fd_ = -1;
};

TEST_F(FilePrefsTest, SecondStoreReadsTheFileAndKeepsItsChangesInMemory) {
  tf::FilePrefs first(path_, warnings_.sink());
  first.set_int("a", 1);
  first.commit();
  EXPECT_TRUE(first.saves());
  {
    Warnings w;
    tf::FilePrefs second(path_, w.sink());
    // The store finds the file in use while it is being constructed, so the warning is there
    // before the first call.
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("in use by another running copy"), std::string::npos) << w.lines[0];
    EXPECT_FALSE(second.saves());
    EXPECT_EQ(second.get_int("a"), 1) << "the second copy reads the file";
    second.set_int("a", 5);
    second.set_int("z", 6);
    second.commit();
    EXPECT_EQ(second.get_int("a"), 5) << "and works on in memory";
    EXPECT_EQ(w.lines.size(), 1u) << "one warning for the whole run";
  }  // its destructor writes nothing either
  // The 5 and 6 of the second store reached the file neither by its commit nor by its destructor.
  EXPECT_EQ(reload(), (Entries{{"a", 1}}));
  // The lock holder saves from its own memory, so its file holds a and b without a trace of the
  // second store's z.
  first.set_int("b", 2);
  first.commit();
  EXPECT_EQ(reload(), (Entries{{"a", 1}, {"b", 2}})) << "the lock holder's values are kept";
  EXPECT_TRUE(warnings_.lines.empty());
}

// The first store is destroyed at once without saving; its lock must go with it, even though no
// save file was ever made.
TEST_F(FilePrefsTest, LockIsTakenOverOnceTheHolderIsGone) {
  { tf::FilePrefs first(path_); }
  tf::FilePrefs next(path_, warnings_.sink());
  EXPECT_TRUE(next.saves());
  EXPECT_TRUE(warnings_.lines.empty());
}

// Whatever happens to the lock file or the save beside a running writer, a second store on
// the same file is read-only and the first one's values are what the file holds.
TEST_F(FilePrefsTest, SecondStoreIsReadOnlyWhateverBecameOfTheLockFile) {
  struct Case {
    const char* name;
    // Prepares a lock file the first store may be unable to use. It must still become the writer.
    std::function<void(const std::string& path)> before;  // before the first store opens
    // Disturbs the files of a running writer. The second store must recognise that writer all the
    // same.
    std::function<void(const std::string& path)> during;  // while it runs, before the second
  };
  auto nothing = [](const std::string&) {};
  // A failed assertion inside this lambda leaves the lambda alone, not the test, but the test is
  // still marked as failed.
  auto rm = [](const std::string& p) { ASSERT_TRUE(fs::remove(p)); };
  const Case cases[] = {
      {"plain", nothing, nothing},
      {"lock file is a directory", [](const std::string& p) { fs::create_directory(p + ".lock"); },
       nothing},
      {"lock file is a dangling link",
       [](const std::string& p) { fs::create_symlink("/nonexistent/dir/x", p + ".lock"); },
       nothing},
      {"lock file is not writable",
       [](const std::string& p) {
         write_bytes(p + ".lock", "");
         ASSERT_EQ(::chmod((p + ".lock").c_str(), 0444), 0);
       },
       nothing},
      {"lock file removed", nothing, [&](const std::string& p) { rm(p + ".lock"); }},
      {"lock file replaced", nothing,
       [&](const std::string& p) {
         // The rename puts a different file under the lock's name. A lock on the old file does not
         // cover the new one, so a check of the lock file alone would find it free.
         write_bytes(p + ".new", "");
         fs::rename(p + ".new", p + ".lock");
       }},
      {"save removed", nothing, [&](const std::string& p) { rm(p); }},
      {"save replaced by a copy", nothing,
       [&](const std::string& p) {
         // The same for the save itself: equal content but a new file, on which the first store
         // holds no lock until it notices.
         fs::copy_file(p, p + ".copy");
         fs::rename(p + ".copy", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("prefs.json");
    write_bytes(path, "{\"a\": 1}\n");
    c.before(path);
    Warnings wa;
    tf::FilePrefs a(path, wa.sink());
    // Committed before the disturbance, so the save has been rewritten at least once and the first
    // store has proved that it can write.
    a.set_int("a", 2);
    a.commit();
    c.during(path);
    {
      Warnings wb;
      tf::FilePrefs b(path, wb.sink());
      EXPECT_FALSE(b.saves());
      ASSERT_EQ(wb.lines.size(), 1u);
      EXPECT_NE(wb.lines[0].find("in use by another running copy"), std::string::npos)
          << wb.lines[0];
      // Being read-only also has to reach the player, not just the warning sink.
      EXPECT_NE(b.take_notice(), "");
      b.set_int("b", 3);
      b.commit();
    }
    a.set_int("c", 4);
    a.commit();
    EXPECT_TRUE(a.saves());
    EXPECT_TRUE(wa.lines.empty()) << wa.lines.front();
    std::map<std::string, int32_t> on_disk;
    EXPECT_EQ(tf::decode_prefs(read_bytes(path), on_disk), "");
    // Traced through: a starts as 1, becomes 2 in the first commit, and c = 4 joins in the second.
    // The b = 3 of the read-only store must be absent.
    EXPECT_EQ(Entries(on_disk.begin(), on_disk.end()), (Entries{{"a", 2}, {"c", 4}}));
  }
}

// Two copies on a fresh installation: the first to save creates the file, the other turns
// read-only at its first save instead of replacing it.
TEST_F(FilePrefsTest, FirstSaveOfAMissingFileNeverReplacesAnother) {
  // With a directory in place of the lock file, and no save yet to lock, neither store can tell at
  // opening that the other exists. The decision then falls at the first save.
  for (bool unusable_lock_file : {false, true}) {
    SCOPED_TRACE(unusable_lock_file ? "lock file unusable" : "lock file usable");
    ScratchDir dir;
    const std::string path = dir.file("prefs.json");
    if (unusable_lock_file) fs::create_directory(path + ".lock");
    Warnings wa, wb;
    tf::FilePrefs a(path, wa.sink());
    tf::FilePrefs b(path, wb.sink());
    if (!unusable_lock_file) {
      // The lock file stands for the missing save: the second store is read-only at once.
      EXPECT_FALSE(b.saves());
    }
    // The first store creates the file, so the second store's commit finds a save that was not
    // there when it opened and must not replace it.
    a.set_int("a", 1);
    a.commit();
    b.set_int("b", 2);
    b.commit();
    EXPECT_TRUE(a.saves());
    EXPECT_FALSE(b.saves());
    // One warning in both variants, whether it came at opening or at the first save.
    EXPECT_EQ(wb.lines.size(), 1u);
    EXPECT_EQ(read_bytes(path), "{\n  \"a\": 1\n}\n");
  }
}

// A save that exists but cannot be read is nobody's to replace: left as it is, with the
// session in memory, one warning and a notice for the player.
TEST_F(FilePrefsTest, UnreadableSaveIsLeftUntouchedAndTheSessionStaysInMemory) {
  struct Case {
    const char* name;
    // Makes the unreadable file and gives back its path.
    std::function<std::string(const ScratchDir& dir)> make;  // returns the path; empty: skip
  };
  const Case cases[] = {
      {"read error (a link to a file that fails every read)",
       [](const ScratchDir& d) {
         // The link can be followed and the file opened, but reading from its start fails, because
         // address 0 of the process is not mapped.
         fs::create_symlink("/proc/self/mem", d.file("prefs.json"));
         return d.file("prefs.json");
       }},
      {"permission denied",
       [](const ScratchDir& d) -> std::string {
         if (::geteuid() == 0) return {};  // root reads any file
         write_bytes(d.file("prefs.json"), "{\"a\": 1}\n");
         ::chmod(d.file("prefs.json").c_str(), 0);
         return d.file("prefs.json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = c.make(dir);
    if (path.empty()) {
      // Printed instead of using GTEST_SKIP, which would leave the test and drop the cases that
      // can still run.
      std::cout << "[ skipped  ] " << c.name << ": running as root, which reads any file\n";
      continue;
    }
    auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    // Taken after the case is set up and before the store opens, so any difference later is the
    // store's doing, a leftover lock file included.
    const auto before = listing();
    Warnings w;
    {
      tf::FilePrefs p(path, w.sink());
      EXPECT_FALSE(p.saves());
      // The constructor does not fail on an unreadable save; it starts from an empty set of
      // values.
      EXPECT_TRUE(p.entries().empty());
      EXPECT_NE(p.take_notice().find("cannot be read"), std::string::npos);
      p.set_int("k", 1);
      p.commit();
      EXPECT_EQ(p.get_int("k"), 1) << "the session works on in memory";
    }
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("cannot be read"), std::string::npos) << w.lines[0];
    EXPECT_EQ(listing(), before) << "nothing renamed, replaced or added";
  }
}

TEST_F(FilePrefsTest, StoreWithoutTheLockLeavesACorruptFileWhereItIs) {
  write_bytes(path_, "{\"a\": 1, bad");
  // Taken before the store opens, so the store finds damage in a file it does not own.
  ForeignLock other(path_);
  tf::FilePrefs p(path_, warnings_.sink());
  EXPECT_EQ(warnings_.lines.size(), 2u);  // in use; damaged
  EXPECT_EQ(p.entries(), (Entries{{"a", 1}})) << "works on with what it could read";
  p.set_int("b", 2);
  p.commit();
  // Salvaging is limited to memory here: renaming or rewriting would pull the file from under the
  // lock holder.
  EXPECT_EQ(read_bytes(path_), "{\"a\": 1, bad");
  EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

TEST_F(FilePrefsTest, LockHolderRemovesTempFilesOfKilledWriters) {
  // The two shapes that count as leftovers: the plain .tmp name and .tmp- followed by two numbers.
  const char* stale[] = {"prefs.json.tmp", "prefs.json.tmp-4242-1", "prefs.json.tmp-1-99"};
  // Near misses that a loose prefix or substring match would delete: a longer extension, another
  // store's temporary file and an unrelated backup.
  const char* kept[] = {"prefs.json.tmpl", "other.json.tmp-4242-1", "prefs.json.bak"};
  for (const char* n : stale) write_bytes(dir_.file(n), "{");
  for (const char* n : kept) write_bytes(dir_.file(n), "{");
  write_bytes(path_, "{}");
  // The clean-up belongs to opening the store; no commit is needed for it.
  tf::FilePrefs p(path_);
  for (const char* n : stale) EXPECT_FALSE(fs::exists(dir_.file(n))) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(dir_.file(n))) << n;
}

// Makes a node of some kind at `path`; the test only looks at what the store does with it.
struct NodeCase {
  const char* name;
  // Receives the scratch directory as well, for the case that needs a second node besides the path
  // itself.
  std::function<void(const std::string& path, const ScratchDir& dir)> make;
};

TEST_F(FilePrefsTest, PathThatIsNotARegularFileIsRefusedAndLeftAlone) {
  // The FIFO also guards against hanging: a plain blocking open for reading would wait for a
  // writer, and none comes.
  const NodeCase cases[] = {
      {"directory", [](const std::string& p, const ScratchDir&) { fs::create_directory(p); }},
      {"FIFO",
       [](const std::string& p, const ScratchDir&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"socket",
       [](const std::string& p, const ScratchDir&) {
         int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         // Zeroed, so the copied path ends in a NUL. The strict size check below keeps at least
         // one byte free for it.
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof addr.sun_path);
         std::copy(p.begin(), p.end(), addr.sun_path);
         // bind is what creates the socket node on disk, and the node stays there after the
         // descriptor is closed.
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(s);
       }},
      {"symlink to a directory",
       [](const std::string& p, const ScratchDir& d) {
         fs::create_directory(d.file("realdir"));
         fs::create_symlink(d.file("realdir"), p);
       }},
  };
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("p.json");
    c.make(path, dir);
    // Records the type beside each path. symlink_status does not follow links, so a link or FIFO
    // replaced by a regular file of the same name would show as a difference.
    auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        names.push_back(e.path().string() + " " +
                        std::to_string(static_cast<int>(e.symlink_status().type())));
      std::sort(names.begin(), names.end());
      return names;
    };
    const auto before = listing();
    Warnings w;
    {
      tf::FilePrefs p(path, w.sink());
      EXPECT_FALSE(p.saves());
      p.set_int("k", 1);
      p.commit();
      EXPECT_EQ(p.get_int("k"), 1);
    }
    ASSERT_EQ(w.lines.size(), 1u);
    EXPECT_NE(w.lines[0].find("not a regular file"), std::string::npos) << w.lines[0];
    EXPECT_EQ(listing(), before) << "nothing renamed, replaced or added";
  }
}

TEST_F(FilePrefsTest, WritesThroughSymlinksAndKeepsThem) {
  struct Case {
    const char* name;
    // With "hop" the chain is link.json to hop to data/real.json, and the store has to follow it
    // to the end.
    const char* link_to;  // relative to the scratch directory unless absolute
    const char* real;     // the file that must receive the value
  };
  const Case cases[] = {
      {"relative link", "data/real.json", "data/real.json"},
      {"dangling link", "data/new.json", "data/new.json"},
      {"link to a link", "hop", "data/real.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    fs::create_directory(dir.file("data"));
    write_bytes(dir.file("data/real.json"), "{\"old\": 1}\n");
    fs::create_symlink("data/real.json", dir.file("hop"));
    const std::string link = dir.file("link.json");
    fs::create_symlink(c.link_to, link);
    Warnings w;
    {
      tf::FilePrefs p(link, w.sink());
      // file() names the file at the end of the links, whether or not it exists yet, while the
      // store was opened with the link's own path.
      EXPECT_EQ(p.file(), dir.file(c.real));
      p.set_int("new", 2);
    }
    EXPECT_TRUE(w.lines.empty()) << w.lines.front();
    // Replacing the link's path by a rename would put a regular file here and leave the real file
    // behind with old values.
    EXPECT_TRUE(fs::is_symlink(link));
    std::map<std::string, int32_t> values;
    EXPECT_EQ(tf::decode_prefs(read_bytes(dir.file(c.real)), values), "");
    // A missing key would be inserted as 0 by this lookup and so fail the comparison with 2.
    EXPECT_EQ(values["new"], 2);
  }
}

TEST_F(FilePrefsTest, RewrittenFileKeepsItsMode) {
  // 0444 is included because replacing a file by rename needs write permission on the directory,
  // not on the file, so a read-only save is still updated and stays read-only.
  for (mode_t mode : {0444, 0600, 0640, 0664}) {
    SCOPED_TRACE(mode);
    // Clears the previous round's file first; one of mode 0444 could not be opened for writing by
    // an ordinary user.
    fs::remove(path_);
    write_bytes(path_, "{}");
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    {
      tf::FilePrefs p(path_, warnings_.sink());
      // The mode doubles as the value, for example 0600 is stored as 384, so the check below
      // proves that this round's save was written.
      p.set_int("k", static_cast<int32_t>(mode));
    }
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(reload(), (Entries{{"k", static_cast<int32_t>(mode)}}));
  }
  EXPECT_TRUE(warnings_.lines.empty());
}

TEST_F(FilePrefsTest, KeyThatIsNotUtf8StaysInMemoryWithOneWarning) {
  {
    tf::FilePrefs p(path_, warnings_.sink());
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so this key has no form in the file.
    p.set_int("\xff\xfe", 1);
    p.set_int("ok", 2);
    p.commit();
    p.set_int("ok", 3);
    p.commit();
    EXPECT_EQ(p.get_int("\xff\xfe"), 1);
    // The key that cannot be saved must not hold the store dirty, or each later commit would write
    // the file again for nothing.
    EXPECT_FALSE(p.dirty());
  }
  ASSERT_EQ(warnings_.lines.size(), 1u);
  EXPECT_NE(warnings_.lines[0].find("not UTF-8"), std::string::npos) << warnings_.lines[0];
  // The other key is saved normally, with its value from the second commit.
  EXPECT_EQ(reload(), (Entries{{"ok", 3}}));
}

// ---------------------------------------------------------------------------
// Default location.

class DefaultPrefsPath : public ::testing::Test {
 protected:
  // The old values are recorded before HOME is changed; in the other order TearDown would restore
  // the test's own value.
  void SetUp() override {
    save("XDG_DATA_HOME");
    save("HOME");
    ::setenv("HOME", "/home/pilot", 1);
  }
  void TearDown() override {
    // A variable that was unset is removed again rather than set to an empty text, because
    // programs can tell the two apart.
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  void save(const char* name) {
    // The text is copied into a string at once, since a later setenv may invalidate the pointer
    // getenv returned.
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPrefsPath, FollowsXdgDataHomeWhenAbsolute) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  // A trailing slash must not be doubled, and an unset, empty or relative XDG_DATA_HOME all lead
  // to the place under HOME.
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/tapflight/prefs.json"},
      {"/xdg/data/", "/xdg/data/tapflight/prefs.json"},
      {nullptr, "/home/pilot/.local/share/tapflight/prefs.json"},
      {"", "/home/pilot/.local/share/tapflight/prefs.json"},
      {"relative/data", "/home/pilot/.local/share/tapflight/prefs.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(tf::default_prefs_path(), c.expected);
  }
}

TEST_F(DefaultPrefsPath, FallsBackToUserHomeWithoutHome) {
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "", 1);
  const std::string path = tf::default_prefs_path();
  // An empty HOME counts as missing, and the directory used instead depends on the account running
  // the test, so just the end of the path is compared.
  const std::string suffix = ".local/share/tapflight/prefs.json";
  // Guards the subtraction below, which is unsigned and would wrap around for a shorter path.
  ASSERT_GE(path.size(), suffix.size());
  EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
  EXPECT_EQ(path.find("/home/pilot"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Crash safety: a writer killed at random moments never leaves a torn or
// missing file behind, and never loses a committed generation.

// Starts the prefs_writer helper on `path`; with `report`, it writes its last committed
// generation there.
pid_t spawn_writer(const std::string& path, const std::string& report = "") {
#ifdef PREFS_WRITER_PATH
  std::string exe = PREFS_WRITER_PATH;
  // argv takes pointers to writable characters, so the arguments are copied into local strings,
  // which live until posix_spawn has returned.
  std::string arg = path, rep = report;
  // Without a report the third slot is already null and ends the list there, so the helper sees
  // one argument instead of two.
  char* argv[] = {exe.data(), arg.data(), report.empty() ? nullptr : rep.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
#else
  (void)path;
  (void)report;
  // Callers require a pid above zero, so this stops them before they could wait for or kill a
  // process that was not started.
  return -1;
#endif
}

void kill_and_reap(pid_t pid) {
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  // Waiting matters beyond removing the zombie: once it returns, the writer's descriptors are
  // closed and its lock is free, so the caller can open the file itself.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // kill also succeeds on a process that has ended but was not reaped, so the status is what shows
  // that the writer was really running when the signal came.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "writer exited on its own, status " << status;
}

TEST(FilePrefsCrash, KilledWriterLeavesConsistentFile) {
#ifndef PREFS_WRITER_PATH
  // A build without the helper fails here, so it cannot pass without having tested anything.
  FAIL() << "built without PREFS_WRITER_PATH (path of the prefs_writer helper)";
#else
  ScratchDir dir;
  const std::string path = dir.file("prefs.json");
  // A fixed seed repeats the same delays in each run, though the moment a kill really hits still
  // varies with scheduling.
  std::mt19937 rng(20240611u);

  bool seen = false;
  int32_t last_generation = 0;
  int present = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t pid = spawn_writer(path);
    ASSERT_GT(pid, 0);
    // 0 to 20 milliseconds, so kills fall anywhere from before the first commit to the middle of
    // later ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 21));
    kill_and_reap(pid);

    // Acceptable while no round has left a file, since the writer may die before its first commit;
    // after that a missing file means a save was lost.
    if (!fs::exists(path)) {
      ASSERT_FALSE(seen) << "file vanished after a successful commit";
      continue;
    }
    seen = true;
    ++present;
    Warnings w;
    // Opens the file as the game would after a crash. It closes at the end of the round, which
    // frees the lock for the next writer.
    tf::FilePrefs p(path, w.sink());
    ASSERT_TRUE(w.lines.empty()) << w.lines.front();
    const Entries e = p.entries();
    ASSERT_EQ(e.size(), 50u);
    const int32_t generation = p.get_int("k0");
    // One generation gives k0 to k49 the same number, so two different values mean that two saves
    // were mixed. The fallback of -1 makes a missing key fail too.
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(p.get_int("k" + std::to_string(i), -1), generation) << "torn write at k" << i;
    }
    // Writers carry on from one another, so the number may stand still from round to round but not
    // go back.
    ASSERT_GE(generation, last_generation);
    ASSERT_GE(generation, 1);
    last_generation = generation;
  }
  // Without a single surviving file the checks above would have been skipped in every round.
  EXPECT_TRUE(seen);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
  }
  std::cout << "[          ] file present after " << present << "/300 kills, final generation "
            << last_generation << "\n";
#endif
}

// Three copies of the game on one file, started together and killed one by one at random
// moments, while this process reads the file as fast as it can: every read finds a whole
// file, only one copy writes at a time, and the file always holds at least the last
// generation the lock holder committed; no copy without the lock ever writes it.
TEST(FilePrefsCrash, ConcurrentWritersKilledAtRandomLeaveConsistentFile) {
#ifndef PREFS_WRITER_PATH
  FAIL() << "built without PREFS_WRITER_PATH (path of the prefs_writer helper)";
#else
  constexpr int kRounds = 100, kWriters = 3;
  ScratchDir dir;
  const std::string path = dir.file("prefs.json");
  std::mt19937 rng(20261224u);
  // 50 keys of one generation, written by the lock holder.
  auto check_whole = [](const std::map<std::string, int32_t>& v) {
    auto saves = v.find("saves");
    // The 50 numbered keys and "saves" make 51. A value other than 1 under "saves" means the file
    // did not come from the lock holder.
    if (v.size() != 51 || saves == v.end() || saves->second != 1) return false;
    for (int i = 0; i < 50; ++i) {
      auto it = v.find("k" + std::to_string(i));
      // k0 is itself checked in the first pass, so the lookup of its value is valid for all later
      // ones.
      if (it == v.end() || it->second != v.find("k0")->second) return false;
    }
    return true;
  };
  auto read_report = [](const std::string& file) {
    int32_t g = 0;
    std::string b = read_bytes(file);
    // The report is a raw int32_t. A writer killed before filling it leaves fewer bytes, and the
    // result stays 0.
    if (b.size() >= sizeof g) std::memcpy(&g, b.data(), sizeof g);
    return g;  // 0: nothing committed yet, -1: ran without the lock
  };

  int32_t last_generation = 0;
  long reads = 0, bad_reads = 0, rounds_with_memory_copies = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> pids;
    std::vector<std::string> reports;
    for (int w = 0; w < kWriters; ++w) {
      reports.push_back(dir.file("report-" + std::to_string(w)));
      // A report left from the round before would otherwise be taken for this round's when its
      // writer dies early.
      fs::remove(reports.back());
      pids.push_back(spawn_writer(path, reports.back()));
      ASSERT_GT(pids.back(), 0);
    }
    // The kill order is independent of the start order, so the lock holder may die first, in
    // between or last.
    std::shuffle(pids.begin(), pids.end(), rng);
    for (pid_t pid : pids) {
      // Read while the writers run, then kill the next one.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(rng() % 8);
      // The body runs at least once even with a delay of 0 ms. The continue in it jumps to the
      // time check, so a missing file cannot make the loop run past its limit.
      do {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;  // no commit yet
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ++reads;
        std::map<std::string, int32_t> v;
        // Counted instead of asserted, because leaving the test here would leave the other writers
        // running.
        if (!tf::decode_prefs(bytes, v).empty() || !check_whole(v)) ++bad_reads;
      } while (std::chrono::steady_clock::now() < until);
      kill_and_reap(pid);
    }

    // The highest generation that any writer reported. Reports of 12, -1 and 0 give committed = 12
    // and one copy that ran without the lock.
    int32_t committed = 0;
    int memory_copies = 0;
    for (const std::string& r : reports) {
      int32_t g = read_report(r);
      if (g < 0) ++memory_copies;
      committed = std::max(committed, g);
    }
    if (memory_copies > 0) ++rounds_with_memory_copies;
    if (!fs::exists(path)) {
      ASSERT_EQ(committed, 0) << "file vanished after a commit";
      continue;
    }
    Warnings w;
    tf::FilePrefs p(path, w.sink());
    ASSERT_TRUE(w.lines.empty()) << w.lines.front();
    const Entries e = p.entries();
    ASSERT_TRUE(check_whole({e.begin(), e.end()})) << "torn file, or written without the lock";
    const int32_t generation = p.get_int("k0");
    // The file may be ahead of the reports, since a writer can be killed after its commit and
    // before it reports it, but it may not be behind.
    ASSERT_GE(generation, committed) << "a committed generation was lost";
    ASSERT_GE(generation, last_generation);
    last_generation = generation;
  }
  EXPECT_EQ(bad_reads, 0) << "of " << reads << " reads";
  // Shows that the copies really overlapped; if each had found the lock free, the run would say
  // nothing about concurrent use.
  EXPECT_GT(rounds_with_memory_copies, 0) << "no round had a second copy to turn away";
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    // Killed writers may leave temporary files behind, but the store opened in the round's check
    // holds the lock and removes them.
    EXPECT_EQ(name.find(".tmp"), std::string::npos)
        << name << " left after a holder opened the file";
  }
  std::cout << "[          ] " << kRounds << " rounds of " << kWriters << " writers: " << reads
            << " reads, " << bad_reads << " bad; " << rounds_with_memory_copies
            << " rounds turned a copy away; final generation " << last_generation << "\n";
#endif
}

}  // namespace
