// Test helper: hammers a FilePrefs file until killed.
//
//   prefs_writer <path>
//
// Loads <path>, then for generation g = (stored "k0") + 1, + 2, ...: sets keys
// "k0".."k49" all to g and commits. Runs until killed; exits on its own when its
// parent process goes away, so a crashed test leaves no stray writer behind.

#include <cstdio>
#include <string>

#include <unistd.h>

#include "engine/platform/PrefStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <prefs-path>\n", argc > 0 ? argv[0] : "prefs_writer");
    return 2;
  }
  const pid_t parent = ::getppid();
  tf::FilePrefs prefs(argv[1]);
  int32_t generation = prefs.get_int("k0");
  std::string key;
  while (::getppid() == parent) {
    ++generation;
    for (int i = 0; i < 50; ++i) {
      key = "k" + std::to_string(i);
      prefs.set_int(key, generation);
    }
    prefs.commit();
  }
  return 0;
}
