/*
 * Opens a link by starting a helper program with the address as its one argument, using no shell
 * and not waiting for the result. Started processes are kept in children_ and collected at the
 * next open() or at destruction.
 */
#include "engine/platform/SystemLinkOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tf {

SystemLinkOpener::SystemLinkOpener(std::string program) : program_(std::move(program)) {}

SystemLinkOpener::~SystemLinkOpener() { reap(); }

bool SystemLinkOpener::open(const std::string& url) {
  reap();
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // A session of its own (no terminal signals from ours), default signal handling and an
  // empty signal mask whatever the game has set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The argument array needs writable strings, so both are copied; the copies must live until the
  // spawn call returns.
  std::string program = program_, address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  children_.push_back(pid);
  // True means that the program was started, not that it opened the link.
  return true;
}

void SystemLinkOpener::reap() {
  std::vector<int> running;
  for (int pid : children_) {
    int status = 0;
    // With WNOHANG, 0 means still running. A finished child or an error drops the pid, and nothing
    // here blocks, not even the destructor.
    if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
  }
  children_.swap(running);
}

}  // namespace tf
