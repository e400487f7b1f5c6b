/*
 * Keeps preferences in memory and writes them out as one encoded text through a callback. The
 * constructor decodes the saved text, a real change marks the store dirty, and commit() encodes
 * all entries and calls the writer only while dirty. A failed write leaves the store dirty, so the
 * next commit tries again.
 */
#include "engine/platform/RecordPrefs.h"

#include <algorithm>
#include <map>

namespace tf {

RecordPrefs::RecordPrefs(const std::optional<std::string>& saved, Write write,
                         std::function<void(const std::string&)> set_aside,
                         std::function<void(const std::string&)> warn)
    : write_(std::move(write)), warn_(warn ? std::move(warn) : write_warning_to_stderr) {
  if (!saved) return;
  std::map<std::string, int32_t> values;
  std::string why = saved->size() > FilePrefs::kMaxFileBytes
                        ? "larger than " + std::to_string(FilePrefs::kMaxFileBytes) + " bytes"
                        : decode_prefs(*saved, values);
  if (why.empty()) {
    // The base setter is used directly, so loading does not mark the store dirty.
    for (const auto& [key, value] : values) MemoryPrefs::set_int(key, value);
    return;
  }
  if (set_aside) set_aside(*saved);
  warn_("saved preferences are corrupt (" + why +
        "); kept a copy aside and starting with empty preferences");
  // Dirty from the start, so the next commit replaces the corrupt text even if nothing is set.
  dirty_ = true;
}

void RecordPrefs::set_int(const std::string& key, int32_t value) {
  if (has_key(key) && get_int(key) == value) return;
  MemoryPrefs::set_int(key, value);
  dirty_ = true;
}

void RecordPrefs::delete_key(const std::string& key) {
  if (!has_key(key)) return;
  MemoryPrefs::delete_key(key);
  dirty_ = true;
}

void RecordPrefs::commit() {
  if (!dirty_) return;
  std::map<std::string, int32_t> values;
  for (auto& [key, value] : entries()) values.emplace(std::move(key), value);
  std::vector<std::string> skipped;
  std::string text = encode_prefs(values, &skipped);
  for (const std::string& key : skipped) {
    // Encoding reports the same key on each commit; this list limits the warning to one per key.
    if (std::find(unsaved_keys_.begin(), unsaved_keys_.end(), key) != unsaved_keys_.end()) continue;
    unsaved_keys_.push_back(key);
    warn_("a preference key is not UTF-8 text; it is kept in memory only");
  }
  if (write_ && write_(text)) {
    dirty_ = false;
    failing_ = false;
    return;
  }
  // Only the first failure in a row warns; a successful write clears the flag.
  if (!failing_) warn_("cannot save the preferences; retrying");
  failing_ = true;
}

}  // namespace tf
