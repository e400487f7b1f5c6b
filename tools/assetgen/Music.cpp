// The music, one piece per level group and one for the menu, each a loop of several sections
// (drums, bass, an arpeggio, a pad and a lead hook in changing arrangements), long enough that
// a level's minute or so does not hear the same bars over and over:
//   sounds/music_menu.wav     the menu, 100 bpm, 8 bars (19.2 s)
//   sounds/music_loop.wav     the works (Tutorial, Level1-4), 120 bpm, 20 bars (40 s)
//   sounds/music_station.wav  the station (Level5-8), 104 bpm, 20 bars (about 46 s)
//   sounds/music_glacier.wav  the glacier (Level9-12), 92 bpm, 16 bars (about 42 s)
//   sounds/music_end.wav      the screens that end a run, 80 bpm, 4 bars (12 s)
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
  int start, length;  // eighths from the section's start
  double pitch;
};

// A stretch of the piece with one arrangement: which voices play, over which chords.
struct Section {
  std::vector<int> chords;  // index into the piece's chords, one per bar
  int drums;                // 0 none, 1 light (kick on 1 and 3, closed hats), 2 the full groove
  bool bass;
  double arp_cutoff;  // Hz; 0: no arpeggio
  bool pad;
  std::vector<Note> hook;  // the lead
  bool fill = false;       // a snare build over the section's last bar
  bool crash = false;      // a crash on its first beat
  int bars() const { return static_cast<int>(chords.size()); }
};

// One piece: its tempo, harmony and sections, played in order and looped as a whole.
struct Piece {
  const char* path;
  double beat;  // seconds
  std::vector<Chord> chords;
  int arp_pattern[8];  // chord tone per sixteenth
  std::vector<Section> sections;
  float peak = 0.66f;  // of the whole mix: every piece near -14.4 dB RMS (drumless ones lower)
  double step() const { return beat / 4; }
  int bars() const {
    int n = 0;
    for (const Section& s : sections) n += s.bars();
    return n;
  }
  double loop() const { return bars() * 4 * beat; }
};

// The works: 120 bpm, 20 bars (40 s). An intro over the turnaround, the hook over
// Am - F - C - G, then a second theme over F - G - Am - Em - F - G - Am - Am that climbs
// back into the intro.
const Piece kWorks = {
    "sounds/music_loop.wav",
    0.5,
    {
        {45, {69, 72, 76, 81}, {57, 60, 64}},  // 0 Am
        {41, {65, 69, 72, 77}, {57, 60, 65}},  // 1 F
        {48, {67, 72, 76, 79}, {55, 60, 64}},  // 2 C
        {43, {67, 71, 74, 79}, {55, 59, 62}},  // 3 G
        {40, {64, 67, 71, 76}, {55, 59, 64}},  // 4 Em
    },
    {0, 1, 2, 3, 1, 2, 3, 2},
    {
        {{0, 1, 2, 3}, 1, true, 2000, true, {}, false, true},
        {{0, 0, 1, 1, 2, 2, 3, 3},
         2,
         true,
         2800,
         true,
         {
             {0, 2, 69},  {2, 1, 72},  {3, 2, 76},  {5, 1, 74},  {6, 2, 72},  {8, 2, 74},
             {10, 3, 76}, {16, 2, 77}, {18, 1, 76}, {19, 2, 72}, {21, 1, 69}, {22, 2, 72},
             {24, 1, 72}, {25, 1, 74}, {26, 2, 72}, {28, 4, 69}, {32, 2, 67}, {34, 1, 72},
             {35, 2, 76}, {37, 1, 79}, {38, 2, 76}, {40, 2, 74}, {42, 2, 76}, {44, 4, 72},
             {48, 2, 71}, {50, 1, 74}, {51, 2, 79}, {53, 1, 77}, {54, 2, 76}, {56, 3, 74},
             {59, 1, 71}, {60, 2, 74}, {62, 2, 76},
         },
         false,
         true},
        {{1, 3, 0, 4, 1, 3, 0, 0},
         2,
         true,
         3400,
         true,
         {
             {0, 3, 81},  {3, 1, 79},  {4, 2, 77},  {6, 2, 76},  {8, 3, 79},  {11, 1, 77},
             {12, 4, 74}, {16, 2, 76}, {18, 2, 72}, {20, 2, 76}, {22, 2, 81}, {24, 3, 79},
             {27, 1, 76}, {28, 4, 71}, {32, 3, 81}, {35, 1, 79}, {36, 2, 77}, {38, 2, 81},
             {40, 2, 83}, {42, 2, 79}, {44, 4, 74}, {48, 2, 76}, {50, 2, 72}, {52, 2, 69},
             {54, 2, 72}, {56, 6, 76},
         },
         true},
    },
};

// The station: 104 bpm, 20 bars (about 46 s), darker: the hook over Dm - Bb - Gm - A, a second
// theme over Bb - C - Dm - Dm - Gm - A - Dm - A.
const Piece kStation = {
    "sounds/music_station.wav",
    60.0 / 104,
    {
        {38, {62, 65, 69, 74}, {50, 53, 57}},  // 0 Dm
        {34, {62, 65, 70, 74}, {50, 53, 58}},  // 1 Bb
        {43, {62, 67, 70, 74}, {50, 55, 58}},  // 2 Gm
        {45, {61, 64, 69, 73}, {49, 52, 57}},  // 3 A
        {36, {64, 67, 72, 76}, {52, 55, 60}},  // 4 C
    },
    {0, 2, 1, 3, 2, 0, 3, 1},
    {
        {{0, 1, 2, 3}, 1, true, 1500, true, {}, false, true},
        {{0, 0, 1, 1, 2, 2, 3, 3},
         2,
         true,
         1900,
         true,
         {
             {0, 3, 74},  {3, 1, 72},  {4, 4, 69},  {8, 2, 70},  {10, 2, 69}, {12, 4, 65},
             {16, 3, 74}, {19, 1, 72}, {20, 4, 70}, {24, 2, 74}, {26, 2, 77}, {28, 4, 74},
             {32, 3, 70}, {35, 1, 69}, {36, 4, 67}, {40, 2, 70}, {42, 2, 74}, {44, 4, 79},
             {48, 3, 76}, {51, 1, 74}, {52, 4, 73}, {56, 2, 69}, {58, 2, 73}, {60, 4, 76},
         },
         false,
         true},
        {{1, 4, 0, 0, 2, 3, 0, 3},
         2,
         true,
         2400,
         true,
         {
             {0, 4, 77},  {4, 2, 74},  {6, 2, 70},  {8, 4, 76},  {12, 4, 72},
             {16, 3, 74}, {19, 1, 77}, {20, 4, 81}, {24, 4, 77}, {28, 4, 74},
             {32, 3, 74}, {35, 1, 72}, {36, 4, 70}, {40, 2, 73}, {42, 2, 76},
             {44, 4, 81}, {48, 4, 77}, {52, 4, 74}, {56, 4, 73}, {60, 4, 69},
         },
         true},
    },
};

// The glacier: 92 bpm, 16 bars (about 42 s), cold and wide: a sparse intro over Em - C, the
// hook over Em - C - G - D, then a theme over Am - C - Em - B that falls back to the intro.
const Piece kGlacier = {
    "sounds/music_glacier.wav",
    60.0 / 92,
    {
        {40, {64, 67, 71, 76}, {52, 55, 59}},  // 0 Em
        {36, {64, 67, 72, 76}, {52, 55, 60}},  // 1 C
        {43, {62, 67, 71, 74}, {50, 55, 59}},  // 2 G
        {38, {62, 66, 69, 74}, {50, 54, 57}},  // 3 D
        {45, {64, 69, 72, 76}, {52, 57, 60}},  // 4 Am
        {47, {63, 66, 71, 75}, {51, 54, 59}},  // 5 B
    },
    {0, 3, 1, 2, 3, 1, 2, 3},
    {
        {{0, 1, 0, 1}, 1, true, 1700, true, {}, false, true},
        {{0, 1, 2, 3, 0, 1, 2, 3},
         2,
         true,
         2300,
         true,
         {
             {0, 4, 76},
             {4, 2, 79},
             {6, 2, 78},
             {8, 4, 76},
             {12, 4, 71},
             {16, 3, 72},
             {19, 1, 71},
             {20, 4, 67},
             {24, 4, 74},
             {28, 4, 71},
             {32, 4, 79},
             {36, 2, 78},
             {38, 2, 76},
             {40, 6, 74},
             {48, 4, 78},
             {52, 4, 81},
             {56, 8, 78},
         },
         false,
         true},
        {{4, 1, 0, 5},
         2,
         true,
         2800,
         true,
         {
             {0, 3, 81},
             {3, 1, 79},
             {4, 4, 76},
             {8, 4, 79},
             {12, 4, 72},
             {16, 4, 79},
             {20, 4, 83},
             {24, 4, 78},
             {28, 4, 75},
         },
         true},
    },
};

// The menu: 100 bpm, 8 bars (19.2 s), calm and bright: a pad and arpeggio over
// C - Am - F - G with light drums and a slow tune.
const Piece kMenu = {
    "sounds/music_menu.wav",
    0.6,
    {
        {48, {67, 72, 76, 79}, {55, 60, 64}},  // 0 C
        {45, {69, 72, 76, 81}, {57, 60, 64}},  // 1 Am
        {41, {65, 69, 72, 77}, {57, 60, 65}},  // 2 F
        {43, {67, 71, 74, 79}, {55, 59, 62}},  // 3 G
    },
    {0, 2, 1, 3, 0, 2, 1, 2},
    {
        {{0, 0, 1, 1, 2, 2, 3, 3},
         1,
         true,
         2200,
         true,
         {
             {0, 4, 76},
             {4, 2, 79},
             {6, 2, 77},
             {8, 6, 76},
             {16, 4, 72},
             {20, 2, 76},
             {22, 2, 74},
             {24, 6, 72},
             {32, 4, 69},
             {36, 2, 72},
             {38, 2, 77},
             {40, 6, 76},
             {48, 4, 74},
             {52, 2, 71},
             {54, 2, 74},
             {56, 6, 79},
         },
         true,
         true},
    },
};

// The end of a run (the game over and the result table): 80 bpm, 4 bars (12 s), no drums, a
// pad and a soft arpeggio over C - Em - Am - F with a few long notes on top.
const Piece kEnd = {
    "sounds/music_end.wav",
    0.75,
    {
        {48, {67, 72, 76, 79}, {55, 60, 64}},  // 0 C
        {40, {64, 67, 71, 76}, {55, 59, 64}},  // 1 Em
        {45, {69, 72, 76, 81}, {57, 60, 64}},  // 2 Am
        {41, {65, 69, 72, 77}, {57, 60, 65}},  // 3 F
    },
    {0, 1, 2, 3, 2, 1, 2, 3},
    {
        {{0, 1, 2, 3}, 0, true, 1300, true, {{0, 6, 76}, {8, 6, 79}, {16, 6, 76}, {24, 8, 72}}},
    },
    0.54f,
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
  static const int kOctave[8] = {0, 0, 12, 0, 0, 12, 0, 12};  // bass eighths: octave jumps

  int bar0 = 0;  // first bar of the section
  for (const Section& sec : pc.sections) {
    const double s0 = bar0 * 4 * beat;
    if (sec.crash) mix_into(drums, cr, s0, 0.18f);
    for (int bar = 0; bar < sec.bars(); ++bar) {
      const Chord& c = pc.chords[sec.chords[bar]];
      const double t0 = s0 + bar * 4 * beat;
      const bool last = bar == sec.bars() - 1;
      for (int step = 0; step < 16; ++step) {
        const double t = t0 + step * step_len;
        if (sec.drums == 2) {
          if (step % 4 == 0) mix_into(drums, k, t, 1.0f);
          if (step == 4 || step == 12) mix_into(drums, step == 4 ? s1 : s2, t, 0.7f);
          if (step % 4 == 2)
            mix_into(drums, oh, t, 0.2f);
          else
            mix_into(drums, ch, t, step % 2 == 0 ? 0.22f : 0.12f);
        } else if (sec.drums == 1) {
          if (step == 0 || step == 8) mix_into(drums, k, t, 1.0f);
          if (step == 4 || step == 12) mix_into(drums, s2, t, 0.4f);
          if (step % 2 == 0) mix_into(drums, ch, t, step % 4 == 0 ? 0.2f : 0.12f);
        }
        if (sec.fill && last && step >= 13) mix_into(drums, s1, t, 0.3f + 0.12f * (step - 13));
        if (sec.arp_cutoff > 0)
          mix_into(arp_bus, arp(c.arp[pc.arp_pattern[step % 8]], sec.arp_cutoff), t,
                   step % 4 == 0 ? 1.0f : 0.75f);
      }
      if (sec.bass)
        for (int e = 0; e < 8; ++e)
          mix_into(bass_bus, bass(c.root + kOctave[e], beat / 2 * 0.85), t0 + e * beat / 2);
      // Pad: one chord held for as many bars as the harmony stays on it.
      if (sec.pad && (bar == 0 || sec.chords[bar - 1] != sec.chords[bar])) {
        int run = 1;
        while (bar + run < sec.bars() && sec.chords[bar + run] == sec.chords[bar]) ++run;
        for (double n : c.pad) mix_into(pad_bus, pad(n, run * 4 * beat - 0.3), t0, 1.0f);
      }
    }
    for (const Note& n : sec.hook)
      mix_into(lead_bus, lead(n.pitch, n.length * beat / 2 * 0.9), s0 + n.start * beat / 2);
    bar0 += sec.bars();
  }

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
  soft_clip(mix, 1.35f);
  // The bed of the mix: peaks at -3.6 dBFS, about -14.4 dB RMS in the file, so at full volume
  // the game's output holds it near -19 dBFS RMS and the effects sit 6-10 dB above it.
  normalize(mix, pc.peak);
  out.wav(pc.path, mix);
}

}  // namespace

void make_music(Sink& out) {
  render_piece(out, kMenu);
  render_piece(out, kWorks);
  render_piece(out, kStation);
  render_piece(out, kGlacier);
  render_piece(out, kEnd);
}

}  // namespace tf::assetgen
