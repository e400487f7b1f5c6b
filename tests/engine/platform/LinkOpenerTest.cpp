// Opening links: the world's screening and logging of every attempt, and the desktop opener
// started against a stand-in program that records its arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Services.h"
#include "engine/platform/SystemLinkOpener.h"

namespace fs = std::filesystem;

namespace tf {
namespace {

// An opener that keeps what it was handed.
class KeepingOpener : public LinkOpener {
 public:
  explicit KeepingOpener(std::vector<std::string>& out, bool ok = true) : out_(out), ok_(ok) {}
  bool open(const std::string& url) override {
    out_.push_back(url);
    return ok_;
  }

 private:
  std::vector<std::string>& out_;
  bool ok_;
};

struct LinkCase {
  std::string url;
  bool opened;
};

TEST(OpenLink, OnlyHttpAndHttpsOfReasonableShapeReachTheOpenerEveryAttemptLogged) {
  const LinkCase cases[] = {
      {"https://tapflight.example/home", true},
      {"http://tapflight.example", true},
      {"https://example.com/search?q=a&lang=en#top", true},
      {"https://example.com/wiki/Foo_(bar)", true},
      {"HTTPS://example.com", false},  // the scheme as written by the designer, lower case
      {"", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/\xc3\xa9", false},
      {"https://example.com/;rm -rf ~", false},
      {"https://example.com/$(id)", false},
      {"https://example.com/`id`", false},
      {"https://example.com/a|b", false},
      {"https://example.com/'a'", false},
      {"https://example.com/" + std::string(kMaxLinkLength - 20, 'a'), true},
      {"https://example.com/" + std::string(kMaxLinkLength, 'a'), false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    World w;
    std::vector<std::string> handed, warnings;
    w.set_links(std::make_unique<KeepingOpener>(handed));
    w.set_error_sink([&](const std::string& s) { warnings.push_back(s); });
    EXPECT_EQ(w.open_link(c.url), c.opened);
    EXPECT_EQ(handed.size(), c.opened ? 1u : 0u);
    ASSERT_EQ(w.events().count("link"), 1);
    EXPECT_EQ(w.events().count("warning"), c.opened ? 0 : 1);
    EXPECT_EQ(warnings.size(), c.opened ? 0u : 1u);
    const std::string& detail = w.events().all().front().detail;
    if (c.opened)
      EXPECT_EQ(detail, c.url);
    else
      EXPECT_EQ(detail.rfind("refused: ", 0), 0u) << detail;
    // A refused address is logged on one printable line of bounded length.
    EXPECT_EQ(detail.find('\n'), std::string::npos);
    if (!c.opened) {
      EXPECT_LT(detail.size(), 200u);
    }
  }
}

TEST(OpenLink, AnOpenerThatCannotStartIsLoggedAsFailed) {
  World w;
  std::vector<std::string> handed;
  w.set_links(std::make_unique<KeepingOpener>(handed, false));
  EXPECT_FALSE(w.open_link("https://example.com"));
  EXPECT_EQ(w.events().count("link", "failed: https://example.com"), 1);
}

// ---- the desktop opener ------------------------------------------------------------------------

class SystemOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tf_link_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in opener: writes each argument on its own line to `args`, then waits until the
  // file `go` exists (so the test can see that open() did not wait for it), removes it and
  // leaves `done`. It gives up after about ten seconds.
  std::string stand_in() {
    fs::path p = dir_ / "opener";
    std::string d = dir_.string();
    std::ofstream(p)
        << "#!/bin/sh\ncd '" << d << "' || exit 1\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
        << "mv args.tmp args\n"
        << "i=0; while [ ! -e go ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
        << "rm -f go; : > done\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  // Waits (up to a bound, never as a measure) for the stand-in to leave `name`.
  bool wait_for(const char* name) {
    for (int i = 0; i < 1000 && !fs::exists(dir_ / name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(dir_ / name);
  }
  std::string args() {
    if (!wait_for("args")) return "";
    std::ifstream in(dir_ / "args");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

TEST_F(SystemOpenerTest, StartsTheProgramWithTheAddressAsOneArgumentAndDoesNotWait) {
  SystemLinkOpener opener(stand_in());
  const std::string url = "https://example.com/a?x=1&y=(2)*#z";
  // The stand-in blocks until `go` exists: open() returning at all shows it did not wait.
  ASSERT_TRUE(opener.open(url));
  EXPECT_EQ(args(), url + "\n");
  EXPECT_FALSE(fs::exists(dir_ / "done"));
  std::ofstream(dir_ / "go") << "";
  ASSERT_TRUE(wait_for("done"));
  // No shell saw the address: nothing but the stand-in's own files appeared.
  std::vector<std::string> files;
  for (auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"args", "done", "opener"}));
}

TEST_F(SystemOpenerTest, AMissingProgramIsAFailureNotACrash) {
  SystemLinkOpener opener((dir_ / "no-such-opener").string());
  EXPECT_FALSE(opener.open("https://example.com"));
  SystemLinkOpener on_path("tapflight-no-such-opener");
  EXPECT_FALSE(on_path.open("https://example.com"));
}

}  // namespace
}  // namespace tf
