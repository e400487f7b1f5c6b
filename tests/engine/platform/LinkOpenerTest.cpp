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
  std::string opened;  // the address handed to the opener; empty: refused
};

TEST(OpenLink, HttpAndHttpsAddressesOfRfc3986CharactersReachTheOpenerEveryAttemptLogged) {
  const std::string long_path(kMaxLinkLength - 20, 'a');
  const LinkCase cases[] = {
      {"https://tapflight.example/home", "https://tapflight.example/home"},
      {"http://tapflight.example", "http://tapflight.example"},
      {"https://example.com/search?q=a&lang=en#top", "https://example.com/search?q=a&lang=en#top"},
      {"https://example.com/wiki/Foo_(bar)", "https://example.com/wiki/Foo_(bar)"},
      {"HTTPS://example.com", "HTTPS://example.com"},  // the scheme in either case
      // Ordinary addresses with the characters a shell would care about: no shell sees them.
      {"https://example.com/a;b=1;c=$2", "https://example.com/a;b=1;c=$2"},
      {"https://example.com/$(id)", "https://example.com/$(id)"},
      {"https://example.com/'a'!*+,", "https://example.com/'a'!*+,"},
      {"https://user:pw@example.com:8080/p?x=/y?z#f/g?h",
       "https://user:pw@example.com:8080/p?x=/y?z#f/g?h"},
      {"https://[2001:db8::1]:443/", "https://[2001:db8::1]:443/"},
      {"https://example.com/%C3%A9t%c3%a9", "https://example.com/%C3%A9t%c3%a9"},
      // Printable characters that RFC 3986 does not allow there are percent-encoded.
      {"https://example.com/a|b", "https://example.com/a%7Cb"},
      {"https://example.com/<tag>", "https://example.com/%3Ctag%3E"},
      {"https://example.com/`id`", "https://example.com/%60id%60"},
      {"https://example.com/q?a=\"x\"&b={1}^", "https://example.com/q?a=%22x%22&b=%7B1%7D%5E"},
      {"https://example.com/100%", "https://example.com/100%25"},
      {"https://example.com/%zz", "https://example.com/%25zz"},
      {"https://example.com/#a#b", "https://example.com/#a%23b"},
      {"https://example.com/[x]", "https://example.com/%5Bx%5D"},
      {"https://example.com/" + long_path, "https://example.com/" + long_path},
      // Refused: other schemes, no host, controls, spaces, past ASCII, a bad authority, too long.
      {"", ""},
      {"https://", ""},
      {"https:///etc/passwd", ""},
      {"https://?q", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"ftp://example.com", ""},
      {"-https://example.com", ""},
      {"https:example.com", ""},
      {"https://example.com/a b", ""},
      {"https://example.com/\n--help", ""},
      {"https://example.com/\t", ""},
      {"https://example.com/\x7f", ""},
      {"https://example.com/\xc3\xa9", ""},
      {"https://exa|mple.com/", ""},
      {"https://example.com:80x/", ""},
      {"https://[::1/", ""},
      {"https://example.com/;rm -rf ~", ""},
      {"https://example.com/" + std::string(kMaxLinkLength, 'a'), ""},
      // Within the limit as written, past it once encoded.
      {"https://example.com/" + std::string(kMaxLinkLength - 30, 'a') + "||||||", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    World w;
    std::vector<std::string> handed, warnings;
    w.set_links(std::make_unique<KeepingOpener>(handed));
    w.set_error_sink([&](const std::string& s) { warnings.push_back(s); });
    const bool opened = !c.opened.empty();
    EXPECT_EQ(w.open_link(c.url), opened);
    EXPECT_EQ(handed, opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    ASSERT_EQ(w.events().count("link"), 1);
    EXPECT_EQ(w.events().count("warning"), opened ? 0 : 1);
    EXPECT_EQ(warnings.size(), opened ? 0u : 1u);
    const std::string& detail = w.events().all().front().detail;
    if (opened)
      EXPECT_EQ(detail, c.opened);
    else
      EXPECT_EQ(detail.rfind("refused: ", 0), 0u) << detail;
    // A refused address is logged on one printable line of bounded length.
    EXPECT_EQ(detail.find('\n'), std::string::npos);
    if (!opened) {
      EXPECT_LT(detail.size(), 200u);
    }
  }
}

// An opener that takes the game's pages as relative addresses, as the browser's does.
class RelativeOpener : public KeepingOpener {
 public:
  using KeepingOpener::KeepingOpener;
  bool opens_relative() const override { return true; }
};

TEST(OpenLink, TheGamesOwnPagesOpenRelativeInTheBrowserAndAsTheirInstalledFileNatively) {
  const fs::path dir = fs::temp_directory_path() / ("tf_pages_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "help");
  std::ofstream(dir / "about.html") << "<p>about</p>";
  std::ofstream(dir / "help" / "a page.html") << "";
  fs::create_directories(dir / "folder.html");
  struct Case {
    std::string url;
    std::string native;    // handed to a native opener; "missing" or "refused"
    std::string relative;  // handed to the browser's opener; "refused"
  };
  const std::string file = "file://" + dir.string();
  const Case cases[] = {
      {"about.html", file + "/about.html", "about.html"},
      {"about.html#install", file + "/about.html#install", "about.html#install"},
      {"about.html?lang=en", file + "/about.html?lang=en", "about.html?lang=en"},
      {"help/a page.html", "refused", "refused"},  // a space
      {"no-such-page.html", "missing", "no-such-page.html"},
      {"folder.html", "missing", "folder.html"},  // not a regular file
      {"../about.html", "refused", "refused"},
      {"./about.html", "refused", "refused"},
      {"help//about.html", "refused", "refused"},
      {"/about.html", "refused", "refused"},
      {"//evil.example/about.html", "refused", "refused"},
      {"javascript:alert(1)", "refused", "refused"},
      {"data:text/html,x", "refused", "refused"},
      {"about.html#a#b", "refused", "refused"},
      {"about.html#<x>", "refused", "refused"},
  };
  for (const Case& c : cases) {
    for (bool relative : {false, true}) {
      SCOPED_TRACE(c.url + (relative ? " (browser)" : " (native)"));
      const std::string& expect = relative ? c.relative : c.native;
      World w;
      w.set_pages_dir(dir.string());
      std::vector<std::string> handed, warnings;
      if (relative)
        w.set_links(std::make_unique<RelativeOpener>(handed));
      else
        w.set_links(std::make_unique<KeepingOpener>(handed));
      w.set_error_sink([&](const std::string& s) { warnings.push_back(s); });
      const bool opened = expect != "missing" && expect != "refused";
      EXPECT_EQ(w.open_link(c.url), opened);
      EXPECT_EQ(handed, opened ? std::vector<std::string>{expect} : std::vector<std::string>{});
      ASSERT_EQ(w.events().count("link"), 1);
      const std::string& detail = w.events().all().front().detail;
      EXPECT_EQ(detail.rfind(opened ? expect : expect + ": ", 0), 0u) << detail;
      EXPECT_EQ(warnings.size(), opened ? 0u : 1u);
    }
  }
  // No pages directory: the page is missing, said once.
  World w;
  w.set_pages_dir("");
  std::vector<std::string> handed;
  w.set_links(std::make_unique<KeepingOpener>(handed));
  w.set_error_sink([](const std::string&) {});
  EXPECT_FALSE(w.open_link("about.html"));
  EXPECT_EQ(w.events().count("link", "missing: about.html"), 1);
  // A path that needs escapes in a file address.
  EXPECT_EQ(file_address("/opt/my games/t\xc3\xa9/a#b.html"),
            "file:///opt/my%20games/t%C3%A9/a%23b.html");
  fs::remove_all(dir);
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
