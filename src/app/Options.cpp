#include "app/Options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace tf::app {

namespace {

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool parse_u64(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

// "540x960": two positive integers of at most 5 digits.
bool parse_size(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  std::string sa = s.substr(0, x), sb = s.substr(x + 1);
  if (sa.size() > 5 || sb.size() > 5 || !parse_u64(sa, a) || !parse_u64(sb, b)) return false;
  if (a == 0 || b == 0) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Splits "--name=value" into name and value; a plain "--name" takes the next argument.
struct OptionReader {
  explicit OptionReader(const std::vector<std::string>& a) : args(a) {}
  const std::vector<std::string>& args;
  std::size_t i = 0;
  std::string name, value;
  bool inline_value = false;

  bool is_option(const std::string& a) const { return a.size() > 2 && a.compare(0, 2, "--") == 0; }

  void split(const std::string& a) {
    auto eq = a.find('=');
    inline_value = eq != std::string::npos;
    name = inline_value ? a.substr(0, eq) : a;
    value = inline_value ? a.substr(eq + 1) : std::string();
  }
  // Takes the option's value; false when there is none.
  bool take_value() {
    if (inline_value) return true;
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
  }
};

}  // namespace

std::string default_content_dir() {
#ifdef TF_CONTENT_DIR
  if (is_dir(TF_CONTENT_DIR)) return TF_CONTENT_DIR;
#endif
  return "content";
}

std::string parse_sim_options(const std::vector<std::string>& args, SimOptions& out,
                              const std::string& default_scene) {
  out = SimOptions{};
  out.content_dir = default_content_dir();
  OptionReader r(args);
  bool have_scene = false;
  for (r.i = 0; r.i < args.size(); ++r.i) {
    const std::string& a = args[r.i];
    if (!r.is_option(a)) {
      if (have_scene) return "unexpected argument '" + a + "' (one scene only)";
      out.scene = a;
      have_scene = true;
      continue;
    }
    r.split(a);
    const std::string& n = r.name;
    if (n != "--content" && n != "--prefs" && n != "--seed" && n != "--script" &&
        n != "--script-json" && n != "--size")
      return "unknown option '" + n + "'";
    if (!r.take_value()) return "option " + n + " needs a value";
    const std::string& v = r.value;
    if (n == "--content") {
      if (v.empty()) return "--content needs a directory";
      out.content_dir = v;
    } else if (n == "--prefs") {
      if (v.empty()) return "--prefs needs a file path";
      out.prefs_path = v;
    } else if (n == "--seed") {
      uint64_t s = 0;
      if (!parse_u64(v, s)) return "--seed needs a non-negative integer, got '" + v + "'";
      out.seed = s;
    } else if (n == "--script") {
      if (v.empty()) return "--script needs a file path";
      out.script_path = v;
    } else if (n == "--script-json") {
      out.script_json = v;
      out.has_script_json = true;
    } else if (n == "--size") {
      int w = 0, h = 0;
      if (!parse_size(v, w, h)) return "--size needs WIDTHxHEIGHT in pixels, got '" + v + "'";
      out.width = w;
      out.height = h;
    }
  }
  if (!out.script_path.empty() && out.has_script_json)
    return "give either --script or --script-json, not both";
  if (!have_scene) {
    if (default_scene.empty()) return "sim needs a SCENE (a scene name or a .json file)";
    out.scene = default_scene;
  }
  return {};
}

std::string parse_check_options(const std::vector<std::string>& args, CheckOptions& out) {
  out = CheckOptions{};
  out.content_dir = default_content_dir();
  bool have_dir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--content") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return "--content needs a directory";
      if (have_dir) return "give the content directory once";
      out.content_dir = args[++i];
      have_dir = true;
      continue;
    }
    if (a.size() > 1 && a[0] == '-') return "unknown option '" + a + "'";
    if (have_dir) return "unexpected argument '" + a + "' (one directory only)";
    out.content_dir = a;
    have_dir = true;
  }
  return {};
}

const char* usage_text() {
  return R"(usage: tapflight COMMAND [ARGS]

commands:
  sim SCENE [OPTIONS]  run SCENE headless, play a script of steps and print JSON lines
                       (one per dump, then {"end": ...}); see docs/runner.md
  check [DIR]          validate every content file under DIR (or --content DIR; default:
                       the content directory); errors go to stderr as
                       "file: /json/pointer: what"
  play [SCENE]         play SCENE (default Level1) in a window with the mouse; window
                       options: --size WxH, --fullscreen, --no-vsync, --mute,
                       --screenshot FILE --frames N, --frame-stats (frames of
                       1/60 s; prints the average frame work and draw time at the
                       end), --autoplay (the level plays
                       itself in the window); without a display it plays the level
                       headless by itself (see autoplay)
  autoplay LEVEL       play LEVEL headless by itself: presses on the glass targets and
                       hazards ahead, prints progress lines and a final result line
                       (options: --content DIR, --prefs FILE, --seed N, --no-shoot,
                       --max-time SECONDS)
  --help               print this text

SCENE is a scene name from the content index, or a path to a scene file ending in .json.

sim options:
  --content DIR        content directory (default: the repository's content/, else ./content)
  --prefs FILE         preference store file; without it the store lives in memory and
                       starts empty, so runs are reproducible
  --seed N             seed of the world's random source (default 1)
  --script FILE        script of steps (a JSON array)
  --script-json TEXT   the script given inline
  --size WxH           screen size in pixels (default 540x960)

exit codes: 0 success, 1 content or scene failed to load (check: errors found),
            2 bad command line or script
)";
}

}  // namespace tf::app
