#include "engine/content/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tf {

std::string too_large_text(std::size_t max_bytes) {
  return "file larger than " + std::to_string(max_bytes >> 20) + " MiB";
}

Result<std::string> read_file(const std::string& path, std::size_t max_bytes) {
  using R = Result<std::string>;
  auto too_large = [max_bytes] { return R::fail(too_large_text(max_bytes)); };
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > max_bytes) return too_large();
  std::ifstream in(path, std::ios::binary);
  if (!in) return R::fail("cannot read the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string out = ss.str();
  if (out.size() > max_bytes) return too_large();
  return out;
}

}  // namespace tf
