#pragma once

// Persistent integer preferences (settings, unlocks, best scores).
//
// Keys are arbitrary byte strings (any characters, including NUL and non-ASCII);
// values are int32. Reads are answered from memory; FilePrefs writes changes to
// disk only in commit(), which the engine calls at the end of every frame and at
// exit, so commit() is free when nothing changed.

#include <cstdint>
#include <functional>
#include <map>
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

// The text form of a store (FilePrefs' file format below) and its strict reader, shared by
// every backend that keeps the store as text. decode_prefs returns false with `error` ("line
// N: what") when `text` is not a valid store.
std::string encode_prefs(const std::map<std::string, int32_t>& values);
bool decode_prefs(const std::string& text, std::map<std::string, int32_t>& out, std::string& error);

// Writes `line` (no trailing newline expected) to stderr, prefixed "tapflight: warning: ".
void write_warning_to_stderr(const std::string& line);

// Store backed by a JSON file: one object mapping key -> integer, keys sorted,
// one entry per line:
//   {
//     "AssembleL": 2,
//     "SoundActive": 1
//   }
// The reader is strict: anything but an object of unique string keys with int32
// integer values (JSON whitespace allowed anywhere between tokens) is corrupt, as
// are empty files and files over 16 MiB.
class FilePrefs : public Prefs {
 public:
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  // Loads `path` if it exists. A corrupt or unreadable file is renamed aside to
  // "<path>.corrupt-<N>" (N = first free integer from 1), one line is written
  // through `warn`, and the store starts empty and dirty, so the next commit()
  // puts a valid file back at `path`. A null `warn` writes to stderr.
  explicit FilePrefs(std::string path,
                     std::function<void(const std::string&)> warn = write_warning_to_stderr);
  // Commits.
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

  // When dirty: writes the whole map to "<path>.tmp", flushes it to disk, renames
  // it over `path` and syncs the directory, creating missing parent directories.
  // A crash at any point leaves either the previous or the new file at `path`.
  // Failures never throw: each distinct error is reported once through `warn`
  // (reports reset after a successful commit) and the store stays dirty, so a
  // later commit retries. When clean, returns without any system call.
  void commit() override;

  // True when there are changes not yet written successfully.
  bool dirty() const { return dirty_; }
  const std::string& path() const { return path_; }

 private:
  void load();
  void report(const std::string& message);

  std::string path_;
  std::function<void(const std::string&)> warn_;
  std::map<std::string, int32_t> values_;
  std::vector<std::string> reported_;  // distinct write errors already reported
  bool dirty_ = false;
};

// $XDG_DATA_HOME/tapflight/prefs.json when XDG_DATA_HOME is an absolute path,
// otherwise $HOME/.local/share/tapflight/prefs.json (home taken from the user
// database when HOME is unset or empty; "./.local/share/..." as a last resort).
std::string default_prefs_path();

}  // namespace tf
