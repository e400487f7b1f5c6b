// Shared pieces of the libFuzzer harnesses: the content directory the readers resolve
// assets and templates against, and a scratch file for readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tf::fuzz {

// The repository's content directory (templates, sprites, sounds the inputs may name).
inline const char* content_dir() { return TF_CONTENT_DIR; }

// A file unique to this process, rewritten with each input; removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& dir, const std::string& name)
      : path_(dir + "/" + name + "-fuzz-" + std::to_string(::getpid()) + ".json") {}
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Writes the input; returns the file's path.
  const std::string& write(const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    return path_;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tf::fuzz
