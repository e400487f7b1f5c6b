// Runner scripts: parsed as `sim --script-json` parses them.
#include <string>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<tf::app::Step> steps;
  tf::app::parse_script("fuzz.json", std::string(reinterpret_cast<const char*>(data), size), steps);
  return 0;
}
