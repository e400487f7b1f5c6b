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

 protected:
  void notify(const std::string& key, std::optional<int32_t> value) const {
    if (listener_) listener_(key, value);
  }

 private:
  Listener listener_;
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

// Store backed by a JSON file in the format above.
//
// One writer per file: the store holds an advisory lock (flock on "<file>.lock" beside
// the file, symlinks resolved) for its whole life. A second store on the same file (a
// second copy of the game) reads the file, says so in one warning and keeps its own
// changes in memory only; it never writes the file. The lock goes with the process, so a
// killed game never blocks the next one.
//
// A path that exists and is not a regular file (a directory, FIFO, device, socket) is
// refused with one warning: the store starts empty, works in memory and never reads,
// renames or replaces it. A symlink is followed: the file written is its target (created
// when missing), and the link stays. A rewritten file keeps the old file's mode.
class FilePrefs : public Prefs {
 public:
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // Loads `path` if it exists. A corrupt or unreadable file is renamed aside to
  // "<file>.corrupt-<N>" (N = first free integer from 1), one line is written
  // through `warn`, and the store starts empty and dirty, so the next commit()
  // puts a valid file back. A store without the lock leaves a corrupt file where it
  // is. A null `warn` writes to stderr.
  explicit FilePrefs(std::string path,
                     std::function<void(const std::string&)> warn = write_warning_to_stderr);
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

  // When dirty and saving: writes the whole map to a temporary file unique to the
  // process ("<file>.tmp-<pid>", the file's mode), flushes it to disk, renames it
  // over the file and syncs the directory, creating missing parent directories. A
  // crash at any point leaves either the previous or the new file. Failures never
  // throw: each distinct error is reported once through `warn` (reports reset after a
  // successful commit) and the store stays dirty, so a later commit retries. When clean
  // or not saving, returns without any system call.
  void commit() override;

  // True when there are changes not yet written successfully.
  bool dirty() const { return dirty_; }
  // False when changes stay in memory: another process holds the lock, or the path
  // is not a regular file.
  bool saves() const { return saves_; }
  const std::string& path() const { return path_; }
  // The file read and written: path() with symlinks resolved.
  const std::string& file() const { return file_; }

 private:
  enum class Lock { kHeld, kBusy, kFailed };
  Lock try_lock();
  void load();
  void set_aside(const std::string& why);
  void remove_stale_temp_files();
  void report(const std::string& message);

  std::string path_;
  std::string file_;
  std::function<void(const std::string&)> warn_;
  std::map<std::string, int32_t> values_;
  std::vector<std::string> reported_;  // distinct write errors already reported
  int lock_fd_ = -1;
  std::vector<std::string> unsaved_keys_;  // keys not UTF-8, already warned about
  bool dirty_ = false;
  bool saves_ = true;
};

// $XDG_DATA_HOME/tapflight/prefs.json when XDG_DATA_HOME is an absolute path,
// otherwise $HOME/.local/share/tapflight/prefs.json (home taken from the user
// database when HOME is unset or empty; "./.local/share/..." as a last resort).
std::string default_prefs_path();

}  // namespace tf
