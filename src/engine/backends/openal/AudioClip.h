// Decoded sound clips: WAV (PCM, 8 or 16 bits, mono or stereo) and Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf::audio {

struct PcmClip {
  int channels = 0;           // 1 or 2
  int sample_rate = 0;        // frames per second
  int bits = 16;              // 8 (unsigned) or 16 (signed, little endian)
  std::vector<uint8_t> data;  // interleaved frames
  std::size_t frames() const {
    std::size_t fb = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    return fb ? data.size() / fb : 0;
  }
};

// Reads a RIFF/WAVE file held in memory. Returns an error text, empty on success. A data
// chunk longer than the file (a stream cut short) keeps the whole frames that are there.
std::string decode_wav(const std::vector<uint8_t>& bytes, PcmClip& out);
// Decodes an Ogg Vorbis file held in memory into 16-bit frames.
std::string decode_ogg(const std::vector<uint8_t>& bytes, PcmClip& out);
// Reads a file and decodes it by its contents ("RIFF" or "OggS").
std::string load_clip(const std::string& path, PcmClip& out);

}  // namespace tf::audio
