#pragma once

// Persistent integer preferences (settings, unlocks, best scores).
//
// Keys are strings (any characters, including NUL; a file holds UTF-8 keys only);
// values are int32. Reads are answered from memory; FilePrefs writes changes to
// disk only in commit(), which the engine calls at the end of every frame and at
// exit, so commit() is free when nothing changed.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tf {

class Prefs {
 public:
  virtual ~Prefs() = default;

  virtual void set_int(const std::string& key, int32_t value) = 0;
  // Returns 0 when `key` is missing.
  virtual int32_t get_int(const std::string& key) const = 0;
  // Returns `fallback` when `key` is missing.
  virtual int32_t get_int(const std::string& key, int32_t fallback) const = 0;
  virtual bool has_key(const std::string& key) const = 0;
  // No effect when `key` is missing.
  virtual void delete_key(const std::string& key) = 0;
  // Persists pending changes. No-op for stores without backing storage.
  virtual void commit() {}
  // All entries sorted by key (byte-wise), for dumps.
  virtual std::vector<std::pair<std::string, int32_t>> entries() const = 0;

  // Told of every set_int (with the value) and every delete_key (nullopt), changed or not,
  // before the store acts on it: the world's event log. Empty by default.
  using Listener = std::function<void(const std::string& key, std::optional<int32_t> value)>;
  void set_listener(Listener listener) { listener_ = std::move(listener); }

  // A short sentence for the player about the saved game (what a damaged save kept, or that
  // this session's changes are not saved), empty when there is nothing to tell. Handed out
  // once: the call clears it, so one notice is shown once.
  std::string take_notice() { return std::exchange(notice_, std::string()); }

 protected:
  void notify(const std::string& key, std::optional<int32_t> value) const {
    if (listener_) listener_(key, value);
  }
  // Keeps the first notice until it is taken; later ones are dropped meanwhile.
  void set_notice(std::string text) {
    if (notice_.empty()) notice_ = std::move(text);
  }

 private:
  Listener listener_;
  std::string notice_;
};

// Map-backed store without a file (tests, tools, builds without storage).
class MemoryPrefs : public Prefs {
 public:
  void set_int(const std::string& key, int32_t value) override;
  int32_t get_int(const std::string& key) const override;
  int32_t get_int(const std::string& key, int32_t fallback) const override;
  bool has_key(const std::string& key) const override;
  void delete_key(const std::string& key) override;
  std::vector<std::pair<std::string, int32_t>> entries() const override;

 private:
  std::map<std::string, int32_t> values_;
};

// Writes `line` (no trailing newline expected) to stderr, prefixed "tapflight: warning: ".
void write_warning_to_stderr(const std::string& line);

// The preference file's text: one JSON object mapping key -> integer, keys sorted,
// one entry per line:
//   {
//     "AssembleL": 2,
//     "SoundActive": 1
//   }
// encode_prefs() leaves out keys that are not valid UTF-8 and lists them in `skipped`.
std::string encode_prefs(const std::map<std::string, int32_t>& values,
                         std::vector<std::string>* skipped = nullptr);
// The strict reader of that text: anything but one object of unique string keys with
// int32 integer values (JSON whitespace allowed between tokens, UTF-8 only) is corrupt,
// as is empty text. Returns an error text ("line N: what"), empty on success; `out`
// holds the entries on success and is cleared on failure.
std::string decode_prefs(const std::string& text, std::map<std::string, int32_t>& out);

// What a lenient read of a damaged preference file recovered.
struct PrefsSalvage {
  // The text is a preference file, damaged or not: empty or blank (a file cut to nothing),
  // or an object (after blanks and NUL bytes) of which at least one entry has an integer
  // value or that has no readable entry at all. Prose, binary data, an array, or an object
  // whose entries all hold other values (another program's JSON) is not.
  bool is_prefs = false;
  std::map<std::string, int32_t> kept;  // every entry still readable: a key and an int32
  // What could not be read, one phrase each: `"key" (integer out of range)`, `an entry cut
  // off at the end`, `unreadable text on line 3`. At most kMaxLost; lost_more counts the rest.
  static constexpr std::size_t kMaxLost = 100;
  std::vector<std::string> lost;
  std::size_t lost_more = 0;
};
// Reads every entry of `text` that can still be read: a key (valid UTF-8 string) with an
// int32 integer, wherever the object around it is broken (cut short, missing or extra commas,
// a missing final brace, NUL padding, text after the object). A key given twice keeps its
// first value. An entry with a bad key or value is lost and the reading goes on after it.
PrefsSalvage salvage_prefs(const std::string& text);

// Store backed by a JSON file in the format above.
//
// One writer per file: the writer holds an advisory lock (flock) on the save file itself,
// symlinks resolved, for its whole life, and one on "<file>.lock" beside it where that can be
// used, which guards the path while no save file is there. Each commit locks the new file before
// renaming it into place, so the file at the path is always the locked one, and a store that locks
// a file checks that it is still the one at the path. A store that cannot take the lock for any
// reason (another copy holds it, the file cannot be locked) reads the file, says so in one
// warning and one notice, and keeps its own changes in memory only; it never writes the file.
// Removing or replacing either file does not let a second writer in: a writer whose file is
// gone from the path takes the lock of what is there now at its next commit, or turns
// read-only when another copy holds that; the first save creates the file without replacing
// one that appeared meanwhile. A store that turns read-only lets go of both locks. The lock goes
// with the process, so a killed game never blocks the next one.
//
// A path that exists and is not a regular file (a directory, FIFO, device, socket) is
// refused with one warning: the store starts empty, works in memory and never reads,
// renames or replaces it. A symlink is followed: the file written is its target (created
// when missing), and the link stays. A rewritten file keeps the old file's mode, also when
// the old one was set aside.
class FilePrefs : public Prefs {
 public:
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // What to do with a file at the path that is not a preference file at all (see
  // PrefsSalvage::is_prefs; also one larger than kMaxFileBytes).
  enum class Foreign {
    kSetAside,  // as a damaged save, with nothing kept (the game's own save location)
    kRefuse,    // leave it untouched, keep changes in memory, no warning: see refused()
  };

  // Loads `path` if it exists.
  //   - A file that exists but cannot be opened or read is left untouched; the store starts
  //     empty, keeps its changes in memory only, warns once and leaves a notice.
  //   - A damaged file keeps every entry salvage_prefs() can read; the original is renamed
  //     aside to "<file>.corrupt-<N>" (N = first free integer from 1), one line through `warn`
  //     says what was kept and what was lost, a notice tells the player, and the store starts
  //     dirty, so the next commit() puts a valid file back. A store without the lock keeps
  //     what it salvaged in memory and leaves the file where it is.
  //   - A file that is not a preference file at all is handled as `foreign` says.
  // A null `warn` writes to stderr.
  explicit FilePrefs(std::string path,
                     std::function<void(const std::string&)> warn = write_warning_to_stderr,
                     Foreign foreign = Foreign::kSetAside);
  // Commits, then releases the lock.
  ~FilePrefs() override;

  FilePrefs(const FilePrefs&) = delete;
  FilePrefs& operator=(const FilePrefs&) = delete;

  // Setting a key to the value it already holds, or deleting a missing key,
  // does not make the store dirty.
  void set_int(const std::string& key, int32_t value) override;
  int32_t get_int(const std::string& key) const override;
  int32_t get_int(const std::string& key, int32_t fallback) const override;
  bool has_key(const std::string& key) const override;
  void delete_key(const std::string& key) override;
  std::vector<std::pair<std::string, int32_t>> entries() const override;

  // When dirty and saving: checks the lock (above), writes the whole map to a temporary
  // file unique to the process ("<file>.tmp-<pid>", the file's mode), flushes it to disk,
  // locks it, renames it over the file and syncs the directory, creating missing parent
  // directories. A crash at any point leaves either the previous or the new file. Failures
  // never throw: each distinct error is reported once through `warn` (reports reset after a
  // successful commit) and the store stays dirty, so a later commit retries. When clean
  // or not saving, returns without any system call.
  void commit() override;

  // True when there are changes not yet written successfully.
  bool dirty() const { return dirty_; }
  // False when changes stay in memory: the lock is another's or cannot be taken, the file
  // cannot be read, the path is not a regular file, or the file was refused.
  bool saves() const { return saves_; }
  // With Foreign::kRefuse: why the file at the path is not a preference file, empty when it
  // was not refused.
  const std::string& refused() const { return refused_; }
  const std::string& path() const { return path_; }
  // The file read and written: path() with symlinks resolved.
  const std::string& file() const { return file_; }

 private:
  enum class Lock { kHeld, kMissing, kBusy, kFailed };
  // Takes both locks: the save's (lock_save) and the guard (take_guard); kBusy when either is
  // another's.
  Lock try_lock();
  // Locks the file at file_ (verified to be the one at the path); kFailed leaves the errno
  // value in lock_error_ and whether the open (not the lock) failed in lock_open_failed_.
  Lock lock_save();
  // Locks "<file>.lock", which stands for the save while no file is at the path; false only
  // when another store holds it. One that cannot be opened or locked is passed over.
  bool take_guard();
  void release_locks();
  // Turns read-only and lets go of the locks, removing the guard file when this store made it.
  void leave_untouched();
  // Before a write: true when this store may write file_ (holding its lock, or none is held
  // because the file is missing); otherwise turns read-only with one warning.
  bool check_lock();
  void stop_saving(const std::string& warning, const char* notice);
  void load(Foreign foreign);
  void set_aside(const std::string& why, const PrefsSalvage& salvage);
  void remove_stale_temp_files();
  void report(const std::string& message);

  std::string path_;
  std::string file_;
  std::function<void(const std::string&)> warn_;
  std::map<std::string, int32_t> values_;
  std::vector<std::string> reported_;  // distinct write errors already reported
  int lock_fd_ = -1;                   // open on the locked save file
  int guard_fd_ = -1;                  // open on the locked "<file>.lock"
  int lock_error_ = 0;
  bool lock_open_failed_ = false;
  std::vector<std::string> unsaved_keys_;  // keys not UTF-8, already warned about
  std::string refused_;
  int mode_ = -1;            // permission bits of the file as loaded (kept when it is set aside)
  bool guard_made_ = false;  // "<file>.lock" was created by this store
  bool dirty_ = false;
  bool saves_ = true;
};

// $XDG_DATA_HOME/tapflight/prefs.json when XDG_DATA_HOME is an absolute path,
// otherwise $HOME/.local/share/tapflight/prefs.json (home taken from the user
// database when HOME is unset or empty; "./.local/share/..." as a last resort).
std::string default_prefs_path();

}  // namespace tf
