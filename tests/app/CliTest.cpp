// The tapflight command line: help, usage errors and the stand-in for the window.
#include <cstdlib>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

TEST(AppCli, HelpListsTheCommands) {
  for (const char* flag : {"--help", "-h"}) {
    AppRun r = run_app({flag});
    EXPECT_EQ(r.code, 0);
    for (const char* word : {"usage: tapflight", "sim SCENE", "check [DIR]", "play", "--script-json", "--prefs"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
  AppRun sub = run_app({"sim", "--help"});
  EXPECT_EQ(sub.code, 0);
  EXPECT_NE(sub.out.find("usage: tapflight"), std::string::npos);
}

TEST(AppCli, BadCommandLinesPrintUsageAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"fly"}, "unknown command 'fly'"},
      {{"sim"}, "sim needs a SCENE"},
      {{"sim", "Demo", "Other"}, "unexpected argument 'Other'"},
      {{"sim", "Demo", "--speed", "2"}, "unknown option '--speed'"},
      {{"sim", "Demo", "--seed"}, "option --seed needs a value"},
      {{"sim", "Demo", "--seed", "-3"}, "--seed needs a non-negative integer"},
      {{"sim", "Demo", "--size", "540by960"}, "--size needs WIDTHxHEIGHT"},
      {{"sim", "Demo", "--size=0x960"}, "--size needs WIDTHxHEIGHT"},
      {{"sim", "Demo", "--script", "a.json", "--script-json", "[]"}, "either --script or --script-json"},
      {{"sim", "Demo", "--script", "/nonexistent/script.json"}, "cannot read the script"},
      {{"check", "a", "b"}, "unexpected argument 'b'"},
  };
  for (const Case& c : cases) {
    AppRun r = run_app(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    EXPECT_EQ(r.out, "") << c.message;
  }
}

TEST(AppCli, PlayWithoutADisplayPlaysTheHighestOpenLevelFromTheMenuByItself) {
  // The child inherits the environment: take the display away for it.
  const char* display = std::getenv("DISPLAY");
  std::string keep = display ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  TempDir tmp;
  AppRun r = run_app({"play", "--prefs", tmp / "prefs.json"});
  if (display) ::setenv("DISPLAY", keep.c_str(), 1);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("playing the highest open level headless by itself"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.rfind("menu: press ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("result finished"), std::string::npos) << r.out;
}

TEST(AppCli, DemoScriptRuns) {
  AppRun r = run_app({"sim", "Demo", "--script", std::string(TF_CONTENT_DIR) + "/scripts/demo.json"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto lines = r.json_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines.back().contains("end"));
}

}  // namespace
}  // namespace tf::test
