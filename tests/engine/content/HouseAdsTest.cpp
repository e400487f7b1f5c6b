// House ads and the advertising client's configuration: what a bad file is told, and that
// `check` and the loader find the same errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempContent.h"
#include "engine/content/Content.h"
#include "engine/content/HouseAds.h"
#include "engine/platform/PrefStore.h"
#include "engine/world/ContentCheck.h"
#include "game/GameTypes.h"

namespace tf::test {
namespace {

// Feeds small JSON texts to the house ad and ads client parsers and compares the errors they
// return by prefix, by fragment or word for word. Each parser fills a struct passed by reference
// and returns a list of errors, where an empty list means success. Several tests parse more than
// once into the same struct, so later checks depend on what the earlier parse left there. The last
// test puts files in a temporary content directory and compares what check_all and load_house_ads
// report for them.
constexpr const char* kIndex = R"({"scenes": {}})";
// Leaves out "action", "when" and "goes_to" and does not list "interstitial", because the first
// test reads the defaults of exactly these. Adding one of them here breaks that test.
constexpr const char* kGood =
    R"({"title": "Try Level 2", "text": "Faster rooms.", "formats": ["banner", "rewarded"]})";

TEST(HouseAds, AGoodFileFillsTheAdWithDefaultsForWhatItLeavesOut) {
  HouseAd ad;
  EXPECT_TRUE(parse_house_ad("ads/a.json", kGood, ad).empty());
  EXPECT_EQ(ad.file, "ads/a.json");
  EXPECT_EQ(ad.title, "Try Level 2");
  // The text has no "action", so this is the default label.
  EXPECT_EQ(ad.action, "Play");
  EXPECT_TRUE(ad.banner && ad.rewarded && !ad.interstitial);
  EXPECT_TRUE(ad.when.empty());
  EXPECT_EQ(ad.goes_to, "");

  // Conditions on the saved state and the action's scene.
  ASSERT_TRUE(parse_house_ad("ads/b.json", R"({"title": "T", "formats": ["banner"],
      "when": {"AssembleL": {"min": 2, "max": 2}, "Stars": {"max": 0}, "Far": {"min": -5}},
      "goes_to": "Level2"})",
                             ad)
                  .empty());
  // The parser accepts "Level2" without being given a content index. Whether a scene exists is
  // checked only where a Content is at hand, as in the last test.
  EXPECT_EQ(ad.goes_to, "Level2");
  struct Case {
    // Written to the prefs before the check. Each case needs at least one pair, because the
    // failure message below reads stored[0].
    std::vector<std::pair<const char*, int>> stored;
    bool applies;
  };
  // The ad asks for AssembleL from 2 to 2, Stars at most 0 and Far at least -5. In the first case
  // only AssembleL is stored, so Stars and Far read 0, and 0 satisfies both of their ranges.
  const Case cases[] = {
      {{{"AssembleL", 2}}, true},                              // missing keys read 0
      {{{"AssembleL", 1}}, false},                             // below a min
      {{{"AssembleL", 3}}, false},                             // above a max
      {{{"AssembleL", 2}, {"Stars", 1}}, false},               // every range must hold
      {{{"AssembleL", 2}, {"Stars", -1}, {"Far", -5}}, true},  // bounds are inclusive
      {{{"AssembleL", 2}, {"Far", -6}}, false},
  };
  for (const Case& c : cases) {
    // A new store for each case, so that a key the case does not list is really missing and not
    // left over from the case before.
    MemoryPrefs prefs;
    for (const auto& [k, v] : c.stored) prefs.set_int(k, v);
    EXPECT_EQ(house_ad_applies(ad, prefs), c.applies)
        << c.stored.size() << " " << c.stored[0].second;
  }
}

// Each case holds one mistake and the start of the message it must give. The number in a pointer
// such as /accent/1 counts from 0: in [1, 2, 0, 1] it is the 2 that lies outside 0 to 1.
TEST(HouseAds, ErrorsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // 2147483648 is one more than a 32-bit int can hold, and it gets the same message as the
  // fraction 1.5. For min 3 with max 2 each bound is fine alone, so the error points at the key K
  // and not at one bound.
  const Case cases[] = {
      {R"({"formats": ["banner"]})", "ads/x.json: /title: missing"},
      {R"({"title": "", "formats": ["banner"]})", "ads/x.json: /title: must not be empty"},
      {R"({"title": 3, "formats": ["banner"]})", "ads/x.json: /title: must be a text"},
      {R"({"title": "T"})", "ads/x.json: /formats: missing"},
      {R"({"title": "T", "formats": []})", "ads/x.json: /formats: must be a non-empty list"},
      {R"({"title": "T", "formats": ["popup"]})", "ads/x.json: /formats/0: must be \"banner\""},
      {R"({"title": "T", "formats": ["banner", "banner"]})",
       "ads/x.json: /formats/1: \"banner\" is listed twice"},
      {R"({"title": "T", "formats": ["banner"], "accent": [1, 2, 0, 1]})",
       "ads/x.json: /accent/1: must be a number from 0 to 1"},
      {R"({"title": "T", "formats": ["banner"], "colour": [1, 1, 1, 1]})",
       "ads/x.json: /colour: unknown key"},
      {R"({"title": "T", "formats": ["banner"],)", "ads/x.json: /: malformed JSON at line 1"},
      {R"(["banner"])", "ads/x.json: /: must be an object"},
      {R"({"title": "T", "formats": ["banner"], "when": [1]})",
       "ads/x.json: /when: must be an object"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": 2}})",
       "ads/x.json: /when/K: must be {"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": {}}})",
       "ads/x.json: /when/K: must be {"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": {"least": 1}}})",
       "ads/x.json: /when/K/least: unknown key"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": {"min": 1.5}}})",
       "ads/x.json: /when/K/min: must be a whole number"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": {"max": 2147483648}}})",
       "ads/x.json: /when/K/max: must be a whole number"},
      {R"({"title": "T", "formats": ["banner"], "when": {"K": {"min": 3, "max": 2}}})",
       "ads/x.json: /when/K: min is greater than max"},
      {R"({"title": "T", "formats": ["banner"], "goes_to": ""})",
       "ads/x.json: /goes_to: must not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HouseAd ad;
    // A marker that no case has as its title. If the parser wrote to the ad before it had found
    // the error, "T" or an empty text would stand here instead.
    ad.title = "untouched";
    auto errs = parse_house_ad("ads/x.json", c.text, ad);
    // Must stop the test on failure, since front() of an empty vector is undefined.
    ASSERT_FALSE(errs.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. The table may
    // therefore leave off the end of a message.
    EXPECT_EQ(errs.front().rfind(c.error, 0), 0u) << errs.front();
    EXPECT_EQ(ad.title, "untouched");  // a bad file changes nothing
  }
}

// Pairs of cases sit on each side of the limits: 40 characters for a title, 120 for a text and 24
// for an action. A limit in bytes would refuse the 40 four-byte characters, which take 160 bytes.
TEST(HouseAds, TextLimitsCountCharactersNotBytes) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string key, value;
    bool ok;
  };
  // "é" is two bytes of UTF-8, "€" three, "🚀" four: one character each.
  const Case cases[] = {
      {"40 two-byte characters of title", "title", repeat("\xc3\xa9", 40), true},
      {"41 characters of title", "title", repeat("\xc3\xa9", 41), false},
      {"40 four-byte characters of title", "title", repeat("\xf0\x9f\x9a\x80", 40), true},
      {"120 three-byte characters of text", "text", repeat("\xe2\x82\xac", 120), true},
      {"121 characters of text", "text", repeat("a", 120) + "\xe2\x82\xac", false},
      {"24 characters of action", "action", repeat("\xc3\xa9", 24), true},
      {"25 characters of action", "action", repeat("\xc3\xa9", 25), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The smallest valid ad; the inner braces become the array ["banner"]. The case's key is then
    // added, or replaces the title, so its length is the only thing that can be wrong.
    nlohmann::json j = {{"title", "T"}, {"formats", {"banner"}}};
    j[c.key] = c.value;
    HouseAd ad;
    auto errs = parse_house_ad("ads/x.json", j.dump(), ad);
    if (c.ok) {
      // The streamed part runs only when the expectation fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(errs.empty()) << errs.front();
    } else {
      ASSERT_EQ(errs.size(), 1u);
      EXPECT_NE(errs[0].find("/" + c.key + ": longer than"), std::string::npos) << errs[0];
      EXPECT_NE(errs[0].find(" characters"), std::string::npos) << errs[0];
    }
  }
}

TEST(AdsConfig, OutOfRangeValuesAreErrorsAndKeepTheDefaults) {
  AdsConfig c;
  auto errs = parse_ads_config("ads_client.json",
                               R"({"load_delay": -1, "close_delay": 2, "fail_loads": 1})", c);
  // Both bad fields are reported from one parse: the first error does not end the check.
  ASSERT_EQ(errs.size(), 2u);
  EXPECT_EQ(errs[0], "ads_client.json: /load_delay: must be between 0 and 60");
  EXPECT_EQ(errs[1], "ads_client.json: /fail_loads: must be true or false");
  // Compared with a fresh AdsConfig instead of a number, so the test survives a change of the
  // default.
  EXPECT_EQ(c.load_delay, AdsConfig{}.load_delay);
  EXPECT_EQ(c.close_delay, AdsConfig{}.close_delay);  // nothing of a bad file is taken

  EXPECT_TRUE(parse_ads_config("ads_client.json",
                               R"({"banner_unit": "b-7", "load_delay": 0, "fail_loads": true})", c)
                  .empty());
  EXPECT_EQ(c.banner_unit, "b-7");
  // 0 is the lowest value allowed, and it must not be taken for a missing one.
  EXPECT_EQ(c.load_delay, 0);
  EXPECT_TRUE(c.fail_loads);

  // The frequency cap: none unless set, seconds of play up to an hour.
  EXPECT_EQ(AdsConfig{}.full_screen_interval, 0);
  EXPECT_EQ(AdsConfig{}.session_grace, 0);
  EXPECT_TRUE(parse_ads_config("ads_client.json",
                               R"({"full_screen_interval": 120, "session_grace": 180})", c)
                  .empty());
  EXPECT_EQ(c.full_screen_interval, 120);
  EXPECT_EQ(c.session_grace, 180);
  // -1 and 3601 are the nearest whole numbers outside 0 to 3600, so both ends of the range are
  // tested.
  errs = parse_ads_config("ads_client.json",
                          R"({"full_screen_interval": -1, "session_grace": 3601})", c);
  ASSERT_EQ(errs.size(), 2u);
  EXPECT_EQ(errs[0], "ads_client.json: /full_screen_interval: must be between 0 and 3600");
  EXPECT_EQ(errs[1], "ads_client.json: /session_grace: must be between 0 and 3600");
}

TEST(HouseAds, CheckAndTheLoaderReportTheBadFilesAndKeepTheGoodOnes) {
  // Each bad file fails at a different point: b_bad in its own fields, c_nowhere only against the
  // index, whose scenes are empty, and ads_client.json in a number given as text.
  TempContent dir(
      {{"index.json", kIndex},
       {"ads/a_good.json", kGood},
       {"ads/b_bad.json", R"({"title": "T", "formats": ["poster"]})"},
       {"ads/c_nowhere.json", R"({"title": "T", "formats": ["banner"], "goes_to": "Level9"})"},
       {"ads_client.json", R"({"reward_seconds": "5"})"}});
  Content content(dir.root(), all_types());
  auto errs = check_all(content);
  // The checks below read errs by position, so the order of the reports matters too: the ad files
  // by name, then ads_client.json.
  ASSERT_EQ(errs.size(), 3u);
  EXPECT_EQ(errs[0].rfind("ads/b_bad.json: /formats/0: ", 0), 0u) << errs[0];
  EXPECT_EQ(errs[1],
            "ads/c_nowhere.json: /goes_to: \"Level9\" is not a scene of the content index");
  EXPECT_EQ(errs[2], "ads_client.json: /reward_seconds: must be a number");

  std::vector<std::string> load_errs;
  auto ads = load_house_ads(content, load_errs);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].file, "ads/a_good.json");
  // One fewer than check_all found: load_house_ads reads the ads and does not report on
  // ads_client.json. The two errors it gives must equal those of the check word for word.
  ASSERT_EQ(load_errs.size(), 2u);
  EXPECT_EQ(load_errs[0], errs[0]);
  EXPECT_EQ(load_errs[1], errs[1]);
}

}  // namespace
}  // namespace tf::test
