// A preference store kept as one text record (the preference file's text, see encode_prefs)
// by a backend that writes records whole, such as the browser's IndexedDB, where one put is
// one transaction: the record holds the old or the new store, never a part of one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PrefStore.h"

namespace tf {

class RecordPrefs : public MemoryPrefs {
 public:
  // Writes the whole record; false when the write failed (the store stays dirty).
  using Write = std::function<bool(const std::string& text)>;

  // `saved` is the record read at start-up (nullopt when there is none). A record that is not
  // a valid store (decode_prefs) or is larger than FilePrefs::kMaxFileBytes is handed to
  // `set_aside` (kept for inspection), one line goes to `warn`, and the store starts empty and
  // dirty, so the next commit() puts a valid record back. A null `warn` writes to stderr.
  RecordPrefs(const std::optional<std::string>& saved, Write write,
              std::function<void(const std::string&)> set_aside = {},
              std::function<void(const std::string&)> warn = write_warning_to_stderr);

  // Setting a key to the value it holds, or deleting a missing key, leaves the store clean.
  void set_int(const std::string& key, int32_t value) override;
  void delete_key(const std::string& key) override;

  // When dirty: hands the encoded store to `write`. Keys that are not UTF-8 text are left
  // out (each said once through `warn`; they live in memory only). A failed write is said once
  // (until a write succeeds again) and retried on the next commit. When clean: nothing.
  void commit() override;
  bool dirty() const { return dirty_; }

 private:
  Write write_;
  std::function<void(const std::string&)> warn_;
  std::vector<std::string> unsaved_keys_;  // keys already said to be memory-only
  bool dirty_ = false;
  bool failing_ = false;  // the last write failed and was said
};

}  // namespace tf
