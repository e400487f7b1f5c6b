/*
 * Keeps integer preferences in a sorted map, either purely in memory or backed by a JSON file. The
 * file-backed store resolves symlinks, tries to lock a sibling file and then loads; a bad file is
 * renamed out of the way if this copy may save. Setters and deletes only change the map and mark
 * it dirty, and commit() writes the whole map to a temporary file, syncs it and renames it over
 * the old one. Once saves_ turns false, the store stays in memory for the rest of its life.
 * Trouble with loading or saving goes to the warn callback as text.
 */
#include "engine/platform/PrefStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

// ---------------------------------------------------------------------------
// Decoding: nlohmann's SAX parser, so no document is built and nesting is refused at once.

constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

// Accepts one flat object whose values are 32-bit integers. The parser calls key() and then a
// value callback, and any callback that returns false stops the parse with the reason in error_.
// For example, {"a": 1.0} arrives at number_float() and gives: value of "a": not an integer.
// Entries read before the failure stay in the map, so decode_prefs() clears it.
class PrefsReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit PrefsReader(Map& out) : out_(out) {}
  const std::string& error() const { return error_; }

  bool null() override { return not_integer(); }
  bool boolean(bool) override { return not_integer(); }
  // The parser sends negative integers here and the others to number_unsigned(), so the range has
  // to be checked in both: -2147483649 fails here, 2147483648 there.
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
    // The outer object takes depth_ from 0 to 1. A second one finds it at 1 and is refused as the
    // value of the current key, before anything inside it is read.
    if (depth_++ > 0) return not_integer();
    return true;
  }
  bool key(string_t& k) override {
    // Held until the value arrives, because the value callbacks need it both to store the entry
    // and to name it in an error.
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return not_integer(); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ...": drop the tag.
    error_ = ex.what();
    // Other exception kinds, such as out_of_range, carry a tag of the same shape, so only the
    // common prefix is matched.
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
  // These end the recursion, since parent_dir() finally yields "." or "/".
  if (dir.empty() || dir == "." || dir == "/") return 0;
  struct stat st{};
  // stat() follows links, so a symlink to a directory counts as a directory.
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Parents come first: for "/a/b/c" with only "/a" present, this makes "/a/b" and the mkdir()
  // below then makes "/a/b/c".
  if (int err = make_dirs(parent_dir(dir))) return err;
  // EEXIST means that another process created the directory after the stat() above, which is as
  // good as creating it here.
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

// kMissing is the normal first run and leaves the preferences empty without a warning, while kBad
// makes load() warn and perhaps move the file.
enum class ReadResult { kOk, kMissing, kBad };

// Reads a regular file of at most FilePrefs::kMaxFileBytes. On kBad, `why` says why.
ReadResult read_file(const std::string& path, std::string& out, std::string& why) {
  // O_NONBLOCK so a FIFO at `path` cannot stall startup; no effect on regular files.
  int fd = open_retry(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    why = "cannot open: " + errno_text(errno);
    return ReadResult::kBad;
  }
  struct stat st{};
  ReadResult result = ReadResult::kOk;
  // Checks the open descriptor rather than the path, so the type and size belong to the very file
  // that is read below, even if the path is replaced meanwhile.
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
      // Tested after each chunk, so a growing file can overshoot the limit by at most one buffer
      // before the loop stops.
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

// Follows symlinks from `path` (relative targets taken from the link's directory) to a path
// that is not a symlink, existing or not. Returns 0 or an errno value (ELOOP past 40 links).
int resolve_symlinks(const std::string& path, std::string& out) {
  out = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    // A failed lstat() also ends the walk with success, so a missing target is returned as the
    // path at which the file will be created.
    if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(out.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    target.resize(static_cast<std::size_t>(n));
    // A link /home/u/p.json that points to ../data/p.json becomes /home/u/../data/p.json; the
    // kernel resolves the ".." later.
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
  struct stat st{};
  // lstat() does not follow links, so a symlink put at the path after it was resolved is reported
  // as not a regular file.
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
  // Runs before the map changes, so the old value can still be read during the call, and runs even
  // if the new value is the same.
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
std::vector<std::pair<std::string, int32_t>> MemoryPrefs::entries() const { return to_entries(values_); }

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

// Returns an empty string on success and otherwise the reason. `out` is emptied at the start and
// again on failure, so a caller gets the whole file or nothing. Blank text counts as a failure, so
// load() treats a zero-length file as corrupt and not as an empty set of preferences.
std::string decode_prefs(const std::string& text, Map& out) {
  out.clear();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "no content";
  // The parser takes a NUL byte for the end of the text; JSON text never holds one.
  if (text.find('\0') != std::string::npos) return "NUL byte in the text";
  PrefsReader reader(out);
  std::string error;
  try {
    // The last argument makes the parse strict: text after the closing brace is an error.
    if (nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true)) return {};
    error = reader.error();
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  out.clear();
  return error.empty() ? "not a preference file" : error;
}

// The order matters: links are resolved first, so that copies started through different links meet
// at the same lock file, and the lock is tried before load(), which may move a bad file. The first
// two failures return without loading, whereas a busy lock still allows reading.
FilePrefs::FilePrefs(std::string path, std::function<void(const std::string&)> warn)
    : path_(std::move(path)), warn_(warn ? std::move(warn) : write_warning_to_stderr) {
  // A rename onto a symlink would replace the link itself. Working on the resolved path keeps the
  // link and replaces its target.
  if (int err = resolve_symlinks(path_, file_)) {
    saves_ = false;
    warn_("preferences path " + path_ + " cannot be followed (" + errno_text(err) +
          "); preferences are kept in memory only");
    return;
  }
  if (std::string kind = not_regular(file_); !kind.empty()) {
    saves_ = false;
    warn_("preferences path " + file_ + " is " + kind +
          ", not a regular file; it is left alone and preferences are kept in memory only");
    return;
  }
  // Lock::kFailed passes silently and leaves saves_ true, so commit() tries again.
  if (try_lock() == Lock::kBusy) {
    saves_ = false;
    warn_("preferences file " + file_ +
          " is in use by another running copy of the game; this copy reads it and keeps its "
          "own changes in memory only");
  }
  load();
}

FilePrefs::~FilePrefs() {
  // Saves while the lock is still held. This can call warn_, so whatever the callback uses must
  // outlive the store.
  commit();
  // Closing the descriptor releases the lock. The .lock file stays on disk: if it were deleted,
  // one copy could hold a lock on the old file while another locks a new one.
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

// Locks a separate file because commit() replaces the preferences file by rename, and a lock on
// that file would stay with the replaced one. flock() belongs to the open file, so a second store
// in the same process is refused as well.
FilePrefs::Lock FilePrefs::try_lock() {
  const std::string lock = file_ + ".lock";
  const int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = open_retry(lock.c_str(), kFlags, 0644);
  // On a first run the directory may not exist yet, so it is created and the open is tried once
  // more.
  if (fd < 0 && errno == ENOENT && make_dirs(parent_dir(file_)) == 0)
    fd = open_retry(lock.c_str(), kFlags, 0644);
  if (fd < 0) return Lock::kFailed;  // retried by commit(), whose own errors are reported
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved because close() may overwrite errno.
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Lock::kBusy : Lock::kFailed;
  }
  lock_fd_ = fd;
  // Must come after the lock is taken; before that, a matching file could belong to a copy that is
  // still writing it.
  remove_stale_temp_files();
  return Lock::kHeld;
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
  // Deleting an unknown key still notifies, but leaves nothing to save.
  if (values_.erase(key) != 0) dirty_ = true;
}
std::vector<std::pair<std::string, int32_t>> FilePrefs::entries() const { return to_entries(values_); }

void FilePrefs::load() {
  std::string text;
  std::string why;
  // The copy holding the lock replaces the file by rename, so a copy that only reads gets the old
  // or the new content, never a mixture.
  switch (read_file(file_, text, why)) {
    case ReadResult::kMissing: return;
    case ReadResult::kOk:
      why = decode_prefs(text, values_);
      if (why.empty()) return;
      break;
    case ReadResult::kBad: break;
  }
  values_.clear();
  // The constructor returns before load() in its other memory-only cases, so here a false saves_
  // means that another copy holds the lock, and moving the file is up to that copy.
  if (!saves_) {
    warn_("preferences file " + file_ + " is corrupt or unreadable (" + why +
          "); this copy starts with empty preferences and leaves the file to the copy that holds it");
    return;
  }
  set_aside(why);
}

// Moves the bad file to the first free "<file>.corrupt-<N>".
void FilePrefs::set_aside(const std::string& why) {
  std::string aside;
  int rename_err = 0;
  for (int n = 1;; ++n) {
    aside = file_ + ".corrupt-" + std::to_string(n);
    struct stat st{};
    // With .corrupt-1 and .corrupt-2 present, n reaches 3. lstat() makes a dangling symlink count
    // as taken too, and the limit keeps the search from running without end.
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
    warn_("preferences file " + file_ + " is corrupt or unreadable (" + why + "); moved it to " + aside +
          " and starting with empty preferences");
    dirty_ = true;  // the next commit puts a valid file back
  } else {
    // dirty_ is not set here, so the bad file stays in place until a preference changes.
    warn_("preferences file " + file_ + " is corrupt or unreadable (" + why + ") and could not be moved to " +
          aside + " (" + errno_text(rename_err) + "); starting with empty preferences");
  }
}

void FilePrefs::report(const std::string& message) {
  // commit() can fail the same way many times, so each distinct message is passed on once, until a
  // successful save clears the list.
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  reported_.push_back(message);
  warn_(message);
}

// Saves the whole map, or does nothing when there is no change to save. Every failure returns with
// dirty_ still set, so the next call tries again from the start. The old file is not touched
// before the rename, so an error up to that point leaves it whole.
void FilePrefs::commit() {
  if (!dirty_ || !saves_) return;

  if (lock_fd_ < 0 && try_lock() == Lock::kBusy) {
    // Another copy took the file while this one could not lock it yet.
    saves_ = false;
    warn_("preferences file " + file_ +
          " is in use by another running copy of the game; this copy keeps its own changes in "
          "memory only");
    return;
  }
  // Repeated at each save because something else may have appeared at the path since startup, and
  // the rename would replace a FIFO or a device.
  if (std::string kind = not_regular(file_); !kind.empty()) {
    report("cannot save preferences: " + file_ + " is " + kind + ", not a regular file");
    return;
  }

  const std::string dir = parent_dir(file_);
  std::vector<std::string> skipped;
  const std::string data = encode_prefs(values_, &skipped);
  for (const std::string& key : skipped) {
    // Such a key is skipped by every save, so it is remembered and the warning comes only once per
    // key.
    if (std::find(unsaved_keys_.begin(), unsaved_keys_.end(), key) != unsaved_keys_.end()) continue;
    unsaved_keys_.push_back(key);
    // kReplace is needed here: with the default handler, dump() would throw on the very keys being
    // reported.
    warn_("preference key " +
           nlohmann::json(key).dump(-1, ' ', false, kReplace) +
          " is not UTF-8 text; it is kept in memory only");
  }

  // The file's mode stays; a new file gets 0644 less the umask.
  struct stat old{};
  // Read before the rename, while the old file and its mode are still there.
  const bool keep_mode = ::stat(file_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // O_EXCL makes sure that the file is new, so no leftover content or link at that name is written
  // through.
  const int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  // One store per process holds the lock, so the pid makes the name unique.
  const std::string tmp = file_ + ".tmp-" + std::to_string(::getpid());
  int fd = open_retry(tmp.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST) {  // left by a killed process that had this pid
    ::unlink(tmp.c_str());
    fd = open_retry(tmp.c_str(), kFlags, 0644);
  }
  // Covers a directory that is missing at save time, for instance because it was removed while the
  // game ran.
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
  // open() filters its mode through the umask but fchmod() does not, so the old permission bits
  // are restored exactly.
  if (err == 0 && keep_mode && ::fchmod(fd, old.st_mode & 07777) != 0) {
    err = errno;
    step = "cannot set the mode of";
  }
  // Must come before the rename. Otherwise a power loss could leave the new name pointing at data
  // that never reached the disk, with the old file already gone.
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    step = "cannot sync";
  }
  // An earlier error is kept, as it is the cause worth reporting. EINTR is ignored because the
  // data is already synced by now.
  if (::close(fd) != 0 && err == 0 && errno != EINTR) {
    err = errno;
    step = "cannot close";
  }
  if (err != 0) {
    ::unlink(tmp.c_str());
    report(std::string("cannot save preferences: ") + step + " " + tmp + ": " + errno_text(err));
    return;
  }

  // Replaces the old file in one atomic step, which works because the temporary file is in the
  // same directory and so on the same filesystem.
  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    report("cannot save preferences: cannot rename " + tmp + " to " + file_ + ": " + errno_text(err));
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
    // The new content is already in place here, but dirty_ stays set so that the next commit()
    // writes and syncs once more.
    report("cannot save preferences: cannot sync directory " + dir + ": " + errno_text(err));
    return;
  }

  dirty_ = false;
  // After a success, a later failure with the same text is news again and is reported.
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
