#include "engine/content/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tf {

namespace {

// Closes the descriptor when the read ends, however it ends.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string too_large_text(std::size_t max_bytes) {
  return "file larger than " + std::to_string(max_bytes >> 20) + " MiB";
}

Result<std::string> read_file(const std::string& path, std::size_t max_bytes) {
  using R = Result<std::string>;
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return R::fail("cannot read the file");
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return R::fail("cannot read the file");
  const bool regular = S_ISREG(st.st_mode);
  if (regular && static_cast<std::size_t>(st.st_size) > max_bytes)
    return R::fail(too_large_text(max_bytes));
  // A regular file is read in one piece of its size; anything else (a pipe, a file that grows
  // meanwhile) in chunks until its end, refused as soon as it passes the limit.
  std::string out;
  std::size_t want = regular && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::size_t used = 0;
  for (;;) {
    if (out.size() - used < 1) out.resize(used + (want > used ? want - used + 1 : kChunk));
    std::size_t asked = out.size() - used;
    ssize_t n = ::read(file.fd, out.data() + used, asked);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return R::fail("cannot read the file");
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > max_bytes) return R::fail(too_large_text(max_bytes));
    // A regular file reads short only at its end.
    if (regular && static_cast<std::size_t>(n) < asked) break;
  }
  out.resize(used);
  return out;
}

}  // namespace tf
