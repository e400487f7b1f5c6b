#include "engine/platform/PrefStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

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
  // The result feeds dirty_ in FilePrefs, so setting a key to the value it already has causes no
  // disk write.
  auto [it, inserted] = m.try_emplace(key, value);
  if (inserted) return true;
  if (it->second == value) return false;
  it->second = value;
  return true;
}

std::string errno_text(int err) { return std::strerror(err); }

// The notices FilePrefs leaves for the player (Prefs::take_notice).
constexpr const char* kInUseNotice = "Another copy of the game is running: progress is not saved.";
constexpr const char* kNotSavedNotice =
    "Your save cannot be used: progress is not saved this session.";
constexpr const char* kUnreadableNotice =
    "Your save cannot be read: progress is not saved this session.";

// ---------------------------------------------------------------------------
// Decoding: nlohmann's SAX parser, so no document is built and nesting is refused at once.

constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

class PrefsReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit PrefsReader(Map& out) : out_(out) {}
  const std::string& error() const { return error_; }

  bool null() override { return not_integer(); }
  bool boolean(bool) override { return not_integer(); }
  bool number_integer(number_integer_t v) override {
    if (depth_ == 0) return top_level();
    if (v < INT32_MIN || v > INT32_MAX) return fail("integer out of range");
    return value(static_cast<int32_t>(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (depth_ == 0) return top_level();
    if (v > static_cast<number_unsigned_t>(INT32_MAX)) return fail("integer out of range");
    return value(static_cast<int32_t>(v));
  }
  // Fractions, exponents and integers past 64 bits.
  bool number_float(number_float_t, const string_t&) override { return not_integer(); }
  bool string(string_t&) override { return not_integer(); }
  bool binary(binary_t&) override { return not_integer(); }
  bool start_object(std::size_t) override {
    if (depth_++ > 0) return not_integer();
    return true;
  }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return not_integer(); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ...": drop the tag.
    error_ = ex.what();
    if (error_.rfind("[json.exception.", 0) == 0) error_.erase(0, error_.find("] ") + 2);
    return false;
  }

 private:
  // `what` of the value of the current key (named as JSON text).
  bool fail(const std::string& what) {
    error_ = "value of " + nlohmann::json(key_).dump(-1, ' ', false, kReplace) + ": " + what;
    return false;
  }
  bool not_integer() { return depth_ == 0 ? top_level() : fail("not an integer"); }
  // Depth 0 means that the text is a bare value such as 42, so there is no key to name.
  bool top_level() {
    error_ = "expected an object";
    return false;
  }
  bool value(int32_t v) {
    if (depth_ == 0) return top_level();
    // emplace() may move from key_ even when it inserts nothing, so the duplicate message below
    // takes the name from the entry already in the map.
    auto [it, inserted] = out_.emplace(std::move(key_), v);
    if (!inserted) {
      error_ = "duplicate key " + nlohmann::json(it->first).dump(-1, ' ', false, kReplace);
      return false;
    }
    key_.clear();
    return true;
  }

  // Not owned: the map must outlive the reader.
  Map& out_;
  std::string key_;
  std::string error_;
  int depth_ = 0;
};

// True when `key` is valid UTF-8 (nlohmann's writer refuses anything else).
bool encodable(const std::string& key) {
  try {
    (void)nlohmann::json(key).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Salvage: a hand-written scanner that reads entry by entry and resynchronises after a
// broken one, so one defect costs that entry only.

class Salvager {
 public:
  explicit Salvager(const std::string& text) : t_(text) {}

  PrefsSalvage run() {
    skip_blank();
    if (t_.compare(i_, 3, "\xEF\xBB\xBF") == 0) i_ += 3;  // a byte-order mark
    skip_blank();
    if (at_end()) {
      out_.is_prefs = true;  // cut to nothing
      return std::move(out_);
    }
    if (t_[i_] != '{') return std::move(out_);
    ++i_;
    members();
    out_.is_prefs = !out_.kept.empty() || !other_values_;
    return std::move(out_);
  }

 private:
  bool at_end() const { return i_ >= t_.size(); }
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }
  void skip_blank() {
    while (!at_end() && blank(t_[i_])) ++i_;
  }
  // Line numbers are asked for at positions that only grow, so counting goes on from the last.
  int line_at(std::size_t pos) {
    if (pos < line_pos_) line_pos_ = 0, line_ = 1;
    for (; line_pos_ < pos; ++line_pos_)
      if (t_[line_pos_] == '\n') ++line_;
    return line_;
  }
  void lose(std::string what) {
    if (out_.lost.size() < PrefsSalvage::kMaxLost) {
      out_.lost.push_back(std::move(what));
    } else {
      ++out_.lost_more;
    }
  }
  std::string named(const std::string& key) const {
    return nlohmann::json(key).dump(-1, ' ', false, kReplace);
  }
  // Skips to the next comma, closing brace or line end: where the next entry may begin.
  void resync() {
    while (!at_end() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != '\n') ++i_;
  }

  void members() {
    for (;;) {
      while (!at_end() && (blank(t_[i_]) || t_[i_] == ',')) ++i_;
      if (at_end()) return;  // cut short or no final brace: every entry before it counts
      if (t_[i_] == '}') {
        ++i_;
        skip_blank();
        if (!at_end())
          lose("text after the end of the object on line " + std::to_string(line_at(i_)));
        return;
      }
      const std::size_t start = i_;
      if (t_[i_] != '"') {
        lose("unreadable text on line " + std::to_string(line_at(start)));
        ++i_;
        resync();
        continue;
      }
      std::string key;
      const Str k = read_string(key);
      if (k == Str::kUnclosed) {
        if (at_end()) return lose("an entry cut off at the end");
        lose("unreadable text on line " + std::to_string(line_at(start)));
        continue;
      }
      const bool key_ok = k == Str::kOk;
      skip_blank();
      if (at_end()) return lose("an entry cut off at the end");
      if (t_[i_] != ':') {
        lose("unreadable text on line " + std::to_string(line_at(start)));
        resync();
        continue;
      }
      ++i_;
      skip_blank();
      if (at_end())
        return lose(key_ok ? named(key) + " (cut off at the end)" : "an entry cut off at the end");
      std::string why;
      std::optional<int32_t> v = read_value(why);
      if (!key_ok) {
        lose("an entry on line " + std::to_string(line_at(start)) + " (key not valid text)");
      } else if (!v) {
        lose(named(key) + " (" + why + ")");
      } else if (!out_.kept.emplace(key, *v).second && out_.kept[key] != *v) {
        lose(named(key) + " (given twice; the first value is kept)");
      }
      skip_blank();
      if (!at_end() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != '"') {
        lose("unreadable text on line " + std::to_string(line_at(i_)));
        resync();
      }
    }
  }

  enum class Str { kOk, kBad, kUnclosed };
  // At '"': reads a JSON string up to its closing quote. kBad: closed but not valid (bad
  // escape, control character, not UTF-8); kUnclosed: no closing quote before the line's or
  // the text's end (a string never spans lines), left at that end.
  Str read_string(std::string& out) {
    const std::size_t open = i_++;
    bool ok = true;
    for (;;) {
      if (at_end()) {
        i_ = t_.size();
        return Str::kUnclosed;
      }
      const char c = t_[i_];
      if (c == '"') break;
      if (c == '\n') return Str::kUnclosed;
      if (c == '\\') {
        i_ += 2;
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x20) ok = false;
      ++i_;
    }
    ++i_;
    if (!ok) return Str::kBad;
    // nlohmann checks escapes, surrogates and UTF-8 the way the strict reader does.
    try {
      out = nlohmann::json::parse(t_.begin() + static_cast<std::ptrdiff_t>(open),
                                  t_.begin() + static_cast<std::ptrdiff_t>(i_))
                .get<std::string>();
      return Str::kOk;
    } catch (const nlohmann::json::exception&) {
      return Str::kBad;
    }
  }

  // Reads a value; an int32 integer, or nullopt with `why` and the value skipped.
  std::optional<int32_t> read_value(std::string& why) {
    const char c = t_[i_];
    if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i_;
      while (!at_end() && (std::isdigit(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' ||
                           t_[i_] == '+' || t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E'))
        ++i_;
      const std::string num = t_.substr(start, i_ - start);
      const std::size_t digits = num[0] == '-' ? 1 : 0;
      const bool integer = num.size() > digits &&
                           num.find_first_not_of("0123456789", digits) == std::string::npos &&
                           (num[digits] != '0' || num.size() == digits + 1);
      if (!integer) {
        other_values_ = true;
        why = "not an integer";
        return std::nullopt;
      }
      if (num.size() - digits > 10) {
        why = "integer out of range";
        return std::nullopt;
      }
      const long long v = std::stoll(num);
      if (v < INT32_MIN || v > INT32_MAX) {
        why = "integer out of range";
        return std::nullopt;
      }
      return static_cast<int32_t>(v);
    }
    other_values_ = true;
    why = "not an integer";
    if (c == '"') {
      std::string ignored;
      if (read_string(ignored) == Str::kUnclosed) return std::nullopt;
    } else if (c == '{' || c == '[') {
      skip_nested();
    } else {  // a word (true, null) or a stray byte: up to the next blank, comma or brace
      while (!at_end() && !blank(t_[i_]) && t_[i_] != ',' && t_[i_] != '}') ++i_;
    }
    return std::nullopt;
  }

  // At '{' or '[': skips to the matching close (strings respected), or to the end.
  void skip_nested() {
    std::size_t depth = 0;
    while (!at_end()) {
      const char c = t_[i_];
      if (c == '"') {
        std::string ignored;
        read_string(ignored);
        if (!at_end() && t_[i_] == '\n') ++i_;
        continue;
      }
      ++i_;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return;
    }
  }

  const std::string& t_;
  std::size_t i_ = 0;
  bool other_values_ = false;  // an entry held a value of another kind than a number
  std::size_t line_pos_ = 0;
  int line_ = 1;
  PrefsSalvage out_;
};

// ---------------------------------------------------------------------------
// File helpers

std::string parent_dir(const std::string& path) {
  // "prefs.json" gives ".", "/prefs.json" gives "/" and "/a/b" gives "/a".
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p. Returns 0 or an errno value.
int make_dirs(const std::string& dir) {
  if (dir.empty() || dir == "." || dir == "/") return 0;
  struct stat st {};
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

// Opens a file again for as long as a signal interrupts the call. The mode matters only when flags
// contain O_CREAT.
int open_retry(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

enum class ReadResult {
  kOk,
  kMissing,
  kUnreadable,  // exists but cannot be opened or read
  kForeign,     // not a regular file, or too large for a preference file
};

// Reads a regular file of at most FilePrefs::kMaxFileBytes; `mode` gets its permission bits.
// Unless kOk or kMissing, `why` says why.
ReadResult read_file(const std::string& path, std::string& out, int& mode, std::string& why) {
  // O_NONBLOCK so a FIFO at `path` cannot stall startup; no effect on regular files.
  int fd = open_retry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    why = "cannot open: " + errno_text(errno);
    return ReadResult::kUnreadable;
  }
  struct stat st {};
  ReadResult result = ReadResult::kOk;
  const std::string too_large =
      "file larger than " + std::to_string(FilePrefs::kMaxFileBytes) + " bytes";
  if (::fstat(fd, &st) != 0) {
    why = "cannot stat: " + errno_text(errno);
    result = ReadResult::kUnreadable;
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    result = ReadResult::kForeign;
  } else if (static_cast<uint64_t>(st.st_size) > FilePrefs::kMaxFileBytes) {
    why = too_large;
    result = ReadResult::kForeign;
  } else {
    mode = static_cast<int>(st.st_mode & 07777);
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        why = "read error: " + errno_text(errno);
        result = ReadResult::kUnreadable;
        break;
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > FilePrefs::kMaxFileBytes) {  // grew while reading
        why = too_large;
        result = ReadResult::kForeign;
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

// True when `fd` is open on the file now at `path`.
bool holds(int fd, const std::string& path) {
  struct stat held {
  }, now{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

// Follows symlinks from `path` (relative targets taken from the link's directory) to a path
// that is not a symlink, existing or not. Returns 0 or an errno value (ELOOP past 40 links).
int resolve_symlinks(const std::string& path, std::string& out) {
  out = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(out.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    target.resize(static_cast<std::size_t>(n));
    out = !target.empty() && target[0] == '/' ? target : parent_dir(out) + "/" + target;
  }
  return ELOOP;
}

// What a non-regular file is, for warnings.
const char* file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Empty when `path` is missing or a regular file; otherwise what it is.
std::string not_regular(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return file_kind(st.st_mode);
}

std::string base_name(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---------------------------------------------------------------------------

void write_warning_to_stderr(const std::string& line) {
  std::fprintf(stderr, "tapflight: warning: %s\n", line.c_str());
  std::fflush(stderr);
}

void MemoryPrefs::set_int(const std::string& key, int32_t value) {
  notify(key, value);
  assign(values_, key, value);
}
int32_t MemoryPrefs::get_int(const std::string& key) const { return lookup(values_, key, 0); }
int32_t MemoryPrefs::get_int(const std::string& key, int32_t fallback) const {
  return lookup(values_, key, fallback);
}
bool MemoryPrefs::has_key(const std::string& key) const { return values_.count(key) != 0; }
void MemoryPrefs::delete_key(const std::string& key) {
  notify(key, std::nullopt);
  values_.erase(key);
}
std::vector<std::pair<std::string, int32_t>> MemoryPrefs::entries() const {
  return to_entries(values_);
}

// Turns the map into indented JSON with a final newline; an empty map gives "{}". Keys that are
// not UTF-8 are left out, because dump() would throw on them and lose the whole save. They are
// listed in `skipped`, or dropped silently when it is null.
std::string encode_prefs(const Map& values, std::vector<std::string>* skipped) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (encodable(key)) {
      j[key] = value;
    } else if (skipped) {
      skipped->push_back(key);
    }
  }
  return j.dump(2) + "\n";
}

std::string decode_prefs(const std::string& text, Map& out) {
  out.clear();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "no content";
  // The parser takes a NUL byte for the end of the text; JSON text never holds one.
  if (text.find('\0') != std::string::npos) return "NUL byte in the text";
  PrefsReader reader(out);
  std::string error;
  try {
    if (nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true))
      return {};
    error = reader.error();
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  out.clear();
  return error.empty() ? "not a preference file" : error;
}

PrefsSalvage salvage_prefs(const std::string& text) { return Salvager(text).run(); }

FilePrefs::FilePrefs(std::string path, std::function<void(const std::string&)> warn,
                     Foreign foreign)
    : path_(std::move(path)), warn_(warn ? std::move(warn) : write_warning_to_stderr) {
  if (int err = resolve_symlinks(path_, file_)) {
    stop_saving("preferences path " + path_ + " cannot be followed (" + errno_text(err) +
                    "); preferences are kept in memory only",
                kNotSavedNotice);
    return;
  }
  if (std::string kind = not_regular(file_); !kind.empty()) {
    stop_saving(
        "preferences path " + file_ + " is " + kind +
            ", not a regular file; it is left alone and preferences are kept in memory only",
        kNotSavedNotice);
    return;
  }
  switch (try_lock()) {
    case Lock::kHeld:
    case Lock::kMissing:
      break;
    case Lock::kBusy:
      stop_saving(
          "preferences file " + file_ +
              " is in use by another running copy of the game; this copy reads it and keeps "
              "its own changes in memory only",
          kInUseNotice);
      break;
    case Lock::kFailed:
      // A file that cannot be opened cannot be read either: load() says so.
      if (!lock_open_failed_)
        stop_saving("preferences file " + file_ + " cannot be locked (" + errno_text(lock_error_) +
                        "); this copy reads it and keeps its own changes in memory only",
                    kNotSavedNotice);
      break;
  }
  load(foreign);
}

FilePrefs::~FilePrefs() {
  commit();
  release_locks();
}

void FilePrefs::stop_saving(const std::string& warning, const char* notice) {
  saves_ = false;
  release_locks();
  warn_(warning);
  set_notice(notice);
}

FilePrefs::Lock FilePrefs::try_lock() {
  Lock l = lock_save();
  if (l != Lock::kHeld && l != Lock::kMissing) return l;
  if (!take_guard()) {
    release_locks();
    return Lock::kBusy;
  }
  if (l == Lock::kHeld) remove_stale_temp_files();
  return l;
}

bool FilePrefs::take_guard() {
  const std::string guard = file_ + ".lock";
  if (guard_fd_ >= 0 && holds(guard_fd_, guard)) return true;
  if (guard_fd_ >= 0) ::close(guard_fd_);
  guard_fd_ = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = open_retry(guard.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
      fd = open_retry(guard.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
      guard_made_ = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0 && errno == EACCES)
      fd = open_retry(guard.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Unusable (a directory, a dangling link, no permission, no directory yet): the save's
    // own lock stands alone, and a first save never replaces a file another copy made.
    if (fd < 0) return true;
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const bool busy = errno == EWOULDBLOCK;
      ::close(fd);
      return !busy;
    }
    if (holds(fd, guard)) {
      guard_fd_ = fd;
      return true;
    }
    ::close(fd);
  }
  return true;
}

void FilePrefs::leave_untouched() {
  saves_ = false;
  if (guard_fd_ >= 0 && guard_made_) ::unlink((file_ + ".lock").c_str());
  release_locks();
}

void FilePrefs::release_locks() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  if (guard_fd_ >= 0) ::close(guard_fd_);
  lock_fd_ = guard_fd_ = -1;
}

FilePrefs::Lock FilePrefs::lock_save() {
  // The file may be replaced between the open and the lock (a writer's commit renames its new
  // file in, then lets go of the old one): a lock is good only on the file still at the path.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = open_retry(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) return Lock::kMissing;
      lock_error_ = errno;
      lock_open_failed_ = true;
      return Lock::kFailed;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) return Lock::kBusy;
      lock_error_ = err;
      lock_open_failed_ = false;
      return Lock::kFailed;
    }
    if (holds(fd, file_)) {
      lock_fd_ = fd;
      return Lock::kHeld;
    }
    ::close(fd);
  }
  lock_error_ = EAGAIN;
  lock_open_failed_ = false;
  return Lock::kFailed;
}

bool FilePrefs::check_lock() {
  if (lock_fd_ >= 0 && holds(lock_fd_, file_)) {
    take_guard();  // put back when removed; the save's lock is what counts
    return true;
  }
  // The locked file is no longer the one at the path (removed or replaced from outside).
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  switch (try_lock()) {
    case Lock::kHeld:
    case Lock::kMissing:
      return true;
    case Lock::kBusy:
      stop_saving("preferences file " + file_ +
                      " is in use by another running copy of the game; this copy keeps its own "
                      "changes in memory only",
                  kInUseNotice);
      return false;
    case Lock::kFailed:
      break;
  }
  stop_saving("preferences file " + file_ + " cannot be locked (" + errno_text(lock_error_) +
                  "); this copy keeps its own changes in memory only",
              kNotSavedNotice);
  return false;
}

// Temporary files of writers that were killed mid-commit. Only the lock holder writes them,
// so while it holds the lock every one of them is stale.
void FilePrefs::remove_stale_temp_files() {
  const std::string dir = parent_dir(file_);
  const std::string prefix = base_name(file_) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // For prefs.json this matches "prefs.json.tmp" and "prefs.json.tmp-123", but not
    // "prefs.json.tmpl".
    if (name == prefix || name.rfind(prefix + "-", 0) == 0) ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

void FilePrefs::set_int(const std::string& key, int32_t value) {
  notify(key, value);
  if (assign(values_, key, value)) dirty_ = true;
}
int32_t FilePrefs::get_int(const std::string& key) const { return lookup(values_, key, 0); }
int32_t FilePrefs::get_int(const std::string& key, int32_t fallback) const {
  return lookup(values_, key, fallback);
}
bool FilePrefs::has_key(const std::string& key) const { return values_.count(key) != 0; }
void FilePrefs::delete_key(const std::string& key) {
  notify(key, std::nullopt);
  if (values_.erase(key) != 0) dirty_ = true;
}
std::vector<std::pair<std::string, int32_t>> FilePrefs::entries() const {
  return to_entries(values_);
}

void FilePrefs::load(Foreign foreign) {
  std::string text;
  std::string why;
  PrefsSalvage salvage;
  switch (read_file(file_, text, mode_, why)) {
    case ReadResult::kMissing:
      return;
    case ReadResult::kUnreadable:
      // Not the file's fault, maybe not for good: it stays as it is, and nothing here may
      // replace it with what this session knows.
      leave_untouched();
      warn_("preferences file " + file_ + " cannot be read (" + why +
            "); it is left as it is and this session's changes are kept in memory only");
      set_notice(kUnreadableNotice);
      return;
    case ReadResult::kForeign:
      break;
    case ReadResult::kOk:
      why = decode_prefs(text, values_);
      if (why.empty()) return;
      salvage = salvage_prefs(text);
      break;
  }
  if (!salvage.is_prefs && foreign == Foreign::kRefuse) {
    // A file too large says so; the parser's message would quote the file's own bytes.
    refused_ = text.empty() ? why : "it holds no object of integer values";
    leave_untouched();
    return;
  }
  if (!salvage.is_prefs) salvage = {};
  values_ = salvage.kept;
  set_aside(why, salvage);
  commit();  // at once: while no file is at the path, no copy holds the lock
}

// Moves the damaged file to the first free "<file>.corrupt-<N>" (when this store holds the
// lock) and says what of it was kept.
void FilePrefs::set_aside(const std::string& why, const PrefsSalvage& salvage) {
  const std::size_t lost = salvage.lost.size() + salvage.lost_more;
  std::string summary = "kept " + std::to_string(salvage.kept.size()) + " value" +
                        (salvage.kept.size() == 1 ? "" : "s") + ", lost " + std::to_string(lost);
  if (lost > 0) {
    summary += ": ";
    for (std::size_t i = 0; i < salvage.lost.size(); ++i)
      summary += (i ? ", " : "") + salvage.lost[i];
    if (salvage.lost_more > 0) summary += " and " + std::to_string(salvage.lost_more) + " more";
  }
  set_notice(salvage.kept.empty()
                 ? std::string("Your save was damaged and could not be recovered.")
                 : "Your save was damaged: " + std::to_string(salvage.kept.size()) + " of " +
                       std::to_string(salvage.kept.size() + lost) + " values recovered.");
  const std::string head = "preferences file " + file_ + " is damaged (" + why + "); " + summary;
  if (!saves_) {
    warn_(head +
          "; this copy works on with what was kept and leaves the file to the copy that holds it");
    return;
  }
  std::string aside;
  int rename_err = 0;
  for (int n = 1;; ++n) {
    aside = file_ + ".corrupt-" + std::to_string(n);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) {
      if (n < 100000) continue;
      rename_err = EEXIST;
      break;
    }
    if (errno != ENOENT) {
      rename_err = errno;
      break;
    }
    if (::rename(file_.c_str(), aside.c_str()) != 0) rename_err = errno;
    break;
  }
  if (rename_err == 0) {
    warn_(head + "; moved the original to " + aside);
    dirty_ = true;  // the next commit puts a valid file back
  } else {
    warn_(head + "; the original could not be moved to " + aside + " (" + errno_text(rename_err) +
          ")");
  }
}

void FilePrefs::report(const std::string& message) {
  // commit() can fail the same way many times, so each distinct message is passed on once, until a
  // successful save clears the list.
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  warn_(message);
}

void FilePrefs::commit() {
  if (!dirty_ || !saves_) return;
  if (std::string kind = not_regular(file_); !kind.empty()) {
    report("cannot save preferences: " + file_ + " is " + kind + ", not a regular file");
    return;
  }

  const std::string dir = parent_dir(file_);
  std::vector<std::string> skipped;
  const std::string data = encode_prefs(values_, &skipped);
  for (const std::string& key : skipped) {
    if (std::find(unsaved_keys_.begin(), unsaved_keys_.end(), key) != unsaved_keys_.end()) continue;
    unsaved_keys_.push_back(key);
    warn_("preference key " + nlohmann::json(key).dump(-1, ' ', false, kReplace) +
          " is not UTF-8 text; it is kept in memory only");
  }

  if (!check_lock()) return;

  // The file's mode stays (that of a file set aside too); a new file gets 0644 less the umask.
  struct stat old {};
  int mode = mode_;
  if (::stat(file_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    mode = static_cast<int>(old.st_mode & 07777);
  const int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  // One store per process holds the lock, so the pid makes the name unique.
  const std::string tmp = file_ + ".tmp-" + std::to_string(::getpid());
  int fd = open_retry(tmp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by a killed process that had this pid
    ::unlink(tmp.c_str());
    fd = open_retry(tmp.c_str(), kFlags, 0644);
  }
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
  if (err == 0 && mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    err = errno;
    step = "cannot set the mode of";
  }
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    step = "cannot sync";
  }
  // The new file is locked before it takes the path, so the file at the path is always held.
  if (err == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    err = errno;
    step = "cannot lock";
  }
  if (err != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    report(std::string("cannot save preferences: ") + step + " " + tmp + ": " + errno_text(err));
    return;
  }

  if (lock_fd_ >= 0) {
    if (::rename(tmp.c_str(), file_.c_str()) != 0) err = errno;
  } else if (::link(tmp.c_str(), file_.c_str()) == 0) {
    // No file was there: created without replacing one that another copy made meanwhile.
    ::unlink(tmp.c_str());
  } else if (errno == EEXIST) {
    ::close(fd);
    ::unlink(tmp.c_str());
    if (check_lock() && lock_fd_ >= 0) commit();  // it came and went, or is now this copy's
    return;
  } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
    // A file system without hard links: a plain rename, which a racing first save could undo.
    if (::rename(tmp.c_str(), file_.c_str()) != 0) err = errno;
  } else {
    err = errno;
  }
  if (err != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    report("cannot save preferences: cannot rename " + tmp + " to " + file_ + ": " +
           errno_text(err));
    return;
  }
  const bool was_held = lock_fd_ >= 0;
  if (was_held) ::close(lock_fd_);
  lock_fd_ = fd;
  if (!was_held) remove_stale_temp_files();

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
  // A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and the home directory is
  // used instead.
  if (xdg != nullptr && xdg[0] == '/') return join(xdg, "tapflight/prefs.json");

  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
    // The password database is asked only when HOME is unset or empty.
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  // With no home directory at all, the path is relative to the working directory.
  if (home.empty()) return ".local/share/tapflight/prefs.json";
  return join(home, ".local/share/tapflight/prefs.json");
}

}  // namespace tf
