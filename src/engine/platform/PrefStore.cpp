#include "engine/platform/PrefStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tf {

namespace {

using Map = std::map<std::string, int32_t>;

std::vector<std::pair<std::string, int32_t>> to_entries(const Map& m) {
  return {m.begin(), m.end()};  // std::map iterates in byte-wise key order
}

int32_t lookup(const Map& m, const std::string& key, int32_t fallback) {
  auto it = m.find(key);
  return it == m.end() ? fallback : it->second;
}

// Returns true when the map changed.
bool assign(Map& m, const std::string& key, int32_t value) {
  auto [it, inserted] = m.try_emplace(key, value);
  if (inserted) return true;
  if (it->second == value) return false;
  it->second = value;
  return true;
}

std::string errno_text(int err) { return std::strerror(err); }

// ---------------------------------------------------------------------------
// Encoding

void append_escaped(std::string& out, const std::string& key) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : key) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += ch;  // bytes >= 0x80 pass through unchanged
        }
    }
  }
  out += '"';
}

std::string encode(const Map& m) {
  if (m.empty()) return "{}\n";
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, value] : m) {
    if (!first) out += ",\n";
    first = false;
    out += "  ";
    append_escaped(out, key);
    out += ": ";
    out += std::to_string(value);
  }
  out += "\n}\n";
  return out;
}

// ---------------------------------------------------------------------------
// Decoding

class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  // Returns false and sets `error` when the text is not a valid prefs object.
  bool parse(Map& out, std::string& error) {
    out.clear();
    if (!parse_object(out)) {
      error = "line " + std::to_string(line()) + ": " + error_;
      return false;
    }
    return true;
  }

 private:
  bool fail(const char* what) {
    error_ = what;
    return false;
  }
  bool at_end() const { return i_ >= s_.size(); }
  char peek() const { return s_[i_]; }

  void skip_ws() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++i_;
  }

  std::size_t line() const {
    std::size_t end = std::min(i_, s_.size());
    return 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  }

  bool parse_object(Map& out) {
    skip_ws();
    if (at_end()) return fail("no content");
    if (peek() != '{') return fail("expected '{'");
    ++i_;
    skip_ws();
    if (at_end()) return fail("unexpected end of file");
    if (peek() == '}') {
      ++i_;
    } else {
      for (;;) {
        skip_ws();
        if (at_end()) return fail("unexpected end of file");
        if (peek() != '"') return fail("expected '\"' starting a key");
        std::string key;
        if (!parse_string(key)) return false;
        skip_ws();
        if (at_end()) return fail("unexpected end of file");
        if (peek() != ':') return fail("expected ':'");
        ++i_;
        skip_ws();
        int32_t value = 0;
        if (!parse_int(value)) return false;
        if (!out.emplace(std::move(key), value).second) return fail("duplicate key");
        skip_ws();
        if (at_end()) return fail("unexpected end of file");
        if (peek() == ',') {
          ++i_;
          continue;
        }
        if (peek() == '}') {
          ++i_;
          break;
        }
        return fail("expected ',' or '}'");
      }
    }
    skip_ws();
    if (!at_end()) return fail("trailing data after object");
    return true;
  }

  bool parse_hex4(uint32_t& v) {
    if (s_.size() - i_ < 4) return fail("unexpected end of file in \\u escape");
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
      else return fail("bad hex digit in \\u escape");
    }
    return true;
  }

  static void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  // At the opening quote. Bytes >= 0x80 are taken verbatim (keys are byte strings).
  bool parse_string(std::string& out) {
    ++i_;
    for (;;) {
      if (at_end()) return fail("unexpected end of file in string");
      auto c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_end()) return fail("unexpected end of file in string");
      char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!parse_hex4(cp)) return false;
          if (cp >= 0xdc00 && cp <= 0xdfff) return fail("unpaired surrogate in \\u escape");
          if (cp >= 0xd800 && cp <= 0xdbff) {
            if (s_.size() - i_ < 2 || s_[i_] != '\\' || s_[i_ + 1] != 'u')
              return fail("unpaired surrogate in \\u escape");
            i_ += 2;
            uint32_t lo = 0;
            if (!parse_hex4(lo)) return false;
            if (lo < 0xdc00 || lo > 0xdfff) return fail("unpaired surrogate in \\u escape");
            cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
          }
          append_utf8(out, cp);
          break;
        }
        default: return fail("invalid escape in string");
      }
    }
  }

  // JSON integer: -?(0|[1-9][0-9]*), no fraction or exponent, within int32.
  bool parse_int(int32_t& out) {
    if (at_end()) return fail("unexpected end of file, expected integer");
    bool negative = false;
    if (peek() == '-') {
      negative = true;
      ++i_;
      if (at_end()) return fail("unexpected end of file in integer");
    }
    if (peek() < '0' || peek() > '9') return fail("value is not an integer");
    if (peek() == '0' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9')
      return fail("leading zero in integer");
    int64_t v = 0;
    int digits = 0;
    while (!at_end() && peek() >= '0' && peek() <= '9') {
      if (++digits > 10) return fail("integer out of range");
      v = v * 10 + (peek() - '0');
      ++i_;
    }
    if (!at_end() && (peek() == '.' || peek() == 'e' || peek() == 'E'))
      return fail("value is not an integer");
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return fail("integer out of range");
    out = static_cast<int32_t>(v);
    return true;
  }

  const std::string& s_;
  std::size_t i_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------------------
// File helpers

std::string parent_dir(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p. Returns 0 or an errno value.
int make_dirs(const std::string& dir) {
  if (dir.empty() || dir == "." || dir == "/") return 0;
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (int err = make_dirs(parent_dir(dir))) return err;
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return 0;
}

// Writes all of `data`, retrying on EINTR and short writes. Returns 0 or an errno value.
int write_all(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int open_retry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

enum class ReadResult { kOk, kMissing, kBad };

// Reads a regular file of at most FilePrefs::kMaxFileBytes. On kBad, `why` says why.
ReadResult read_file(const std::string& path, std::string& out, std::string& why) {
  // O_NONBLOCK so a FIFO at `path` cannot stall startup; no effect on regular files.
  int fd = open_retry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    why = "cannot open: " + errno_text(errno);
    return ReadResult::kBad;
  }
  struct stat st{};
  ReadResult result = ReadResult::kOk;
  if (::fstat(fd, &st) != 0) {
    why = "cannot stat: " + errno_text(errno);
    result = ReadResult::kBad;
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    result = ReadResult::kBad;
  } else if (static_cast<uint64_t>(st.st_size) > FilePrefs::kMaxFileBytes) {
    why = "file larger than " + std::to_string(FilePrefs::kMaxFileBytes) + " bytes";
    result = ReadResult::kBad;
  } else {
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        why = "read error: " + errno_text(errno);
        result = ReadResult::kBad;
        break;
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > FilePrefs::kMaxFileBytes) {  // grew while reading
        why = "file larger than " + std::to_string(FilePrefs::kMaxFileBytes) + " bytes";
        result = ReadResult::kBad;
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string encode_prefs(const Map& values) { return encode(values); }

bool decode_prefs(const std::string& text, Map& out, std::string& error) {
  if (text.size() > FilePrefs::kMaxFileBytes) {
    out.clear();
    error = "larger than " + std::to_string(FilePrefs::kMaxFileBytes) + " bytes";
    return false;
  }
  return Parser(text).parse(out, error);
}

void write_warning_to_stderr(const std::string& line) {
  std::fprintf(stderr, "tapflight: warning: %s\n", line.c_str());
  std::fflush(stderr);
}

void MemoryPrefs::set_int(const std::string& key, int32_t value) { assign(values_, key, value); }
int32_t MemoryPrefs::get_int(const std::string& key) const { return lookup(values_, key, 0); }
int32_t MemoryPrefs::get_int(const std::string& key, int32_t fallback) const {
  return lookup(values_, key, fallback);
}
bool MemoryPrefs::has_key(const std::string& key) const { return values_.count(key) != 0; }
void MemoryPrefs::delete_key(const std::string& key) { values_.erase(key); }
std::vector<std::pair<std::string, int32_t>> MemoryPrefs::entries() const { return to_entries(values_); }

FilePrefs::FilePrefs(std::string path, std::function<void(const std::string&)> warn)
    : path_(std::move(path)), warn_(warn ? std::move(warn) : write_warning_to_stderr) {
  load();
}

FilePrefs::~FilePrefs() { commit(); }

void FilePrefs::set_int(const std::string& key, int32_t value) {
  if (assign(values_, key, value)) dirty_ = true;
}
int32_t FilePrefs::get_int(const std::string& key) const { return lookup(values_, key, 0); }
int32_t FilePrefs::get_int(const std::string& key, int32_t fallback) const {
  return lookup(values_, key, fallback);
}
bool FilePrefs::has_key(const std::string& key) const { return values_.count(key) != 0; }
void FilePrefs::delete_key(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}
std::vector<std::pair<std::string, int32_t>> FilePrefs::entries() const { return to_entries(values_); }

void FilePrefs::load() {
  std::string text;
  std::string why;
  switch (read_file(path_, text, why)) {
    case ReadResult::kMissing: return;
    case ReadResult::kOk:
      if (text.empty()) {
        why = "empty file";
      } else if (Parser(text).parse(values_, why)) {
        return;
      }
      values_.clear();
      break;
    case ReadResult::kBad: break;
  }

  // Set the bad file aside; keep trying numbers until one is free.
  std::string aside;
  int rename_err = 0;
  for (int n = 1;; ++n) {
    aside = path_ + ".corrupt-" + std::to_string(n);
    struct stat st{};
    if (::lstat(aside.c_str(), &st) == 0) {
      if (n < 100000) continue;
      rename_err = EEXIST;
      break;
    }
    if (errno != ENOENT) {
      rename_err = errno;
      break;
    }
    if (::rename(path_.c_str(), aside.c_str()) != 0) rename_err = errno;
    break;
  }
  if (rename_err == 0) {
    warn_("preferences file " + path_ + " is corrupt or unreadable (" + why + "); moved it to " + aside +
          " and starting with empty preferences");
    dirty_ = true;  // the next commit puts a valid file back
  } else {
    warn_("preferences file " + path_ + " is corrupt or unreadable (" + why + ") and could not be moved to " +
          aside + " (" + errno_text(rename_err) + "); starting with empty preferences");
  }
}

void FilePrefs::report(const std::string& message) {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  warn_(message);
}

void FilePrefs::commit() {
  if (!dirty_) return;

  const std::string tmp = path_ + ".tmp";
  const std::string dir = parent_dir(path_);
  const std::string data = encode(values_);
  const int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;

  int fd = open_retry(tmp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == ENOENT) {
    if (int err = make_dirs(dir)) {
      report("cannot save preferences: cannot create directory " + dir + ": " + errno_text(err));
      return;
    }
    fd = open_retry(tmp.c_str(), kFlags, 0644);
  }
  if (fd < 0) {
    report("cannot save preferences: cannot create " + tmp + ": " + errno_text(errno));
    return;
  }

  int err = write_all(fd, data);
  const char* step = "cannot write";
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    step = "cannot sync";
  }
  if (::close(fd) != 0 && err == 0 && errno != EINTR) {
    err = errno;
    step = "cannot close";
  }
  if (err != 0) {
    ::unlink(tmp.c_str());
    report(std::string("cannot save preferences: ") + step + " " + tmp + ": " + errno_text(err));
    return;
  }

  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    report("cannot save preferences: cannot rename " + tmp + " to " + path_ + ": " + errno_text(err));
    return;
  }

  // Make the rename itself durable. Filesystems that cannot sync directories
  // (EINVAL, ENOTSUP) still hold the new file, so that is not a failure.
  int dfd = open_retry(dir.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (dfd >= 0) {
    if (::fsync(dfd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) {
      err = errno;
    }
    ::close(dfd);
  }
  if (err != 0) {
    report("cannot save preferences: cannot sync directory " + dir + ": " + errno_text(err));
    return;
  }

  dirty_ = false;
  reported_.clear();
}

// ---------------------------------------------------------------------------

std::string default_prefs_path() {
  // Joins without doubling slashes: ("/x/", "a") -> "/x/a", ("/", "a") -> "/a".
  auto join = [](std::string base, const char* rest) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + rest;
  };
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return join(xdg, "tapflight/prefs.json");

  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return ".local/share/tapflight/prefs.json";
  return join(home, ".local/share/tapflight/prefs.json");
}

}  // namespace tf
