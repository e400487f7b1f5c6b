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

namespace {

Result<std::string> read_whole(const std::string& path, std::size_t max_bytes, bool regular_only) {
  using R = Result<std::string>;
  // Without a writer, opening a FIFO waits for one unless the open is non-blocking; a regular
  // file reads the same either way.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0))};
  if (file.fd < 0) return R::fail("cannot read the file");
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return R::fail("cannot read the file");
  const bool regular = S_ISREG(st.st_mode);
  if (regular_only && !regular) return R::fail("not a regular file");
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

}  // namespace

Result<std::string> read_file(const std::string& path, std::size_t max_bytes) {
  return read_whole(path, max_bytes, false);
}

Result<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
  return read_whole(path, max_bytes, true);
}

}  // namespace tf
