/*
 * Generates and shapes mono audio at kRate and encodes it as 16-bit WAV. Oscillators, filters, the
 * delay and the reverb work one sample per call: each call returns a value and moves the object's
 * own state on, so an object should serve one signal and be called in sample order. The envelope
 * functions keep no state and take the time in seconds. The buffer helpers change whole clips in
 * place, and write_wav clamps whatever still exceeds full scale.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Rng::Rng(uint64_t seed) {
  // splitmix64 scrambles the seed so that small seeds give unrelated streams; never 0.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // The xorshift steps in next() map zero to zero, so a zero state would repeat forever; setting
  // the low bit rules it out.
  s_ = (z ^ (z >> 31)) | 1;
}

uint64_t Rng::next() {
  s_ ^= s_ >> 12;
  s_ ^= s_ << 25;
  s_ ^= s_ >> 27;
  // The multiplication scrambles the result only; the stored state stays the plain xorshift value.
  return s_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result can
// never round up to 1.
double Rng::uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

size_t samples(double seconds) {
  // Rounds to the nearest sample, so 0.5 s gives 22050; negative times give 0.
  return static_cast<size_t>(std::max(0.0, std::floor(seconds * kRate + 0.5)));
}

Buf silence(double seconds) { return Buf(samples(seconds), 0.0f); }

void mix_into(Buf& dst, const Buf& src, double at, float gain) {
  size_t off = samples(at);
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

// ---- oscillators ----------------------------------------------------------------------------

void Osc::advance(double hz) {
  phase_ += hz / kRate;
  // Subtracting the floor also wraps steps longer than a cycle and negative ones: -0.25 becomes
  // 0.75.
  phase_ -= std::floor(phase_);
}

float Osc::sine(double hz) {
  float v = static_cast<float>(std::sin(2.0 * kPi * phase_));
  advance(hz);
  return v;
}

float Osc::saw(double hz) {
  double dt = std::min(hz / kRate, 0.5);
  // The ramp falls from 1 to -1 at the wrap. Subtracting the correction puts phase 0 at the
  // midpoint, -1 - (-1) = 0.
  double v = 2.0 * phase_ - 1.0 - poly_blep(phase_, dt);
  advance(hz);
  return static_cast<float>(v);
}

float Osc::pulse(double hz, double width) {
  double dt = std::min(hz / kRate, 0.5);
  // With width 0.25 the levels are 1.5 and -0.5, so narrow pulses go beyond 1.
  double v = (phase_ < width ? 1.0 : -1.0) - (2.0 * width - 1.0);  // zero mean
  v += poly_blep(phase_, dt);
  // Phase measured from the falling edge, so the same correction applies there with the opposite
  // sign.
  double t2 = phase_ + 1.0 - width;
  t2 -= std::floor(t2);
  v -= poly_blep(t2, dt);
  advance(hz);
  return static_cast<float>(v);
}

float Osc::tri(double hz) {
  double v = 4.0 * std::fabs(phase_ - 0.5) - 1.0;
  advance(hz);
  return static_cast<float>(v);
}

// ---- filters --------------------------------------------------------------------------------

Svf::Out Svf::tick(float x, double hz, double q) {
  // The upper limit keeps tan() well away from its pole at half the sample rate.
  hz = std::clamp(hz, 10.0, kRate * 0.45);
  double g = std::tan(kPi * hz / kRate);
  double k = 1.0 / std::max(q, 0.05);
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = x - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // Both integrator states must be updated after v1 and v2, which depend on the old values.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

float OnePole::lp(float x, double hz) {
  // Fraction of the distance to x covered per sample; 0 Hz gives 0 and holds the output. hp() also
  // goes through here, so each call to either one advances z_.
  double a = 1.0 - std::exp(-2.0 * kPi * std::min(hz, kRate * 0.49) / kRate);
  z_ += a * (x - z_);
  return static_cast<float>(z_);
}

Delay::Delay(double seconds, float feedback, double damp_hz)
    : buf_(std::max<size_t>(1, samples(seconds)), 0.0f), fb_(feedback), damp_hz_(damp_hz) {}

float Delay::tick(float x) {
  float y = buf_[i_];
  // The old value is read before its slot is overwritten, which makes the delay equal to the
  // buffer length. Only the fed-back part is damped, so the first echo comes out unfiltered.
  buf_[i_] = x + damp_.lp(y, damp_hz_) * fb_;
  i_ = (i_ + 1) % buf_.size();
  return y;
}

// Room 0..1 maps to a feedback of 0.7..0.98, below 1 so that the tail dies away.
Reverb::Reverb(float room, float damp) : fb_(0.7f + 0.28f * room), damp_(0.4f * damp) {
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllpasses[] = {556, 441, 341, 225};
  for (int n : kCombs) combs_.push_back({std::vector<float>(static_cast<size_t>(n), 0.0f)});
  for (int n : kAllpasses) allpasses_.push_back({std::vector<float>(static_cast<size_t>(n), 0.0f)});
}

float Reverb::tick(float x) {
  float in = x * 0.015f;
  float out = 0;
  for (Comb& c : combs_) {
    float y = c.buf[c.i];
    // The lowpass sits inside the loop, so highs lose more on each pass; its weights sum to 1,
    // leaving fb_ to set the decay of the lows.
    c.store = y * (1 - damp_) + c.store * damp_;
    c.buf[c.i] = in + c.store * fb_;
    c.i = (c.i + 1) % c.buf.size();
    out += y;
  }
  // The combs ran in parallel and were summed; the allpasses run in series, each feeding the next.
  for (Allpass& a : allpasses_) {
    float b = a.buf[a.i];
    a.buf[a.i] = out + b * 0.5f;
    a.i = (a.i + 1) % a.buf.size();
    out = b - out;
  }
  return out;
}

// ---- envelopes and buffers ------------------------------------------------------------------

float env_ad(double t, double attack, double decay) {
  if (t < 0) return 0;
  // With attack 0 this branch is skipped, so the envelope starts at 1 without a division by zero.
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

float env_adsr(double t, double attack, double decay, double sustain, double gate, double release) {
  auto level = [&](double u) {
    if (u < attack) return u / attack;
    return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < gate) return static_cast<float>(level(t));
  double r = (t - gate) / release;
  if (r >= 1) return 0;
  // Release starts from the level reached at the gate, so a gate inside the attack causes no jump:
  // attack 0.1 and gate 0.05 release from 0.5.
  return static_cast<float>(level(gate) * (1.0 - r));
}

void fade_edges(Buf& b, double in_seconds, double out_seconds) {
  size_t ni = std::min(samples(in_seconds), b.size());
  size_t no = std::min(samples(out_seconds), b.size());
  // A four-sample ramp is 0, 0.25, 0.5, 0.75. Where the two ramps overlap in a short clip, their
  // gains multiply.
  for (size_t i = 0; i < ni; ++i) b[i] *= static_cast<float>(i) / ni;
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / no;
}

float peak(const Buf& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}

void normalize(Buf& b, float target_peak) {
  float p = peak(b);
  // Silent and empty buffers stay as they are, since there is no peak to divide by.
  if (p <= 0) return;
  float k = target_peak / p;
  for (float& v : b) v *= k;
}

void soft_clip(Buf& b, float drive) {
  float norm = std::tanh(drive);
  for (float& v : b) v = std::tanh(drive * v) / norm;
}

bool write_wav(const std::string& path, const Buf& b, int rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<unsigned char> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  const uint32_t data_bytes = static_cast<uint32_t>(b.size() * 2);
  tag("RIFF");
  // The 36 bytes are "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8).
  u32(36 + data_bytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data_bytes);
  for (float v : b) {
    // Scaling by 32767 keeps both sides symmetric: 1 becomes 32767 and -1 becomes -32767.
    int s = static_cast<int>(std::floor(std::clamp(v, -1.0f, 1.0f) * 32767.0f + 0.5f));
    u16(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))));
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing comes first so that the file is closed even after a short write; it can also fail
  // itself when buffered bytes are flushed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace tf::assetgen
