// Runs the tapflight executable (or its sim, in this process) and captures its output, for the
// tests of its commands.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Sim.h"

namespace tf::test {

// The result of one run: both streams are kept whole, and the line views are split from them anew
// on each call.
struct AppRun {
  int code = -1;  // exit code; -1 when the process did not exit normally
  std::string out, err;

  std::vector<std::string> out_lines() const { return split(out); }
  std::vector<std::string> err_lines() const { return split(err); }
  // Every stdout line parsed as JSON.
  std::vector<nlohmann::json> json_lines() const {
    std::vector<nlohmann::json> v;
    // parse throws on a line that is not JSON, so this suits only commands whose whole output is
    // JSON lines.
    for (auto& l : out_lines()) v.push_back(nlohmann::json::parse(l));
    return v;
  }

  // Empty lines are dropped, so an index here is not a line number of the output: "a\n\nb\n" gives
  // two entries.
  static std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) lines.push_back(l);
    return lines;
  }
};

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter keeps objects within one
    // process apart. Process ids are reused, so a leftover directory of the same name is cleared
    // first.
    path_ = std::filesystem::temp_directory_path() /
            ("tf_app_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  std::filesystem::path path_;
};

// Runs TF_APP_PATH with `args` in directory `cwd` (the current one when empty).
inline AppRun run_app(const std::vector<std::string>& args, const std::string& cwd = "") {
  // Files take the output instead of pipes, so the child cannot block on a full pipe while the
  // parent waits for it.
  TempDir tmp;
  std::string out_path = tmp / "stdout", err_path = tmp / "stderr";
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves only through execv or _exit. _exit skips destructors, so a failed child
    // does not delete the directory the parent still reads.
    int o = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    // This precedes execv, so a relative TF_APP_PATH is resolved from cwd.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    std::string exe = TF_APP_PATH;
    argv.push_back(exe.data());
    // execv takes non-const char pointers, so they point into a local copy of args.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  AppRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_all(out_path);
  r.err = read_all(err_path);
  return r;
}

// Runs `tapflight sim` with `opts` in this process (app::run_sim) and captures what it prints.
inline AppRun run_sim_here(const app::SimOptions& opts) {
  char *out_buf = nullptr, *err_buf = nullptr;
  size_t out_len = 0, err_len = 0;
  FILE* out = open_memstream(&out_buf, &out_len);
  FILE* err = open_memstream(&err_buf, &err_len);
  AppRun r;
  r.code = app::run_sim(opts, out, err);
  fclose(out);
  fclose(err);
  r.out.assign(out_buf, out_len);
  r.err.assign(err_buf, err_len);
  free(out_buf);
  free(err_buf);
  return r;
}

// The runner's fixture content (tests/app/content).
inline std::string app_content_dir() {
  // parent_path() drops the last component: /t/content gives /t/app/content.
  return (std::filesystem::path(TF_TEST_CONTENT_DIR).parent_path() / "app" / "content").string();
}

}  // namespace tf::test
