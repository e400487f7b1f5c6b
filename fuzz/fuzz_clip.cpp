// Animation clip files: read as the clip codec reads them when a field names one.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Clips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static tf::fuzz::ScratchFile file(std::filesystem::temp_directory_path().string(), "clip");
  tf::AnimClip clip;
  tf::load_anim_clip(file.write(data, size), "fuzz", clip);
  return 0;
}
