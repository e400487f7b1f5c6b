// Content::check_all: finds the bad file of a directory and nothing in a good one.
#include <gtest/gtest.h>

#include "../core/Recorder.h"
#include "TempContent.h"
#include "engine/content/Content.h"
#include "engine/world/ContentCheck.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// Ends each message with a line break and gives "" for an empty list, so a comparison with "" is
// both the test for no errors and, on failure, a print of all the messages.
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

// The engine's fixture files of tests/content: scenes, templates (instances, nesting,
// overrides), assets of every kind.
const std::vector<std::string> kFixtures = {
    "scenes/basic.json",   "scenes/second.json", "scenes/instances.json", "templates/label.json",
    "templates/card.json", "sprites/dot.png",    "sounds/beep.wav",       "clips/wave.json"};
// The three scenes named here are all in kFixtures, so the index holds once the fixtures are
// copied beside it. A scene added here needs its file added there.
const char* kIndex = R"({"scenes": {"basic": "scenes/basic.json", "second": "scenes/second.json",
                                    "instances": "scenes/instances.json"}})";

TEST(CheckAll, GoodContentGivesNoErrors) {
  TempContent dir({{"index.json", std::string(kIndex)}});
  // The fixture list has no index.json, so the copy leaves the index written by the line above in
  // place.
  dir.copy_fixtures(kFixtures);
  Content content(dir.root(), all_types());
  EXPECT_EQ(content.index_error(), "");
  EXPECT_EQ(join(check_all(content)), "");
}

// Each case adds or replaces one file in an otherwise good directory, so exactly one message is
// due and it must begin with that file's name.
TEST(CheckAll, ReportsTheOneBadFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* error;  // the start of the one message expected
  };
  // Two kinds of overflow are told apart: 1e39 fits a double but not a 32-bit float, so the
  // message points at the value, while -1e999 overflows the double too, so parsing itself fails
  // and the pointer is the root "/".
  for (Case c : {
           Case{"scenes/extra.json", R"({"objects": [{"name": "A"},]})",
                "scenes/extra.json: /: malformed JSON at line 1, column 28"},
           Case{
               "scenes/extra.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Button", "target": "x"}]}]})",
               "scenes/extra.json: /objects/0/components/0/target: dangling reference"},
           Case{"templates/extra.json", R"({"name": "T", "components": [{"type": "Nope"}]})",
                "templates/extra.json: /components/0/type: unknown component type 'Nope'"},
           Case{"templates/other.json", R"({"name": "L", "children": [{"name": 3}]})",
                "templates/other.json: /children/0/name: expected a string, got an integer"},
           Case{"clips/extra.json", "{\"length\": 1,",
                "clips/extra.json: /: malformed JSON at line 1, column 14"},
           Case{"clips/extra.json",
                R"({"length": 1, "tracks": [{"property": "colour.r", "keys": []}]})",
                "clips/extra.json: /tracks/0/property: unknown property 'colour.r'"},
           Case{"clips/extra.json",
                R"({"length": 1, "tracks": [{"property": "scale.x", "keys": [[0, 1e39]]}]})",
                "clips/extra.json: /tracks/0/keys/0/1: number out of the 32-bit float range"},
           Case{"clips/extra.json", R"({"length": 1e39})",
                "clips/extra.json: /length: expected a positive number of seconds"},
           Case{"clips/extra.json", R"({"length": -1e999})",
                "clips/extra.json: /: malformed JSON at line 1, column 17: number overflow"},
           Case{"clips/extra.json", R"({"tracks": [{"property": "a\nb", "keys": []}]})",
                "clips/extra.json: /tracks/0/property: unknown property 'a<U+000A>b'"},
           Case{"index.json", R"({"scenes": {"basic": "scenes/basic.json", "x": "scenes/x.json"}})",
                "index.json: /scenes/x: unknown scene 'scenes/x.json'"},
           // A key given twice: the parsers would keep the second without a word.
           Case{"index.json",
                R"({"scenes": {"basic": "scenes/basic.json", "basic": "scenes/second.json"}})",
                "index.json: /scenes/basic: duplicate key 'basic'"},
           Case{"index.json",
                R"({"scenes": {"basic": "scenes/basic.json"},
                    "scenes": {"second": "scenes/second.json"}})",
                "index.json: /scenes: duplicate key 'scenes'"},
       }) {
    SCOPED_TRACE(c.file);
    TempContent dir({{"index.json", std::string(kIndex)}});
    dir.copy_fixtures(kFixtures);
    // Must come after the good files and before Content is made over the directory: in the
    // index.json cases this text takes the place of kIndex.
    dir.write(c.file, c.text);
    Content content(dir.root(), all_types());
    auto errors = check_all(content);
    // ASSERT, because errors[0] is read next and an empty list has none. A failure ends the whole
    // test, so the cases after it do not run.
    ASSERT_EQ(errors.size(), 1u) << join(errors);
    // rfind from position 0 can match at index 0 alone, which makes this a "starts with" test; the
    // rest of the message, such as the parser's own wording, is left open.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
}

}  // namespace
}  // namespace tf::test
