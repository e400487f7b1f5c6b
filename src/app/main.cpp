// The tapflight executable: the command table and the boundary around every command.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Balance.h"
#include "app/Check.h"
#include "app/Options.h"
#include "app/Schema.h"
#ifdef TF_HAVE_WINDOW
#include "app/Play.h"
#endif
#include "app/Sim.h"
#include "engine/content/Registry.h"

namespace {

using namespace tf::app;

// Returns the exit code as well as printing, so that each command can leave with a single return
// when its options do not parse.
int usage_error(const std::string& what) {
  // Arguments are quoted in messages: keep the message on one line.
  std::fprintf(stderr, "tapflight: %s\n\n%s", tf::printable_text(what).c_str(), usage_text());
  return kExitUsage;
}

// main asks this before it looks up the command, so "sim x --help" prints the help instead of an
// option error, while in "sim -- --help" the last word stays an ordinary argument.
bool wants_help(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;  // what follows is not an option
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

int cmd_sim(const std::vector<std::string>& args) {
  SimOptions opts;
  std::string e = parse_sim_options(args, opts);
  if (!e.empty()) return usage_error(e);
#ifdef TF_HAVE_WINDOW
  // Passing the renderer in as a value keeps the simulation code free of the window code; a
  // screenshot step that finds none fails with a message.
  opts.screenshot = screenshot_png;
#endif
  return run_sim(opts, stdout, stderr);
}

int cmd_check(const std::vector<std::string>& args) {
  CheckOptions opts;
  std::string e = parse_check_options(args, opts);
  if (!e.empty()) return usage_error(e);
  return run_check(opts, stdout, stderr);
}

// `play` opens the window on a scene; a build without the window plays it headless by itself.
int cmd_play(const std::vector<std::string>& args) {
  PlayOptions opts;
  std::string e = parse_play_options(args, opts);
  if (!e.empty()) return usage_error(e);
#ifdef TF_HAVE_WINDOW
  return run_play(opts, stdout, stderr);
#else
  // Refused with an error rather than ignored, so that a caller does not wait for a picture that
  // never comes.
  if (!opts.screenshot.empty() || opts.frames > 0) {
    std::fprintf(stderr, "tapflight: --screenshot and --frames need a build with the window\n");
    return kExitContent;
  }
  // Goes to stderr, which leaves stdout to the output of the run itself.
  std::fprintf(
      stderr, "tapflight: this build has no window; playing %s headless by itself\n",
      opts.scene == kMenuScene ? "the highest open level" : tf::printable_text(opts.scene).c_str());
  return run_autoplay(autoplay_for(opts), stdout, stderr);
#endif
}

int cmd_autoplay(const std::vector<std::string>& args) {
  AutoplayOptions opts;
  std::string e = parse_autoplay_options(args, opts);
  if (!e.empty()) return usage_error(e);
  return run_autoplay(opts, stdout, stderr);
}

int cmd_balance(const std::vector<std::string>& args) {
  BalanceOptions opts;
  std::string e = parse_balance_options(args, opts);
  if (!e.empty()) return usage_error(e);
  return run_balance_command(opts, stdout, stderr);
}

int cmd_schema(const std::vector<std::string>& args) {
  SchemaOptions opts;
  std::string e = parse_schema_options(args, opts);
  if (!e.empty()) return usage_error(e);
  return run_schema(opts, stdout, stderr);
}

// ---- command table --------------------------------------------------------------------------

struct Command {
  const char* name;
  // Receives the arguments after the command's name and returns the exit code of the process.
  int (*run)(const std::vector<std::string>& args);
};

// A new command needs only a row here; main takes the first exact match of the name.
const Command kCommands[] = {
    {"sim", cmd_sim},           {"check", cmd_check},     {"play", cmd_play},
    {"autoplay", cmd_autoplay}, {"balance", cmd_balance}, {"schema", cmd_schema},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  if (wants_help(args)) {
    std::fputs(usage_text(), stdout);
    return kExitOk;
  }
  // Recognised only as the first argument; further on it goes to the command's own parser.
  if (args.front() == "--version") {
    std::printf("tapflight %s\n", version_text());
    return kExitOk;
  }
  // Copied before the erase, which would otherwise leave front() naming the next argument.
  const std::string cmd = args.front();
  args.erase(args.begin());
  for (const Command& c : kCommands) {
    if (cmd != c.name) continue;
    // The boundary of every command: whatever escapes it ends the run with one clear line.
    try {
      return c.run(args);
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, its base class, and reported with fixed text, so that no
      // new string has to be built when memory has run out.
      std::fprintf(stderr, "tapflight: %s: out of memory\n", c.name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tapflight: %s: %s\n", c.name, tf::printable_text(e.what()).c_str());
    } catch (...) {
      std::fprintf(stderr, "tapflight: %s: unexpected error\n", c.name);
    }
    // Reached only after a catch: output the command had already written is pushed out before the
    // failure code is returned.
    std::fflush(stdout);
    return kExitContent;
  }
  return usage_error("unknown command '" + cmd + "'");
}
