#include "engine/web/WebLinkOpener.h"

#include <emscripten/emscripten.h>

// A new tab without a reference back to this page (noopener also drops the referrer's window).
// clang-format off
EM_JS(int, tf_web_window_open, (const char* url), {
  try {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  } catch (e) {
    console.warn('tapflight: cannot open a link: ' + e);
    return 0;
  }
});
// clang-format on

namespace tf {

bool WebLinkOpener::open(const std::string& url) { return tf_web_window_open(url.c_str()) != 0; }

}  // namespace tf
