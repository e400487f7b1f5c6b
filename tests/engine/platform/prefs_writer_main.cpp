// Test helper: hammers a FilePrefs file until killed.
//
//   prefs_writer <path> [<report-file>]
//
// Loads <path>, then for generation g = (stored "k0") + 1, + 2, ...: sets keys
// "k0".."k49" all to g, "saves" to 1 when it holds the file's lock (0 when it does not, so a
// file showing 0 was written by a copy that should not write) and commits. With <report-file>,
// writes the last generation committed to disk there (an int32 at offset 0, after each commit), or
// -1 once when the store does not save because another process holds the file. Runs until killed;
// exits on its own when its parent process goes away, so a crashed test leaves no
// stray writer behind.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/platform/PrefStore.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <prefs-path> [<report-file>]\n",
                 argc > 0 ? argv[0] : "prefs_writer");
    return 2;
  }
  const pid_t parent = ::getppid();
  int report = argc == 3 ? ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  tf::FilePrefs prefs(argv[1], [](const std::string&) {});
  int32_t generation = prefs.get_int("k0");
  if (report >= 0 && !prefs.saves()) {
    int32_t none = -1;
    if (::pwrite(report, &none, sizeof none, 0) != sizeof none) return 1;
  }
  std::string key;
  while (::getppid() == parent) {
    ++generation;
    for (int i = 0; i < 50; ++i) {
      key = "k" + std::to_string(i);
      prefs.set_int(key, generation);
    }
    if (argc == 3) prefs.set_int("saves", prefs.saves() ? 1 : 0);
    prefs.commit();
    if (report >= 0 && prefs.saves() && !prefs.dirty()) {
      if (::pwrite(report, &generation, sizeof generation, 0) != sizeof generation) return 1;
    }
  }
  return 0;
}
