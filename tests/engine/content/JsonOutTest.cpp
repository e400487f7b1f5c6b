// JsonOut: layout, escapes and float formatting; dumps of components.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "../core/Recorder.h"
#include "engine/content/JsonOut.h"
#include "engine/core/Camera.h"
#include "engine/ui/Ui.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// Compares the text JsonOut writes character by character, then does the same for the component
// dumps built on it. Calls on a JsonOut append to one document, which str() returns. Number
// formatting is tested in two directions: the text must read back to the same value, and for
// floats one digit fewer must not. The dump tests build a world, hand a component and a fresh
// JsonOut to dump_component, and check values, key order and references to objects.
TEST(JsonOut, LayoutAndEscapes) {
  JsonOut o;
  o.begin_object()
      .key("a")
      .value(1)
      .key("list")
      .begin_array()
      .value(true)
      .null()
      .begin_object()
      .end_object()
      .begin_array()
      .end_array()
      .value("x")
      .end_array()
      .key("s")
      .value(std::string("q\"b\\n\n\t\x01\xc3\xa9"))
      .key("big")
      .value(int64_t{-9007199254740993})
      .key("u")
      .value(uint64_t{18446744073709551615u})
      .key("raw")
      .raw("[1,2]")
      .end_object();
  // The calls above never ask for a comma; the writer places them, also after empty containers and
  // before raw text. -9007199254740993 lies just past 2^53 in size, so a detour through double
  // would change its last digit.
  EXPECT_EQ(o.str(),
            "{\"a\":1,\"list\":[true,null,{},[],\"x\"],\"s\":\"q\\\"b\\\\n\\n\\t\\u0001\xc3\xa9\","
            "\"big\":-9007199254740993,\"u\":18446744073709551615,\"raw\":[1,2]}");
  EXPECT_EQ(nlohmann::json::parse(o.str())["s"], "q\"b\\n\n\t\x01\xc3\xa9");
}

TEST(JsonOut, FloatsInTheShortestFormThatReadsBack) {
  struct Case {
    float f;
    const char* text;
  };
  // 1.0f / 3 needs all eight digits, because 0.3333333 reads back as a neighbouring float. The
  // smallest denormal needs only one: 1e-45 is nearer to it than to any other float.
  for (Case c :
       {Case{0, "0"}, Case{-0.0f, "-0"}, Case{1, "1"}, Case{-2.5f, "-2.5"}, Case{0.1f, "0.1"},
        Case{0.3f, "0.3"}, Case{1.0f / 3, "0.33333334"}, Case{100, "100"},
        Case{16777216, "16777216"}, Case{123456.7f, "123456.7"}, Case{1e10f, "1e+10"},
        Case{1.5e-7f, "1.5e-07"}, Case{FLT_MAX, "3.4028235e+38"}, Case{FLT_MIN, "1.1754944e-38"},
        Case{std::numeric_limits<float>::denorm_min(), "1e-45"}, Case{0.02f, "0.02"},
        Case{9.81f, "9.81"}}) {
    EXPECT_EQ(JsonOut::format_float(c.f), c.text);
  }
  // JSON has no number for NaN or infinity, so they are written as strings, quotes included.
  EXPECT_EQ(JsonOut::format_float(NAN), "\"nan\"");
  EXPECT_EQ(JsonOut::format_float(-INFINITY), "\"-inf\"");
}

// Significant digits of a number as written: no leading or trailing zeros, no exponent.
int digits(const std::string& s) {
  // Collects the digits that count: "0.02" gives 1, "100" gives 1 and "16777216" gives 8.
  std::string d;
  for (char ch : s) {
    if (ch == 'e') break;
    // A zero is skipped only while nothing has been collected, so inner zeros stay. Sign and point
    // are passed over.
    if (ch >= '0' && ch <= '9' && !(d.empty() && ch == '0')) d += ch;
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  return static_cast<int>(d.size());
}

TEST(JsonOut, EveryFloatReadsBackAndNoShorterFormWould) {
  // A walk through the float bit patterns, both signs, every exponent.
  for (uint64_t bits = 1; bits < 0x7f800000u; bits += 0x1e377u) {
    // The loop ends before 0x7f800000, the pattern of infinity, so NaN and infinity never get
    // here. Its step of 123767 visits each exponent, which spans 8388608 patterns, at least 67
    // times.
    for (uint32_t sign : {0u, 0x80000000u}) {
      uint32_t b = static_cast<uint32_t>(bits) | sign;
      float f;
      // Copying the bytes is the defined way to view an integer's bits as a float; a pointer cast
      // would break the aliasing rules.
      std::memcpy(&f, &b, sizeof f);
      std::string s = JsonOut::format_float(f);
      ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
      // nlohmann reads a fraction as a double and then narrows it to float. That rounds twice,
      // which the strtof check above does not cover.
      ASSERT_EQ(nlohmann::json::parse(s).get<float>(), f) << s;
      int n = digits(s);
      if (n > 1) {
        char shorter[400];
        // Writes the value rounded to one significant digit fewer. For 0.33333334, n is 8 and the
        // seven-digit 0.3333333 must read back as a different float.
        std::snprintf(shorter, sizeof shorter, "%.*g", n - 1, static_cast<double>(f));
        ASSERT_NE(std::strtof(shorter, nullptr), f) << s << " could be " << shorter;
      }
    }
  }
  for (double d : {0.1, 1.0 / 3, 1e300, 5e-324, 0.02, 123456789.123456789}) {
    std::string s = JsonOut::format_double(d);
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), d) << s;
  }
  EXPECT_EQ(JsonOut::format_double(0.1), "0.1");
  EXPECT_EQ(JsonOut::format_double(5e-324), "5e-324");
}

// ---- dumps ----------------------------------------------------------------------------------

TEST(Dump, WritesEveryFieldInDeclaredOrder) {
  TestWorld t;
  t.load("basic");
  JsonOut out;
  dump_component(*t.obj("Pointer").get<Button>(), out);
  // The whole text is compared, so a field added to Button, or moved within it, has to be changed
  // here as well.
  EXPECT_EQ(out.str(),
            R"({"type":"Button","enabled":true,"target":"Player","component":"SoundSource",)"
            R"("operation":"play","argument":0,"interactable":true})");
  JsonOut cam;
  dump_component(*t.obj("Main Camera").get<Camera>(), cam);
  EXPECT_EQ(cam.str(), R"({"type":"Camera","enabled":true,"field_of_view":50,"near_plane":0.3,)"
                       R"("far_plane":500})");
}

TEST(Dump, EveryEngineTypeDumpsItsDeclaredFieldsInOrder) {
  RecWorld t;
  const Registry& reg = recorder_registry();
  Object& holder = t.world.create_object("Holder");
  holder.set_active(false);  // built, not woken
  // Takes the types from the registry, so a newly registered one is covered without a change here.
  // All of them are attached to the same inactive holder.
  for (auto& type : reg.types()) {
    SCOPED_TRACE(type->name);
    Component& c = holder.attach(reg.create(*type), type->type);
    JsonOut o;
    dump_component(c, o);
    // ordered_json keeps the keys in the order they were written. Plain nlohmann::json sorts them,
    // and the comparison below would then say nothing about the declared order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(o.str());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> want = {"type", "enabled"};
    for (auto& f : type->fields) want.push_back(f.name);
    EXPECT_EQ(keys, want);
    EXPECT_EQ(j["type"], type->name);
  }
}

TEST(Dump, StateFieldsArraysAndCurves) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [{"id": "o", "name": "O", "children": [{"name": "Kid"}],
    "components": [{"type": "Recorder", "label": "L", "target": "o", "amount": 3,
                    "curve": [[0, 0.5], [1, 2, 0.25, -1]], "counts": [4, 5]}]}]})"),
            std::vector<std::string>{});
  Recorder& r = t.rec("O");
  // Set in code because it is state, not content; the dump writes it after the declared fields.
  r.pressed = 2;
  // Points the reference at the child, so that the dump has to write a path, "O/Kid", and not just
  // a name.
  r.target = t.obj("O").children()[0];
  JsonOut out;
  dump_component(r, out);
  // The curve key given as [0, 0.5] comes out with four numbers, the last two being 0. "targets"
  // was not given and is written as an empty list.
  EXPECT_EQ(out.str(),
            R"({"type":"Recorder","enabled":true,"label":"L","deactivate_in_awake":false,)"
            R"("target":"O/Kid","amount":3,"curve":[[0,0.5,0,0],[1,2,0.25,-1]],"counts":[4,5],)"
            R"("targets":[],)"
            R"("pressed":2})");
  // Only the child is destroyed, so r stays valid while its target is gone. The test does not
  // clear r.target; the dump itself must write null for it.
  t.world.destroy(t.obj("Kid"));
  JsonOut after;
  dump_component(r, after);
  EXPECT_NE(after.str().find(R"("target":null)"), std::string::npos) << after.str();
}

}  // namespace
}  // namespace tf::test
