// The music loops, one per level group: 8 bars each with drums, bass, an arpeggio, a pad and a
// lead hook. The works (sounds/music_loop.wav): 120 bpm (16 s) over Am - F - C - G. The station
// (sounds/music_station.wav): 104 bpm (about 18.5 s) over Dm - Bb - Gm - A, a darker arpeggio
// and a slower hook.
//
// The loop is seamless by construction: every voice is rendered once into a buffer one loop
// long plus a tail, and the tail is folded back onto the start, so the buffer is exactly the
// steady state of the piece played over and over; the delay and the reverb then run over three
// copies of that and keep the last one, whose start continues the end of the one before it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Assets.h"

namespace tf::assetgen {

namespace {

constexpr int kBars = 8;
constexpr double kTail = 9.0;  // longest ring-out of any note (the crash), seconds

template <class F>
Buf render(double seconds, F f) {
  Buf b(samples(seconds));
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
  return b;
}

// Seconds for an exponential decay with time constant `decay` to fall below -78 dB.
double ring(double decay) { return decay * 9; }

// A bus `loop` seconds long plus the tail.
Buf bus(double loop) { return silence(loop + kTail); }

// Folds everything past the loop's end back onto its start.
Buf fold(const Buf& b, double loop) {
  const size_t n = samples(loop);
  Buf out(n, 0.0f);
  for (size_t i = 0; i < b.size(); ++i) out[i % n] += b[i];
  return out;
}

// Runs a stateful effect over the periodic signal until it has settled; returns one period.
template <class Effect>
Buf periodic(const Buf& loop, Effect&& fx) {
  for (int pass = 0; pass < 2; ++pass)
    for (float v : loop) fx(v);
  Buf out(loop.size());
  for (size_t i = 0; i < loop.size(); ++i) out[i] = fx(loop[i]);
  return out;
}

// ---- instruments ----------------------------------------------------------------------------

Buf kick() {
  Rng rng(1);
  Osc o;
  Svf click;
  Buf b = render(ring(0.16), [&](double t) {
    double f = 48 + 110 * std::exp(-t / 0.03);
    return o.sine(f) * env_ad(t, 0.001, 0.16) +
           0.3 * click.lp(static_cast<float>(rng.bi()), 4000) * std::exp(-t / 0.003);
  });
  soft_clip(b, 1.8f);
  return b;
}

Buf snare(uint64_t seed) {
  Rng rng(seed);
  Osc a, b;
  Svf bp, hp;
  return render(ring(0.12), [&](double t) {
    double n = rng.bi();
    double tone =
        (a.sine(185) * std::exp(-t / 0.05) + 0.5 * b.sine(330) * std::exp(-t / 0.03)) * 0.5;
    double noise =
        (0.7 * bp.bp(static_cast<float>(n), 2500, 0.6) + 0.4 * hp.hp(static_cast<float>(n), 6000)) *
        env_ad(t, 0.001, 0.12);
    return tone + noise;
  });
}

Buf hat(uint64_t seed, double decay) {
  Rng rng(seed);
  Svf hp;
  return render(ring(decay), [&](double t) {
    return hp.hp(static_cast<float>(rng.bi()), 7500, 0.9) * env_ad(t, 0.0008, decay);
  });
}

Buf crash() {
  Rng rng(9);
  Svf hp;
  return render(ring(0.9), [&](double t) {
    return hp.hp(static_cast<float>(rng.bi()), 5000, 0.7) * env_ad(t, 0.002, 0.9);
  });
}

Buf bass(double note, double gate) {
  const double hz = midi_hz(note);
  Osc saw, sub;
  Svf f;
  return render(gate + 0.05, [&](double t) {
    double x = saw.saw(hz) + 0.6 * sub.sine(hz * 0.5);
    double cut = 250 + 1500 * std::exp(-t / 0.07);
    return f.lp(static_cast<float>(x), cut, 1.2) * env_adsr(t, 0.003, 0.1, 0.7, gate, 0.03);
  });
}

Buf arp(double note, double cutoff) {
  const double hz = midi_hz(note);
  Osc o;
  Svf f;
  return render(ring(0.11), [&](double t) {
    return f.lp(o.pulse(hz, 0.25), static_cast<float>(cutoff), 0.9) * env_ad(t, 0.002, 0.11);
  });
}

Buf pad(double note, double gate) {
  const double hz = midi_hz(note);
  Osc a, b(0.5);
  Svf f;
  return render(gate + 0.7, [&](double t) {
    double x = a.saw(hz * 1.004) + b.saw(hz / 1.004);
    return f.lp(static_cast<float>(x), 1100, 0.7) * env_adsr(t, 0.25, 0.5, 0.8, gate, 0.6);
  });
}

Buf lead(double note, double gate) {
  const double base = midi_hz(note);
  Osc o, tri, lfo;
  Svf f;
  return render(gate + 0.1, [&](double t) {
    double vib = 0.15 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0) * lfo.sine(5.0);
    double hz = base * std::pow(2.0, vib / 12);
    double x = 0.6 * o.pulse(hz, 0.5) + 0.7 * tri.tri(hz);
    return f.lp(static_cast<float>(x), 3500, 0.8) * env_adsr(t, 0.01, 0.2, 0.7, gate, 0.08);
  });
}

// ---- the score ------------------------------------------------------------------------------

struct Chord {
  double root;    // bass
  double arp[4];  // arpeggio tones
  double pad[3];
};

struct Note {
  int start, length;  // eighths from the loop's start
  double pitch;
};

// One loop: its tempo, harmony (a chord every two bars), arpeggio and hook.
struct Piece {
  const char* path;
  double beat;  // seconds
  Chord chords[4];
  int arp_pattern[8];  // chord tone per sixteenth
  double arp_cutoff;   // Hz
  std::vector<Note> hook;
  double step() const { return beat / 4; }
  double loop() const { return kBars * 4 * beat; }
};

const Piece kWorks = {
    "sounds/music_loop.wav",
    0.5,  // 120 bpm
    {
        {45, {69, 72, 76, 81}, {57, 60, 64}},  // Am
        {41, {65, 69, 72, 77}, {57, 60, 65}},  // F
        {48, {67, 72, 76, 79}, {55, 60, 64}},  // C
        {43, {67, 71, 74, 79}, {55, 59, 62}},  // G
    },
    {0, 1, 2, 3, 1, 2, 3, 2},
    2800,
    {
        {0, 2, 69},  {2, 1, 72},  {3, 2, 76},  {5, 1, 74},  {6, 2, 72},  {8, 2, 74},  {10, 3, 76},
        {16, 2, 77}, {18, 1, 76}, {19, 2, 72}, {21, 1, 69}, {22, 2, 72}, {24, 1, 72}, {25, 1, 74},
        {26, 2, 72}, {28, 4, 69}, {32, 2, 67}, {34, 1, 72}, {35, 2, 76}, {37, 1, 79}, {38, 2, 76},
        {40, 2, 74}, {42, 2, 76}, {44, 4, 72}, {48, 2, 71}, {50, 1, 74}, {51, 2, 79}, {53, 1, 77},
        {54, 2, 76}, {56, 3, 74}, {59, 1, 71}, {60, 2, 74}, {62, 2, 76},
    },
};

const Piece kStation = {
    "sounds/music_station.wav",
    60.0 / 104,
    {
        {38, {62, 65, 69, 74}, {50, 53, 57}},  // Dm
        {34, {62, 65, 70, 74}, {50, 53, 58}},  // Bb
        {43, {62, 67, 70, 74}, {50, 55, 58}},  // Gm
        {45, {61, 64, 69, 73}, {49, 52, 57}},  // A
    },
    {0, 2, 1, 3, 2, 0, 3, 1},
    1900,
    {
        {0, 3, 74},  {3, 1, 72},  {4, 4, 69},  {8, 2, 70},  {10, 2, 69}, {12, 4, 65},
        {16, 3, 74}, {19, 1, 72}, {20, 4, 70}, {24, 2, 74}, {26, 2, 77}, {28, 4, 74},
        {32, 3, 70}, {35, 1, 69}, {36, 4, 67}, {40, 2, 70}, {42, 2, 74}, {44, 4, 79},
        {48, 3, 76}, {51, 1, 74}, {52, 4, 73}, {56, 2, 69}, {58, 2, 73}, {60, 4, 76},
    },
};

// Gain of the ducked voices: dips on every beat, where the kick is.
double duck(double t, double beat) {
  double u = std::fmod(t, beat);
  return 1.0 - 0.45 * std::exp(-u / 0.1) * (1.0 - std::exp(-u / 0.003));
}

void render_piece(Sink& out, const Piece& pc) {
  const double beat = pc.beat, step_len = pc.step(), loop = pc.loop();
  Buf drums = bus(loop), bass_bus = bus(loop), arp_bus = bus(loop), pad_bus = bus(loop),
      lead_bus = bus(loop);
  const Buf k = kick(), s1 = snare(2), s2 = snare(3), ch = hat(4, 0.025), oh = hat(5, 0.16),
            cr = crash();

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = pc.chords[bar / 2];
    const double t0 = bar * 4 * beat;
    for (int step = 0; step < 16; ++step) {
      const double t = t0 + step * step_len;
      if (step % 4 == 0) mix_into(drums, k, t, 1.0f);
      if (step == 4 || step == 12) mix_into(drums, step == 4 ? s1 : s2, t, 0.7f);
      if (bar == kBars - 1 && step >= 13) mix_into(drums, s1, t, 0.3f + 0.12f * (step - 13));
      if (step % 4 == 2)
        mix_into(drums, oh, t, 0.2f);
      else
        mix_into(drums, ch, t, step % 2 == 0 ? 0.22f : 0.12f);
      // Arpeggio: sixteenths through the chord.
      mix_into(arp_bus, arp(c.arp[pc.arp_pattern[step % 8]], pc.arp_cutoff), t,
               step % 4 == 0 ? 1.0f : 0.75f);
    }
    // Bass: eighths, octave jumps.
    static const int kOctave[8] = {0, 0, 12, 0, 0, 12, 0, 12};
    for (int e = 0; e < 8; ++e)
      mix_into(bass_bus, bass(c.root + kOctave[e], beat / 2 * 0.85), t0 + e * beat / 2);
    if (bar % 2 == 0)
      for (double n : c.pad) mix_into(pad_bus, pad(n, 8 * beat - 0.3), t0, 1.0f);
  }
  mix_into(drums, cr, 0, 0.18f);
  for (const Note& n : pc.hook)
    mix_into(lead_bus, lead(n.pitch, n.length * beat / 2 * 0.9), n.start * beat / 2);

  const Buf d = fold(drums, loop), b = fold(bass_bus, loop), a = fold(arp_bus, loop),
            p = fold(pad_bus, loop), l = fold(lead_bus, loop);
  const size_t n = d.size();

  // Sends.
  Buf delay_in(n), reverb_in(n);
  for (size_t i = 0; i < n; ++i) {
    double g = duck(static_cast<double>(i) / kRate, beat);
    delay_in[i] = static_cast<float>(0.35 * a[i] * g + 0.25 * l[i]);
    reverb_in[i] = static_cast<float>(0.2 * a[i] * g + 0.35 * p[i] * g + 0.25 * l[i] + 0.15 * d[i]);
  }
  Delay delay(3 * step_len, 0.35f, 4000);
  const Buf echo = periodic(delay_in, [&](float v) { return delay.tick(v); });
  for (size_t i = 0; i < n; ++i) reverb_in[i] += 0.3f * echo[i];
  Reverb reverb(0.6f, 0.5f);
  const Buf room = periodic(reverb_in, [&](float v) { return reverb.tick(v); });

  Buf mix(n);
  for (size_t i = 0; i < n; ++i) {
    double g = duck(static_cast<double>(i) / kRate, beat);
    mix[i] = static_cast<float>(0.8 * d[i] + (0.45 * b[i] + 0.32 * a[i] + 0.1 * p[i]) * g +
                                0.4 * l[i] + 0.5 * echo[i] + 0.7 * room[i]);
  }
  OnePole dc;
  mix = periodic(mix, [&](float v) { return dc.hp(v, 20); });
  normalize(mix, 1.0f);
  soft_clip(mix, 1.2f);
  // A bed under the effects: peaks at -10 dBFS, about -21 dB RMS, so the breaks and hits lead.
  normalize(mix, 0.316f);
  out.wav(pc.path, mix);
}

}  // namespace

void make_music(Sink& out) {
  render_piece(out, kWorks);
  render_piece(out, kStation);
}

}  // namespace tf::assetgen
