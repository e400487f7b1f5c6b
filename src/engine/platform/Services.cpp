#include "engine/platform/Services.h"

namespace tf {

bool is_openable_link(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  std::size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (scheme == 0 || url.size() <= scheme || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  return true;
}

}  // namespace tf
