// parse_json_text: every text reads to the very tree nlohmann::json::parse builds (number
// types included), and every text nlohmann refuses is refused with a position.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/JsonReader.h"

namespace tf {
namespace {

using json = nlohmann::json;

// Equal trees of equal value types: json's own == takes 1, 1u and 1.0 as equal.
::testing::AssertionResult same_tree(const json& a, const json& b, const std::string& at = "") {
  if (a.type() != b.type())
    return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump()
                                         << " against " << b.type_name() << " " << b.dump();
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": member counts";
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key())
        return ::testing::AssertionFailure() << at << ": key " << ia.key() << " / " << ib.key();
      if (auto r = same_tree(*ia, *ib, at + "/" + ia.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto r = same_tree(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float()) {
    // Bit for bit: -0.0 and 0.0 differ, as do two roundings of one literal.
    double x = a.get<double>(), y = b.get<double>();
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " / " << b.dump();
  return ::testing::AssertionSuccess();
}

// The reader takes content's own forms itself and leaves the rest to nlohmann; either way the
// tree is nlohmann's.
TEST(ParseJsonText, ReadsTheTreeNlohmannBuilds) {
  struct Case {
    std::string text;
    bool reader_takes;
  };
  const Case cases[] = {
      // Content's own shape: objects of arrays of numbers, strings and literals.
      {R"({"objects": [{"name": "Wall", "position": [0, -1.5, 2e1], "active": false,
          "components": [{"type": "BoxCollider", "size": [1, 2, 0.1], "target": null}]}]})",
       true},
      // Integer kinds at their edges: unsigned, signed, and the float past each.
      {"[0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808, "
       "-9223372036854775809, 123456789012345678901234567890]",
       true},
      // Floats: exponents, the smallest ones, an underflow to zero, negative zero.
      {"[0.5, -0.0, 1E3, 1e+3, 2.5e-3, 4.9e-324, 2.2250738585072014e-308, 1e-400, 0.1]", true},
      // Floats at the edges of exact arithmetic: 2^53 and past it, ten to the 22 and past it,
      // more digits than a double holds, the largest double.
      {"[9007199254740992.0, 9007199254740993.0, 1e22, 1e23, 5e-22, 5e-23, 0.3, 3.14159265358979, "
       "-1.5e-5, 123456789.0123456789, 1.7976931348623157e308, 0.000000000000000000000000000001]",
       true},
      // A repeated key keeps its place and takes the last value.
      {R"({"k": 1, "a": 0, "k": [2], "k": {"x": "three"}})", true},
      {R"(["a\"b\\c\/d\b\f\n\r\t", ""])", true},
      // Space of every kind between tokens, empty containers, a scalar alone.
      {" \t\r\n[ 1 ,\n2 ]\r\n", true},
      {R"([{}, [], [[]], {"": {}}])", true},
      {"42", true},
      {"\"s\"", true},
      {"null", true},
      {"true", true},
      // Left to nlohmann: "\u" escapes, text past ASCII, a byte order mark, a number longer
      // than any content writes.
      {R"(["\u00e9\ud83d\ude00", "\u0000"])", false},
      {"[\"caf\xC3\xA9\"]", false},
      {"\xEF\xBB\xBF{\"a\": 1}", false},
      {"1.00000000000000000000000000000000000000000000000000000000000000000000000000001", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    json want = json::parse(c.text);
    json direct;
    ASSERT_EQ(JsonReader::read(c.text, direct), c.reader_takes);
    if (c.reader_takes) {
      EXPECT_TRUE(same_tree(direct, want));
    }
    Result<json> got = parse_json_text("t.json", c.text);
    ASSERT_TRUE(got) << got.error();
    EXPECT_TRUE(same_tree(got.value(), want));
  }
}

TEST(ParseJsonText, RefusesWhatNlohmannRefuses) {
  const std::string texts[] = {
      "",          "  ",
      "[1,]",      R"({"a": 1,})",
      "01",        "[1 2]",
      "{\"a\"=1}", "[1;2]",
      "[-]",       "[1.]",
      "[.5]",      "[1e]",
      "[+1]",      "tru",
      "nul",       "[1]x",
      "{\"a\" 1}", "{a: 1}",
      "{\"a\": }", "[\"open",
      "\"\\x\"",   "\"\\u12\"",
      "[1e999]",   "[-1e999]",
      "\"a\tb\"",  std::string("[1,\0 2]", 7),
      "\xEF\xBB",  "\"\xFF\"",
      "[NaN]",     "// c\n1",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(json::accept(t)) << "the case itself is valid JSON";
    json direct;
    EXPECT_FALSE(JsonReader::read(t, direct));
    Result<json> got = parse_json_text("t.json", t);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().rfind("t.json: /: malformed JSON at line ", 0), 0u) << got.error();
  }
}

}  // namespace
}  // namespace tf
