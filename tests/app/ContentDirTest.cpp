// Where the game looks for its content when no --content is given: installed beside its own
// executable first, then the build tree's link, then XDG_DATA_DIRS, then the working directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace tf::app {
namespace {

// Checks two path functions on tables of literal strings, one row per rule. The first turns an
// executable path and an XDG_DATA_DIRS value into an ordered list of content directories; the
// second turns a content directory into the path of the about page. The two tests share no state.
TEST(ContentDirCandidates, OrderForInstalledBuildAndXdgPlaces) {
  struct Case {
    const char* what;
    std::string exe, xdg;
    std::vector<std::string> expect;
  };
  // Split at its colons, the second row's value has four entries: the empty one and relative/dir
  // add no candidate, and /srv/data/ becomes /srv/data/tapflight/content with a single slash.
  const Case cases[] = {
      {"installed under a prefix; XDG unset gives the standard data dirs",
       "/opt/tf/bin/tapflight",
       "",
       {"/opt/tf/bin/../share/tapflight/content", "/opt/tf/bin/content",
        "/usr/local/share/tapflight/content", "/usr/share/tapflight/content", "content"}},
      {"XDG_DATA_DIRS in its order; trailing slashes, empty and relative entries",
       "/usr/games/tapflight",
       "/home/u/.local/share/::relative/dir:/srv/data/",
       {"/usr/games/../share/tapflight/content", "/usr/games/content",
        "/home/u/.local/share/tapflight/content", "/srv/data/tapflight/content", "content"}},
      {"an executable in the root directory",
       "/tapflight",
       "/",
       {"/../share/tapflight/content", "/content", "/tapflight/content", "content"}},
      {"an unknown executable: XDG and the working directory only",
       "",
       "/d",
       {"/d/tapflight/content", "content"}},
  };
  for (const Case& c : cases) EXPECT_EQ(content_dir_candidates(c.exe, c.xdg), c.expect) << c.what;
}

TEST(AboutPagePath, BesideTheContentDirectoryTakenLexically) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/../share/tapflight/content", "/usr/share/tapflight/web/about.html"},
      {"/work/build/release/content/", "/work/build/release/web/about.html"},
      {"content", "web/about.html"},
  };
  // The .. cancels the component before it, so /usr/bin/../share becomes /usr/share; then web
  // replaces the last component, content. A trailing slash does not count as a component.
  for (const auto& [content, page] : cases) EXPECT_EQ(about_page_path(content), page) << content;
}

}  // namespace
}  // namespace tf::app
