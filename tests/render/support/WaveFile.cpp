/*
 * Writes a 44-byte header, then each sample scaled to a signed 16-bit integer.
 */
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tf::test {

void write_wav(const std::string& path, const std::vector<float>& s, int rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const auto bytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  // Two channels of 2 bytes make 4 per frame, so 48000 Hz gives 192000 bytes a second.
  u32(16), u16(1), u16(2), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 4),
      u16(4), u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float x : s) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767))));
  std::fclose(f);
}

}  // namespace tf::test
