/*
 * Accepts a link only if it is http or https, has a host, fits the length limit and is printable
 * ASCII without spaces, quotes or the listed shell characters.
 */
#include "engine/platform/Services.h"

#include <cstring>

namespace tf {

bool is_openable_link(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  std::size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (scheme == 0 || url.size() <= scheme || url.size() > kMaxLinkLength) return false;
  if (std::strchr("/?#", url[scheme])) return false;  // no host
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f || std::strchr("\"'`\\;|$<>", c)) return false;
  return true;
}

}  // namespace tf
