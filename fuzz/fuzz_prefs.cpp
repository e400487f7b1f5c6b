// The preference file: decoded, and a decoded store written and read back unchanged.
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::map<std::string, int32_t> values;
  if (!tf::decode_prefs(std::string(reinterpret_cast<const char*>(data), size), values).empty())
    return 0;
  std::map<std::string, int32_t> again;
  if (!tf::decode_prefs(tf::encode_prefs(values), again).empty() || again != values) std::abort();
  return 0;
}
