// Command line of the tapflight executable: the command and its options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AdsSetup.h"

namespace tf {
class World;
}

namespace tf::app {

// The scene the game opens with: the main menu.
constexpr const char* kMenuScene = "Menu";

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitContent = 1;  // content or scene failed to load, `check` found errors
constexpr int kExitUsage = 2;    // bad command line or script

// Draws `world` as it is now into a PNG file of w x h pixels; returns an error text, empty on
// success. Builds with a window provide one; without it the runner's screenshot step reports
// that this build cannot draw.
using ScreenshotFn = std::string (*)(World& world, const std::string& path, int w, int h);

struct SimOptions {
  std::string scene;        // a scene name of the content index, or a path ending in .json
  std::string content_dir;  // content directory
  std::string prefs_path;   // empty: an in-memory store, empty at start
  std::optional<uint64_t> seed;
  std::string script_path;  // empty with script_json empty: no script
  std::string script_json;  // inline script text
  bool has_script_json = false;
  std::optional<int> width, height;   // screen size in pixels
  ScreenshotFn screenshot = nullptr;  // the runner's screenshot step
  AdsOverrides ads;                   // --ad-load-delay, --ad-fail
};

struct CheckOptions {
  std::string content_dir;
};

// `play`: the scene and the saved game as for sim, plus the window's options.
struct PlayOptions {
  std::string scene = kMenuScene;
  std::string content_dir;
  std::string prefs_path;  // empty: the user's data directory
  std::optional<uint64_t> seed;
  std::optional<int> width, height;  // window size (default 540x960)
  bool fullscreen = false;
  std::optional<bool> vsync;  // --vsync / --no-vsync; the window's default otherwise
  bool hidden = false;
  bool mute = false;
  std::string screenshot;      // PNG after `frames` frames
  int frames = 0;              // 0: until the window closes
  bool frame_stats = false;    // frames of 1/60 s, average frame work and draw time at the end
  std::string frame_times;     // file for each frame's wall time (ms); empty: none
  std::optional<int> quality;  // graphics quality 1..3 over the saved choice
  bool autoplay = false;       // the level plays itself in the window
  AdsOverrides ads;            // --ad-load-delay, --ad-fail
};

// Frames `play --frames` may run.
constexpr long long kMaxPlayFrames = 100'000'000;

// Where the content directory is looked for, in order, for an executable at `exe_path` (an
// absolute path) with XDG_DATA_DIRS `xdg_data_dirs` (colon-separated; empty or unset means
// "/usr/local/share:/usr/share"):
//   <exe dir>/../share/tapflight/content   the installed game, under any prefix
//   <exe dir>/content                      a build tree (a link to the checkout's content/)
//   <each XDG data dir>/tapflight/content
//   content                                the working directory's
// An empty `exe_path` (unknown) leaves out the first two.
std::vector<std::string> content_dir_candidates(const std::string& exe_path,
                                                const std::string& xdg_data_dirs);

// The content directory used when none is given: the first candidate, for this executable
// (/proc/self/exe) and this environment, that holds an index.json; "content" when none does.
std::string default_content_dir();

// The about page beside a content directory: <content_dir>/../web/about.html, with ".." taken
// lexically (the build tree's content/ is a link into the checkout, its about page is not).
std::string about_page_path(const std::string& content_dir);

// The project's version ("MAJOR.MINOR.PATCH"), printed by `tapflight --version`.
const char* version_text();

// Parse the arguments that follow the command, all with the same reader (OptionReader.h).
// Each returns an error text, empty on success.
std::string parse_sim_options(const std::vector<std::string>& args, SimOptions& out);
std::string parse_check_options(const std::vector<std::string>& args, CheckOptions& out);
std::string parse_play_options(const std::vector<std::string>& args, PlayOptions& out);

// Reads the SCENE argument: at most one, none leaves `scene` as it is. `command` names
// the command in the message.
std::string read_scene_argument(const std::vector<std::string>& positional,
                                const std::string& command, std::string& scene);

// The text of `tapflight --help`.
const char* usage_text();

}  // namespace tf::app
