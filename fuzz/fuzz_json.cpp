// JSON text: parse_json_text must give nlohmann's verdict and nlohmann's tree, whichever reader
// it took the text with.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using json = nlohmann::json;
  std::string text(reinterpret_cast<const char*>(data), size);
  tf::Result<json> got = tf::parse_json_text("fuzz.json", text);
  json want = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (want.is_discarded()) {
    if (got) std::abort();  // accepted what nlohmann refuses
  } else if (got) {
    // dump() tells floats from integers and keeps every key and element in order.
    if (got.value() != want || got.value().dump() != want.dump()) std::abort();
  } else if (got.error().find("nested more than") == std::string::npos) {
    std::abort();  // refused valid JSON within the depth limit
  }
  return 0;
}
