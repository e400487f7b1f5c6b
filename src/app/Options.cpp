/*
 * Turns the arguments of sim, check and play into option structs, and finds the content directory
 * when none is given. Each parse function resets its struct, fills in the default directory, lets
 * OptionReader split the arguments, and then runs small readers that write a field only when its
 * option is present. The error text `e` is carried through them: once it is set, the later readers
 * are skipped and that first error is returned. Rules that span two options are checked after
 * that. On an error the struct may be partly filled, so callers must not use it.
 */
#include "app/Options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/OptionReader.h"

namespace tf::app {

namespace {

bool is_file(const std::string& p) {
  struct stat st;
  // stat follows links, so a link to a regular file counts; a missing path and a directory both
  // give false.
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Options that name a file or directory: an empty value is an error.
std::string path_value(const OptionReader& r, const char* name, const char* what,
                       std::string& out) {
  const std::string* v = r.value(name);
  // An absent option leaves `out` untouched, which is how the default set beforehand survives.
  // Only an option given with empty text is an error.
  if (!v) return {};
  if (v->empty()) return std::string(name) + " needs " + what;
  out = *v;
  return {};
}

std::string seed_value(const OptionReader& r, std::optional<uint64_t>& out) {
  const std::string* v = r.value("--seed");
  if (!v) return {};
  // Parsed into a local first, so `out` stays empty both when the option is absent and when its
  // text is bad; a given seed of 0 still differs from no seed.
  uint64_t s = 0;
  if (std::string e = parse_u64("--seed", *v, s); !e.empty()) return e;
  out = s;
  return {};
}

std::string size_value(const OptionReader& r, std::optional<int>& w, std::optional<int>& h) {
  const std::string* v = r.value("--size");
  if (!v) return {};
  int a = 0, b = 0;
  if (std::string e = parse_size("--size", *v, a, b); !e.empty()) return e;
  // Width and height are set together or not at all.
  w = a;
  h = b;
  return {};
}

// --ad-fail and --ad-load-delay SECONDS (0 to 60).
std::string ads_values(const OptionReader& r, AdsOverrides& out) {
  out.fail = r.has("--ad-fail");
  const std::string* v = r.value("--ad-load-delay");
  if (!v) return {};
  double d = 0;
  // parse_seconds takes only values above 0, so the text "0" is let through ahead of it and `d`
  // keeps its 0. The parser's own message is replaced by one that names the range with 0 included.
  if (*v != "0" && !parse_seconds("--ad-load-delay", *v, 60, d).empty())
    return "--ad-load-delay needs a number of seconds from 0 to 60, got '" + *v + "'";
  out.load_delay = d;
  return {};
}

}  // namespace

std::vector<std::string> content_dir_candidates(const std::string& exe_path,
                                                const std::string& xdg_data_dirs) {
  std::vector<std::string> out;
  const size_t slash = exe_path.rfind('/');
  if (slash != std::string::npos) {
    // For "/opt/tf/bin/tapflight" the directory is "/opt/tf/bin". For "/tapflight" the slash is at
    // 0 and one character is kept, giving "/"; `sep` is then empty so that no double slash
    // appears.
    const std::string dir = exe_path.substr(0, slash == 0 ? 1 : slash);
    const std::string sep = dir == "/" ? "" : "/";
    out.push_back(dir + sep + "../share/tapflight/content");
    out.push_back(dir + sep + "content");
  }
  const std::string dirs = xdg_data_dirs.empty() ? "/usr/local/share:/usr/share" : xdg_data_dirs;
  size_t start = 0;
  // `end` is clamped to the size, so the last entry leaves `start` at size + 1 and ends the loop.
  // With "/a:/b" (size 5), `start` goes 0, 3, 6.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    // Trailing slashes are trimmed but a lone "/" is kept: "/a::/b/" yields /a/tapflight/content
    // and /b/tapflight/content, and the empty entry between them is dropped.
    std::string d = dirs.substr(start, end - start);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    // Relative entries are invalid in XDG_DATA_DIRS and are skipped.
    if (!d.empty() && d[0] == '/') out.push_back(d + (d == "/" ? "" : "/") + "tapflight/content");
    start = end + 1;
  }
  out.push_back("content");
  return out;
}

std::string default_content_dir() {
  std::string exe;
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating zero, so the length comes from its result. On failure `n` is -1
  // and `exe` stays empty, which leaves out the two candidates beside the executable.
  if (n > 0) exe.assign(buf, static_cast<size_t>(n));
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  for (const std::string& dir : content_dir_candidates(exe, xdg ? xdg : "")) {
    // An existing directory is not enough: without index.json the search moves on to the next
    // candidate.
    if (is_file(dir + "/index.json")) return dir;
  }
  return "content";
}

std::string about_page_path(const std::string& content_dir) {
  const std::filesystem::path dir = std::filesystem::path(content_dir).lexically_normal();
  // "content/" and "content" alike: the parent of the directory itself.
  const std::filesystem::path base = dir.has_filename() ? dir : dir.parent_path();
  // "/srv/content" and "/srv/content/" both give "/srv/web/about.html"; a bare "content" has an
  // empty parent and gives "web/about.html".
  return (base.parent_path() / "web" / "about.html").string();
}

// TF_VERSION must be defined as a string literal when this file is compiled; without it the text
// is "unknown".
const char* version_text() {
#ifdef TF_VERSION
  return TF_VERSION;
#else
  return "unknown";
#endif
}

std::string read_scene_argument(const std::vector<std::string>& positional,
                                const std::string& command, std::string& scene) {
  if (positional.size() > 1)
    return "unexpected argument '" + positional[1] + "' (" + command + " takes one scene)";
  // No argument and an empty argument differ: the first keeps the caller's default, so play stays
  // on kMenuScene, while the second is an error.
  if (positional.empty()) return {};
  if (positional[0].empty()) return command + " needs a scene name or a .json file, got ''";
  scene = positional[0];
  return {};
}

std::string parse_sim_options(const std::vector<std::string>& args, SimOptions& out) {
  out = SimOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  // This list decides what the command accepts: `true` marks an option that takes a value, and the
  // rest are flags. A new option needs an entry here as well as its reader below, since the reader
  // refuses names it does not know.
  std::string e = r.read(args, {{"--content", true},
                                {"--prefs", true},
                                {"--seed", true},
                                {"--script", true},
                                {"--script-json", true},
                                {"--size", true},
                                {"--ad-load-delay", true},
                                {"--ad-fail"}});
  // Overrides the default directory set above only when --content was given.
  if (e.empty()) e = path_value(r, "--content", "a directory", out.content_dir);
  if (e.empty()) e = path_value(r, "--prefs", "a file path", out.prefs_path);
  if (e.empty()) e = path_value(r, "--script", "a file path", out.script_path);
  if (e.empty()) e = seed_value(r, out.seed);
  if (e.empty()) e = size_value(r, out.width, out.height);
  if (e.empty()) e = ads_values(r, out.ads);
  if (e.empty()) e = read_scene_argument(r.positional(), "sim", out.scene);
  if (!e.empty()) return e;
  // Does not go through path_value, because this is script text and not a path. The flag records
  // that the option was given, so that an empty inline script still differs from none and still
  // conflicts with --script.
  if (const std::string* v = r.value("--script-json")) {
    out.script_json = *v;
    out.has_script_json = true;
  }
  if (!out.script_path.empty() && out.has_script_json)
    return "give either --script or --script-json, not both";
  // SimOptions starts with an empty scene, unlike PlayOptions, so a scene left out shows up here.
  if (out.scene.empty()) return "sim needs a SCENE (a scene name or a .json file)";
  return {};
}

std::string parse_check_options(const std::vector<std::string>& args, CheckOptions& out) {
  out = CheckOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  std::string e = r.read(args, {{"--content", true}});
  if (e.empty()) e = path_value(r, "--content", "a directory", out.content_dir);
  if (!e.empty()) return e;
  // The directory may come as --content or as the positional argument, but using both is refused
  // even when they name the same directory.
  if (!r.positional().empty() && r.has("--content")) return "give the content directory once";
  if (r.positional().size() > 1)
    return "unexpected argument '" + r.positional()[1] + "' (one directory only)";
  if (!r.positional().empty()) {
    if (r.positional()[0].empty()) return "check needs a content directory, got ''";
    out.content_dir = r.positional()[0];
  }
  return {};
}

std::string parse_play_options(const std::vector<std::string>& args, PlayOptions& out) {
  // The reset also puts `scene` back to kMenuScene, which holds unless a scene argument replaces
  // it.
  out = PlayOptions{};
  out.content_dir = default_content_dir();
  OptionReader r;
  std::string e = r.read(args, {{"--content", true},
                                {"--prefs", true},
                                {"--seed", true},
                                {"--size", true},
                                {"--fullscreen"},
                                {"--vsync"},
                                {"--no-vsync"},
                                {"--hidden"},
                                {"--mute"},
                                {"--screenshot", true},
                                {"--frames", true},
                                {"--frame-stats"},
                                {"--frame-times", true},
                                {"--quality", true},
                                {"--autoplay"},
                                {"--ad-load-delay", true},
                                {"--ad-fail"}});
  if (e.empty()) e = path_value(r, "--content", "a directory", out.content_dir);
  if (e.empty()) e = path_value(r, "--prefs", "a file path", out.prefs_path);
  if (e.empty()) e = path_value(r, "--screenshot", "a file name", out.screenshot);
  if (e.empty()) e = path_value(r, "--frame-times", "a file name", out.frame_times);
  if (e.empty()) e = seed_value(r, out.seed);
  if (e.empty()) e = size_value(r, out.width, out.height);
  if (e.empty() && r.has("--quality")) {
    long long q = 0;
    const std::string& v = *r.value("--quality");
    // parse_count limits the value to 3 but allows 0, so the lower bound is tested here. "0"
    // parses and then fails on q < 1; "4" already fails in the parser.
    if (!parse_count("--quality", v, 3, q).empty() || q < 1)
      e = "--quality needs a graphics quality level from 1 to 3, got '" + v + "'";
    else
      out.quality = static_cast<int>(q);
  }
  if (e.empty() && r.has("--frames")) {
    long long n = 0;
    e = parse_count("--frames", *r.value("--frames"), kMaxPlayFrames, n);
    // The cast fits: kMaxPlayFrames is 100,000,000, below the 2,147,483,647 of a 32-bit int. A
    // value of 0 is accepted and means the same as leaving the option out.
    out.frames = static_cast<int>(n);
  }
  if (e.empty()) e = ads_values(r, out.ads);
  if (e.empty()) e = read_scene_argument(r.positional(), "play", out.scene);
  if (!e.empty()) return e;
  // Checked before either assignment, since otherwise the later one would win silently. With
  // neither flag `vsync` stays empty, which leaves the choice to the window.
  if (r.has("--vsync") && r.has("--no-vsync")) return "give either --vsync or --no-vsync, not both";
  if (r.has("--vsync")) out.vsync = true;
  if (r.has("--no-vsync")) out.vsync = false;
  out.fullscreen = r.has("--fullscreen");
  out.hidden = r.has("--hidden");
  out.mute = r.has("--mute");
  out.frame_stats = r.has("--frame-stats");
  out.autoplay = r.has("--autoplay");
  return {};
}

const char* usage_text() {
  // The limits and defaults in this text are typed by hand: 16384 repeats kMaxScreenSide, and 60
  // seconds and quality 1 to 3 repeat the checks above, so change them together. The text starts
  // right after the opening parenthesis to avoid a blank first line.
  return R"(usage: tapflight COMMAND [ARGS]

commands:
  sim SCENE [OPTIONS]  run SCENE headless, play a script of steps and print JSON lines
                       (one per dump, then {"end": ...}); see docs/runner.md
  check [DIR]          validate every content file under DIR (or --content DIR; default:
                       the content directory); errors go to stderr as
                       "file: /json/pointer: what"
  play [SCENE]         play SCENE (default Menu, the main menu) in a window with the
                       mouse; options: --content DIR, --prefs FILE, --seed N, --size WxH,
                       --fullscreen, --vsync, --no-vsync, --hidden, --mute, --screenshot
                       FILE, --frames N, --frame-stats (frames of 1/60 s; prints the
                       average frame work and draw time at the end), --frame-times FILE
                       (each frame's wall time in ms to FILE, one a line, and its
                       p50/p95/p99/max printed at the end), --quality N (graphics
                       quality 1 to 3 instead of the saved one), --autoplay (the
                       level plays itself in the window; from the menu: the highest open
                       level), --ad-load-delay S, --ad-fail (as for sim); without a
                       display it plays the level headless by itself (see autoplay),
                       except that --screenshot and --frames are errors
  autoplay LEVEL       play LEVEL headless by itself: presses on the glass targets and
                       hazards ahead, prints progress lines and a final result line
                       (options: --content DIR, --prefs FILE, --seed N, --no-shoot,
                       --max-time SECONDS, --from-menu: start in the menu and enter
                       LEVEL through its button; without LEVEL the highest open one;
                       --skill S: a human-like player of skill 0..1 who reacts late,
                       aims off and misses taps; without it the player is perfect;
                       --write-script FILE: the run's presses and frames as a sim script
                       that replays it)
  balance              play every level over many seeds with several players and print
                       finish rate, median stars and median distance per level and
                       player (options: --seeds N (20), --players LIST
                       (perfect,0.8,0.5,none), --levels LIST, --jobs N (2),
                       --first-seed N, --content DIR))
  schema [--out DIR]   write the JSON Schema of the content, generated from the
                       component registry, to DIR (default: the content directory's
                       schema/): components.json, scene.json, template.json
  --help               print this text
  --version            print the version

SCENE (and LEVEL) is a scene name from the content index, or a path to a scene file ending
in .json. Options are --name VALUE or --name=VALUE; "--" ends them.

sim options:
  --content DIR        content directory (default: the installed game's, found from the
                       executable's place (../share/tapflight/content), or the build's,
                       or tapflight/content under XDG_DATA_DIRS, else ./content)
  --prefs FILE         preference store file; without it the store lives in memory and
                       starts empty, so runs are reproducible
  --seed N             seed of the world's random source (default 1)
  --script FILE        script of steps (a JSON array)
  --script-json TEXT   the script given inline
  --size WxH           screen size in pixels (default 540x960, each side at most 16384)
  --ad-load-delay S    seconds (0 to 60) an advertisement takes to load (default:
                       content/ads_client.json)
  --ad-fail            every advertisement fails to load

exit codes: 0 success, 1 content or scene failed to load (check: errors found) or the
            command failed (out of memory, cannot draw), 2 bad command line or script
)";
}

}  // namespace tf::app
