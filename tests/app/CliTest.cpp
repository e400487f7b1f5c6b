// The tapflight command line: help, usage errors and the stand-in for the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

TEST(AppCli, HelpListsTheCommands) {
  for (const char* flag : {"--help", "-h"}) {
    AppRun r = run_app({flag});
    EXPECT_EQ(r.code, 0);
    for (const char* word :
         {"usage: tapflight", "sim SCENE", "check [DIR]", "play", "--script-json", "--prefs"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
  // Help wins over the missing SCENE, which without the flag is a usage error with exit code 2.
  AppRun sub = run_app({"sim", "--help"});
  EXPECT_EQ(sub.code, 0);
  EXPECT_NE(sub.out.find("usage: tapflight"), std::string::npos);
}

TEST(AppCli, BadCommandLinesPrintUsageAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Several values sit at an edge of what is accepted. 18446744073709551616 is 2 to the power of
  // 64, one more than an unsigned 64-bit seed can hold; "1e3" and "nan" are numbers to a
  // floating-point parser but are refused here; quality 0 and 4 lie directly outside 1 to 3. The
  // `=` forms check that an attached value is treated like a separate one.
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
      {{"sim", "Demo", "--script", "a.json", "--script-json", "[]"},
       "either --script or --script-json"},
      {{"sim", "Demo", "--script", "/nonexistent/script.json"}, "cannot read the script"},
      {{"check", "a", "b"}, "unexpected argument 'b'"},
      {{"check", "--content", "a", "b"}, "give the content directory once"},
      // Every command reads its options the same way, strictly.
      {{"sim", "Demo", "--seed=1", "--seed=2"}, "option --seed is given twice"},
      {{"sim", "Demo", "--content="}, "--content needs a directory"},
      {{"sim", "Demo", "--size", "99999x99999"}, "each from 1 to 16384"},
      {{"sim", "-", "--content", "x"}, "unknown option '-'"},
      {{"autoplay", "--seed", "-1"}, "--seed needs a non-negative integer"},
      {{"autoplay", "--seed", "abc"}, "--seed needs a non-negative integer"},
      {{"autoplay", "--seed", "1e3"}, "--seed needs a non-negative integer"},
      {{"autoplay", "--seed", "18446744073709551616"}, "--seed needs a non-negative integer"},
      {{"autoplay", "--max-time", "abc"}, "--max-time needs a number of seconds"},
      {{"autoplay", "--max-time", "nan"}, "--max-time needs a number of seconds"},
      {{"autoplay", "--max-time", "-1"}, "--max-time needs a number of seconds"},
      {{"autoplay", "--max-time", "0"}, "--max-time needs a number of seconds"},
      {{"autoplay", "--no-shoot=1"}, "option --no-shoot takes no value"},
      {{"autoplay", "Level1", "Level2"}, "unexpected argument 'Level2'"},
      {{"autoplay", "--skill", "0.5", "--write-script", "a.json"},
       "--write-script records the perfect player only"},
      {{"play", "-"}, "unknown option '-'"},
      {{"play", "--frames", "-5"}, "--frames needs an integer from 0"},
      {{"play", "--vsync", "--no-vsync"}, "either --vsync or --no-vsync"},
      {{"play", "--size", "10x10x10"}, "--size needs WIDTHxHEIGHT"},
      {{"play", "--script", "a.json"}, "unknown option '--script'"},
      {{"play", "--quality", "0"}, "--quality needs a graphics quality level from 1 to 3, got '0'"},
      {{"play", "--quality", "4"}, "--quality needs a graphics quality level from 1 to 3"},
      {{"play", "--quality", "high"}, "--quality needs a graphics quality level from 1 to 3"},
      {{"play", "--frame-times", ""}, "--frame-times needs a file name"},
      // Quoted arguments stay on the message's one line.
      {{"sim", "Demo", "--speed\nx"}, "unknown option '--speed<U+000A>x'"},
  };
  for (const Case& c : cases) {
    AppRun r = run_app(c.args);
    // Code 2 marks a command line that was refused; a run or check that fails after that gives 1,
    // as other tests here expect.
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    // Errors go to stderr alone, so a script reading stdout gets nothing from a refused command.
    EXPECT_EQ(r.out, "") << c.message;
  }
}

// Takes the display away for the children started in its scope (they inherit the
// environment), and gives it back.
class NoDisplay {
 public:
  NoDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      // The value is copied into a string before the variable is removed, since the pointer from
      // getenv need not stay valid after that. The condition covers the saving alone: a variable
      // that was not set is not recorded and so stays unset at the end.
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
      ::unsetenv(name);
    }
  }
  ~NoDisplay() {
    // The 1 makes setenv overwrite a value that was set in the meantime.
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  // A copy would restore the variables when it is destroyed, while the original's scope may still
  // rely on their absence.
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(AppCli, AScriptThatIsNotARegularFileIsRefusedWithoutWaitingForIt) {
  TempDir tmp;
  const std::string fifo = tmp / "script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Should the runner wait for a writer of the FIFO, one comes and goes, so that the test ends
  // (and fails) instead of hanging.
  std::atomic<bool> done{false};
  // The writer has to be a thread of its own, because run_app blocks this one until the child has
  // ended.
  std::thread writer([&] {
    while (!done) {
      // With O_NONBLOCK this open fails at once while nobody is reading the FIFO, so the loop
      // keeps polling instead of getting stuck. Once a reader waits, open and close let it see end
      // of file.
      int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  // A FIFO, a directory and a device: three kinds of path that exist but are not regular files.
  for (const std::string& path : {fifo, tmp.str(), std::string("/dev/null")}) {
    AppRun r = run_app({"sim", "Demo", "--script", path});
    // These checks are EXPECTs so that a failure still reaches the join below; returning early
    // would destroy a running std::thread, which terminates the test program.
    EXPECT_EQ(r.code, 2) << path;
    EXPECT_EQ(r.err, "tapflight: " + path + ": not a regular file\n") << path;
  }
  // Must come before join(), as the writer's loop ends on nothing else.
  done = true;
  writer.join();
}

TEST(AppCli, PlayWithoutADisplayPlaysTheHighestOpenLevelFromTheMenuByItself) {
  // Declared first, so the display is gone before the child is started and inherits the
  // environment.
  NoDisplay no_display;
  TempDir tmp;
  // The preference file does not exist yet, so the run starts from an empty store and not from one
  // left by another run.
  AppRun r = run_app({"play", "--prefs", tmp / "prefs.json"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("playing the highest open level headless by itself"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out.rfind("menu: press ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("result finished"), std::string::npos) << r.out;
}

TEST(AppCli, AutoplayFinishesTheTutorialAndPressesATapBox) {
  AppRun r = run_app({"autoplay", "Tutorial"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("result finished"), std::string::npos) << r.out;
  // Read together with the next check: the count is printed and is not 0, so at least one tap box
  // was pressed.
  EXPECT_EQ(r.out.find("tap_boxes=0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tap_boxes="), std::string::npos) << r.out;
  // The trailing space keeps values such as 10 from matching.
  EXPECT_NE(r.out.find("AssembleL=1 "), std::string::npos) << r.out;
}

TEST(AppCli, WithoutADisplayAPictureRequestFailsInsteadOfPlayingHeadless) {
  NoDisplay no_display;
  TempDir tmp;
  // A screenshot, a frame limit and a frame-time log each ask for the window, so falling back to
  // headless play would report success without doing what was asked.
  AppRun shot = run_app({"play", "--screenshot", tmp / "a.png", "--prefs", tmp / "p.json"});
  AppRun frames = run_app({"play", "--frames", "3", "--prefs", tmp / "p.json"});
  AppRun times = run_app({"play", "--frame-times", tmp / "t.txt", "--prefs", tmp / "p.json"});
  for (const AppRun* r : {&shot, &frames, &times}) {
    // The command line is valid and the surroundings are not, hence 1 and not the 2 of a usage
    // error.
    EXPECT_EQ(r->code, 1) << r->err;
    EXPECT_NE(r->err.find("need a display"), std::string::npos) << r->err;
    EXPECT_EQ(r->out, "");
  }
}

TEST(AppCli, AutoplayTakesASceneFileAndDoubleDashEndsOptions) {
  const std::string scene = app_content_dir() + "/scenes/Small.json";
  AppRun file =
      run_app({"autoplay", "--content", app_content_dir(), "--max-time", "0.5", "--", scene});
  EXPECT_EQ(file.code, 0) << file.err;
  // Half a second of play is allowed, so the check asks for a result line without saying how the
  // run ended.
  EXPECT_NE(file.out.find("result "), std::string::npos) << file.out;
  // A name with a newline is named on one line.
  AppRun odd = run_app({"autoplay", "--content", app_content_dir(), "Small\nEvil"});
  EXPECT_EQ(odd.code, 1);
  // A newline copied unchanged from the name would make this two lines.
  ASSERT_EQ(odd.err_lines().size(), 1u) << odd.err;
  EXPECT_NE(odd.err.find("Small<U+000A>Evil"), std::string::npos) << odd.err;
}

TEST(AppCli, DemoScriptRuns) {
  AppRun r =
      run_app({"sim", "Demo", "--script", std::string(TF_CONTENT_DIR) + "/scripts/demo.json"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // json_lines() throws on a line that is not JSON, so this also checks the form of the whole
  // output.
  auto lines = r.json_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines.back().contains("end"));
}

// Every command that takes --prefs refuses a file that is no save and leaves it as it was; a
// damaged save is taken, what it still holds kept, and rewritten with the old file's mode.
TEST(AppCli, PrefsThatIsNoSaveIsRefusedUntouchedAndADamagedSaveIsKept) {
  TempDir tmp;
  const std::string notes = tmp / "notes.txt";
  const std::string prose = "Shopping list\n- milk\n- bread\n";
  { std::ofstream(notes) << prose; }
  // Owner-only access, set here so that the file's mode does not depend on the umask.
  ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"sim", "Menu", "--prefs", notes},
      {"autoplay", "Level1", "--prefs", notes},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    AppRun r = run_app(args);
    // Refusing the file counts as a usage error, so the command stops before it plays anything.
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("--prefs " + notes + ": not a preference file"), std::string::npos)
        << r.err;
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), prose);
    // The notes file must be the directory's sole entry: no backup, temporary file or new save
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.str()), {}), 1)
        << "nothing set aside or added";
  }

  const std::string save = tmp / "prefs.json";
  {
    // The closing brace is missing and a comma is left hanging, but both entries are complete,
    // which is why two values are expected to survive.
    std::ofstream(save) << "{\n  \"AssembleL\": 3,\n  \"Level1Stars\": 2,\n";  // cut short
  }
  ASSERT_EQ(::chmod(save.c_str(), 0600), 0);
  AppRun r = run_app({"sim", "Menu", "--prefs", save});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("kept 2 values"), std::string::npos) << r.err;
  // The file is read again after the run, so the checks below see what was written back and not
  // just what the message claims.
  std::ifstream in(save);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("\"AssembleL\": 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Level1Stars\": 2"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(::stat(save.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions. A file newly
  // created under the usual umask would show 0644, so 0600 tells that the old mode was carried
  // over.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace tf::test
