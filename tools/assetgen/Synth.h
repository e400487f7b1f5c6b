// Sound synthesis: a seeded noise source, band-limited oscillators, envelopes, filters, a
// feedback delay, a small reverb, and 16-bit mono WAV output. Every buffer is mono float
// samples at kRate, nominally in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tf::assetgen {

constexpr int kRate = 44100;  // samples per second
using Buf = std::vector<float>;

// xorshift64* generator: the same seed gives the same numbers on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t next();
  double uni();                          // 0 <= x < 1
  double bi() { return uni() * 2 - 1; }  // -1 <= x < 1
  double range(double lo, double hi) { return lo + (hi - lo) * uni(); }

 private:
  uint64_t s_;
};

double midi_hz(double note);  // 69 = A4 = 440 Hz
size_t samples(double seconds);
Buf silence(double seconds);
// Adds src * gain into dst starting `at` seconds in, growing dst when src runs past its end.
void mix_into(Buf& dst, const Buf& src, double at, float gain = 1.0f);

// Oscillator; each call advances the phase by one sample at frequency hz.
class Osc {
 public:
  explicit Osc(double phase = 0) : phase_(phase) {}
  float sine(double hz);
  float saw(double hz);                  // band-limited (polyBLEP)
  float pulse(double hz, double width);  // band-limited, zero mean; width 0..1 of the high part
  float tri(double hz);

 private:
  void advance(double hz);
  double phase_;  // 0..1
};

// State-variable filter (topology-preserving transform): stable under per-sample cutoff changes.
class Svf {
 public:
  struct Out {
    float lp, bp, hp;
  };
  Out tick(float x, double hz, double q);
  float lp(float x, double hz, double q = 0.707) { return tick(x, hz, q).lp; }
  float bp(float x, double hz, double q = 0.707) { return tick(x, hz, q).bp; }
  float hp(float x, double hz, double q = 0.707) { return tick(x, hz, q).hp; }

 private:
  double ic1_ = 0, ic2_ = 0;
};

class OnePole {
 public:
  float lp(float x, double hz);
  float hp(float x, double hz) { return x - lp(x, hz); }

 private:
  double z_ = 0;
};

// Feedback delay line; returns the wet signal. `damp_hz` lowpasses the repeats.
class Delay {
 public:
  Delay(double seconds, float feedback, double damp_hz = 6000);
  float tick(float x);

 private:
  std::vector<float> buf_;
  size_t i_ = 0;
  float fb_;
  double damp_hz_;
  OnePole damp_;
};

// Mono Schroeder-Moorer reverb (eight damped combs, four allpasses); returns the wet signal.
class Reverb {
 public:
  // room 0..1 sets the decay time, damp 0..1 the high-frequency loss of the tail.
  explicit Reverb(float room = 0.8f, float damp = 0.3f);
  float tick(float x);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t i = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    size_t i = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  float fb_, damp_;
};

// Linear attack to 1, then exponential decay with time constant `decay` (seconds).
float env_ad(double t, double attack, double decay);
// Attack, decay to sustain, held until `gate`, then linear release; 0 outside.
float env_adsr(double t, double attack, double decay, double sustain, double gate, double release);

// Short linear ramps at both ends so a clip starts and stops at zero.
void fade_edges(Buf& b, double in_seconds, double out_seconds);
float peak(const Buf& b);
void normalize(Buf& b, float target_peak);
void soft_clip(Buf& b, float drive);  // tanh(drive * x) / tanh(drive)
// 16-bit PCM mono WAV. Returns false on a write error.
bool write_wav(const std::string& path, const Buf& b, int rate = kRate);

}  // namespace tf::assetgen
