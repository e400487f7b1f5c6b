/*
 * Makes control bytes visible: a newline (0x0A) becomes <U+000A>, while other ASCII and bytes from
 * 0x80 up pass through unchanged.
 */
#include "engine/core/PrintableText.h"

namespace tf {

std::string printable_text(const std::string& t) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string o;
  o.reserve(t.size());
  for (char c : t) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      o += "<U+00";
      o += kHex[u >> 4];
      o += kHex[u & 15];
      o += '>';
    } else {
      o += c;
    }
  }
  return o;
}

}  // namespace tf
