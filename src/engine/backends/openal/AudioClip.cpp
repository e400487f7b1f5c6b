/*
 * Turns WAV and Ogg Vorbis files into PcmClip frames that the mixer and the sound device can use
 * directly. load_clip reads the file and picks a decoder by the first four bytes; both decoders
 * return an error text, empty on success, and load_clip puts the path in front of it. Each decoder
 * resets the clip first, so samples of an earlier load never survive a failure.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include "engine/content/Files.h"
#include "stb_vorbis.h"

namespace tf::audio {

namespace {
// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters: 44 AC
// 00 00 (hex) gives 44100.
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

std::string decode_wav(const std::vector<uint8_t>& b, PcmClip& out) {
  out = PcmClip{};
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return "not a RIFF/WAVE file";
  std::size_t pos = 12;
  bool have_fmt = false;
  int channels = 0, rate = 0, bits = 0, block = 0;
  // A whole 8-byte chunk header must remain, which also keeps `avail` below from wrapping under
  // zero.
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    uint32_t size = u32(h + 4);
    std::size_t body = pos + 8;
    std::size_t avail = b.size() - body;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // `size` is what the chunk claims and `avail` what the file holds; both must cover the 16
      // bytes read below.
      if (size < 16 || avail < 16) return "fmt chunk too short";
      const uint8_t* f = b.data() + body;
      uint16_t tag = u16(f);
      channels = u16(f + 2);
      rate = static_cast<int>(u32(f + 4));
      block = u16(f + 12);
      bits = u16(f + 14);
      if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the sub-format GUID starts with the tag
        if (size < 40 || avail < 40) return "extensible fmt chunk too short";
        tag = u16(f + 24);
      }
      if (tag != 1) return "unsupported encoding " + std::to_string(tag) + " (PCM only)";
      if (bits != 8 && bits != 16)
        return "unsupported sample size " + std::to_string(bits) + " bits";
      if (channels != 1 && channels != 2)
        return "unsupported channel count " + std::to_string(channels);
      // Also catches a rate too large for an int, which the cast has turned negative.
      if (rate <= 0) return "bad sample rate";
      // 16-bit stereo must give 2 * 16 / 8 = 4. The match also proves `block` is not zero before
      // the data chunk divides by it.
      if (block != channels * bits / 8) return "bad block alignment";
      have_fmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!have_fmt) return "data chunk before the fmt chunk";
      std::size_t n = std::min<std::size_t>(size, avail);
      // Drops a partial last frame: 1003 bytes with a block of 4 keep 1000.
      n -= n % static_cast<std::size_t>(block);
      out.channels = channels;
      out.sample_rate = rate;
      out.bits = bits;
      out.data.assign(b.begin() + static_cast<std::ptrdiff_t>(body),
                      b.begin() + static_cast<std::ptrdiff_t>(body + n));
      if (out.data.empty()) return "no samples";
      return {};
    }
    // Chunks are padded to an even size.
    std::size_t next = body + static_cast<std::size_t>(size) + (size & 1u);
    // An odd size of 5 advances by 8 + 5 + 1 = 14. Where size_t has 32 bits a huge size can wrap
    // round, and without this test the loop might never end.
    if (next <= pos) break;
    pos = next;
  }
  return have_fmt ? "no data chunk" : "no fmt chunk";
}

std::string decode_ogg(const std::vector<uint8_t>& b, PcmClip& out) {
  out = PcmClip{};
  int channels = 0, rate = 0;
  short* samples = nullptr;
  int frames =
      stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &samples);
  if (frames <= 0 || !samples) {
    // The decoder allocates the samples with malloc and leaves them to the caller, so each way out
    // frees them; a null pointer is fine here.
    std::free(samples);
    return "not a readable Ogg Vorbis file";
  }
  if (channels != 1 && channels != 2) {
    std::free(samples);
    return "unsupported channel count " + std::to_string(channels);
  }
  out.channels = channels;
  out.sample_rate = rate;
  out.bits = 16;
  // `frames` counts samples per channel, so stereo doubles it, and each sample takes 2 bytes.
  std::size_t bytes = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * 2;
  out.data.resize(bytes);
  std::memcpy(out.data.data(), samples, bytes);
  std::free(samples);
  return {};
}

std::string load_clip(const std::string& path, PcmClip& out) {
  Result<std::string> data = read_file(path, kNoSizeLimit);
  if (!data) return path + ": cannot read";
  std::vector<uint8_t> bytes(data.value().begin(), data.value().end());
  std::string err;
  // The file's extension plays no part. Whatever does not start with "OggS" goes to the WAV
  // decoder, which then names the problem.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    err = decode_ogg(bytes, out);
  else
    err = decode_wav(bytes, out);
  return err.empty() ? err : path + ": " + err;
}

}  // namespace tf::audio
