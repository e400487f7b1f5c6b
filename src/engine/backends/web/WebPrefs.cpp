#include "engine/web/WebPrefs.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>

#include "engine/platform/RecordPrefs.h"

// The record the page read before the game started (web/prefs.js), or null when there was none;
// malloc'd UTF-8 for the caller to free.
// clang-format off
EM_JS(char*, tf_web_saved_prefs, (), {
  var t = TfPrefs.saved;
  if (t === null || t === undefined) return 0;
  var n = lengthBytesUTF8(t) + 1;
  var p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// clang-format on

// Queues the record for IndexedDB (one transaction per write, in order, the latest wins).
// clang-format off
EM_JS(int, tf_web_store_prefs, (const char* text), { return TfPrefs.store(UTF8ToString(text)) ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, tf_web_set_prefs_aside, (const char* text), { TfPrefs.setAside(UTF8ToString(text)); });
// clang-format on

// clang-format off
EM_JS(void, tf_web_warn, (const char* text), { console.warn('tapflight: warning: ' + UTF8ToString(text)); });
// clang-format on

namespace tf {

std::unique_ptr<Prefs> make_web_prefs() {
  std::optional<std::string> saved;
  if (char* t = tf_web_saved_prefs()) {
    saved = std::string(t);
    std::free(t);
  }
  return std::make_unique<RecordPrefs>(
      saved, [](const std::string& text) { return tf_web_store_prefs(text.c_str()) != 0; },
      [](const std::string& text) { tf_web_set_prefs_aside(text.c_str()); },
      [](const std::string& line) { tf_web_warn(line.c_str()); });
}

}  // namespace tf
