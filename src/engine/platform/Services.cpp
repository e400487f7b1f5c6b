/*
 * Checks web links and page links, and turns links and file paths into addresses made only of URL
 * characters. link_address refuses a wrong scheme or a malformed authority outright, but mends the
 * path, query and fragment by escaping what does not belong there. is_page_link judges relative
 * links and mends nothing, and page_path cuts such a link down to its path. The small character
 * tests at the top carry the rules, and no state is kept between calls.
 */
#include "engine/platform/Services.h"

#include <cctype>
#include <cstring>

namespace tf {

namespace {

bool is_unreserved(unsigned char c) { return std::isalnum(c) || std::strchr("-._~", c); }
// strchr also finds the terminating zero of its string, so a zero byte has to be ruled out first.
bool is_sub_delim(unsigned char c) { return c && std::strchr("!$&'()*+,;=", c); }
// A character of a path segment (RFC 3986 pchar, escapes apart).
bool is_pchar(unsigned char c) {
  return is_unreserved(c) || is_sub_delim(c) || c == ':' || c == '@';
}
bool is_hex(unsigned char c) { return std::isxdigit(c) != 0; }

// The high four bits give the first digit: a space, 0x20, becomes "%20".
void put_escape(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[c >> 4];
  out += digits[c & 15];
}

// An escape "%XY" starts at `at`.
bool escape_at(const std::string& s, std::size_t at) {
  // Both digits must lie inside the string: "%4" has size 2, so 0 + 2 < 2 fails before s[at + 2]
  // is read.
  return at + 2 < s.size() && s[at] == '%' && is_hex(static_cast<unsigned char>(s[at + 1])) &&
         is_hex(static_cast<unsigned char>(s[at + 2]));
}

// The authority (user@host:port) is made only of the characters RFC 3986 allows there and has a
// host.
bool good_authority(const std::string& a) {
  // Splitting at the last "@" leaves any earlier one in the user part, where it is refused:
  // "a@b@host" gives the user "a@b".
  std::size_t at = a.rfind('@');
  std::string user = at == std::string::npos ? "" : a.substr(0, at);
  std::string hostport = at == std::string::npos ? a : a.substr(at + 1);
  for (std::size_t i = 0; i < user.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(user[i]);
    if (c == '%' ? !escape_at(user, i) : !(is_unreserved(c) || is_sub_delim(c) || c == ':'))
      return false;
  }
  std::string host = hostport, port;
  if (!hostport.empty() && hostport[0] == '[') {  // an IP literal
    std::size_t end = hostport.find(']');
    // "[]" has its bracket at 1 and is refused as empty.
    if (end == std::string::npos || end < 2) return false;
    for (std::size_t i = 1; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(hostport[i]);
      if (!(is_unreserved(c) || is_sub_delim(c) || c == ':')) return false;
    }
    host = hostport.substr(0, end + 1);
    std::string rest = hostport.substr(end + 1);
    if (!rest.empty() && rest[0] != ':') return false;
    port = rest.empty() ? "" : rest.substr(1);
  } else {
    // A second colon ends up in the port and fails the digit test: "host:80:90" gives the port
    // "80:90". An empty port passes.
    std::size_t colon = hostport.find(':');
    host = hostport.substr(0, colon);
    port = colon == std::string::npos ? "" : hostport.substr(colon + 1);
    for (std::size_t i = 0; i < host.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(host[i]);
      if (c == '%' ? !escape_at(host, i) : !(is_unreserved(c) || is_sub_delim(c))) return false;
    }
  }
  for (unsigned char c : port)
    if (!std::isdigit(c)) return false;
  return !host.empty();
}

}  // namespace

std::string link_address(const std::string& url) {
  if (url.size() > kMaxLinkLength) return {};
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return {};  // controls, spaces and anything past ASCII
  auto scheme_is = [&](const char* p) {
    std::size_t n = std::strlen(p);
    if (url.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  std::size_t start = scheme_is("https://") ? 8 : scheme_is("http://") ? 7 : 0;
  if (start == 0) return {};
  std::size_t end = url.find_first_of("/?#", start);
  if (end == std::string::npos) end = url.size();
  if (!good_authority(url.substr(start, end - start))) return {};

  std::string out = url.substr(0, end);
  // Path, then query (from "?"), then fragment (from the first "#").
  bool in_fragment = false;
  for (std::size_t i = end; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool keep;
    if (c == '%') {
      // A valid escape is kept, so escaping an address twice changes nothing; a stray "%" becomes
      // "%25".
      keep = escape_at(url, i);
    } else if (c == '#') {
      keep = !in_fragment;
      in_fragment = true;
    } else if (c == '?') {
      keep = true;  // starts the query, or stands in the query or the fragment
    } else {
      keep = is_pchar(c) || c == '/';
    }
    if (keep)
      out += static_cast<char>(c);
    else
      put_escape(out, c);
  }
  // Each escaped character grows from one to three, so a link that passed the first length test
  // can fail here.
  if (out.size() > kMaxLinkLength) return {};
  return out;
}

bool is_openable_link(const std::string& url) { return !link_address(url).empty(); }

bool is_page_link(const std::string& url) {
  if (url.empty() || url.size() > kMaxLinkLength) return false;
  std::size_t end = url.find_first_of("?#");
  std::string path = url.substr(0, end);
  // Segments: none empty, ".", ".."; no ":" in the first (it would read as a scheme).
  std::size_t at = 0;
  bool first = true;
  // The bound includes size() so that a trailing slash yields one last, empty segment: "a/" is
  // refused, as is an empty path.
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    std::string seg = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (seg.empty() || seg == "." || seg == "..") return false;
    // "%" is no pchar, so escapes are refused in the path, and "%2e%2e" cannot stand in for "..".
    for (unsigned char c : seg)
      if (!is_pchar(c) || (first && c == ':')) return false;
    first = false;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  if (end == std::string::npos) return true;
  bool in_fragment = false;
  for (std::size_t i = end; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == '#') {
      if (in_fragment) return false;
      in_fragment = true;
    } else if (c == '%') {
      if (!escape_at(url, i)) return false;
    } else if (!(is_pchar(c) || c == '/' || c == '?')) {
      return false;
    }
  }
  return true;
}

std::string page_path(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::string file_address(const std::string& absolute_path) {
  std::string out = "file://";
  for (unsigned char c : absolute_path) {
    if (is_unreserved(c) || c == '/')
      out += static_cast<char>(c);
    else
      put_escape(out, c);
  }
  return out;
}

}  // namespace tf
