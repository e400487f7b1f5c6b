// The preference file: decoded, and a decoded store written and read back unchanged. The
// salvaging reader never fails on any text; what it keeps is a store that writes and reads back
// unchanged, and on a file that decodes as a whole it keeps exactly that and loses nothing.
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tf::PrefsSalvage salvage = tf::salvage_prefs(text);
  std::map<std::string, int32_t> again;
  if (!tf::decode_prefs(tf::encode_prefs(salvage.kept), again).empty() || again != salvage.kept)
    std::abort();
  if (salvage.lost.size() > tf::PrefsSalvage::kMaxLost) std::abort();

  std::map<std::string, int32_t> values;
  if (!tf::decode_prefs(text, values).empty()) return 0;
  if (!salvage.is_prefs || salvage.kept != values || !salvage.lost.empty()) std::abort();
  if (!tf::decode_prefs(tf::encode_prefs(values), again).empty() || again != values) std::abort();
  return 0;
}
