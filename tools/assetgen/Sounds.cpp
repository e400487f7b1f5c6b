// Sound-effect recipes: 44.1 kHz, 16-bit mono, peak-normalised, starting and ending at zero.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Assets.h"

namespace tf::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Calls f once for each sample, in time order, with t starting at 0. The recipes depend on this:
// the oscillators, filters and random generators they capture by reference move on one step per
// call.
template <class F>
Buf render(double seconds, F f) {
  Buf b(samples(seconds));
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
  return b;
}

// Seconds for an exponential decay with time constant `decay` to fall below -78 dB.
double ring(double decay) { return decay * 9; }

// Adds `wet` of a reverb of the clip to itself.
void add_reverb(Buf& b, float wet, float room = 0.8f, float damp = 0.3f) {
  // The buffer keeps its length, so whatever still rings at the end is cut off. Recipes therefore
  // set the final clip length before calling this.
  Reverb rv(room, damp);
  for (float& v : b) v += wet * rv.tick(v);
}

void finish_clip(Buf& b, float level, double fade_out = 0.02) {
  // The order matters. The high-pass at 20 Hz removes any constant offset first, the fades then
  // bring both ends to zero, and scaling comes last because both earlier steps can change the
  // peak.
  OnePole dc;
  for (float& v : b) v = dc.hp(v, 20);
  fade_edges(b, 0.0005, fade_out);
  normalize(b, level);
}

// A decaying sine partial.
Buf partial(double hz, double attack, double decay, double seconds, double phase = 0) {
  Osc o(phase);
  return render(seconds, [&](double t) { return o.sine(hz) * env_ad(t, attack, decay); });
}

// ---- effects --------------------------------------------------------------------------------

Buf throw_sound() {
  Rng rng(101);
  Svf bp;
  Osc pop;
  return render(0.4, [&](double t) {
    // The band centre climbs from 500 Hz to 3500 Hz over 0.22 s and then stays there. Halfway, at
    // 0.11 s, it is 500 * sqrt(7), about 1323 Hz.
    double sweep = 500.0 * std::pow(7.0, std::min(t / 0.22, 1.0));
    double whoosh = bp.bp(static_cast<float>(rng.bi()), sweep, 1.3) * env_ad(t, 0.035, 0.08);
    // The pop drops in pitch from 680 Hz towards 160 Hz, passing about 351 Hz after 0.05 s.
    double f = 160 + 520 * std::exp(-t / 0.05);
    double p = pop.sine(f) * env_ad(t, 0.002, 0.035);
    return 1.4 * whoosh + 0.5 * p;
  });
}

Buf hit_wall() {
  Rng rng(202);
  Osc thud;
  Svf body, click;
  Buf b = render(0.35, [&](double t) {
    double f = 70 + 110 * std::exp(-t / 0.025);
    // Drawn once per sample and shared by both filters, so the body and the click are shaped from
    // the same noise.
    double n = rng.bi();
    return thud.sine(f) * env_ad(t, 0.001, 0.09) +
           0.9 * body.bp(static_cast<float>(n), 380, 4) * env_ad(t, 0.001, 0.05) +
           0.3 * click.lp(static_cast<float>(n), 3000) * std::exp(-t / 0.004);
  });
  soft_clip(b, 1.5f);
  return b;
}

// make_sounds fills this by position, so the field order is part of the interface. Swapping two
// neighbouring double fields would still compile and would silently change every recipe.
struct Shatter {
  uint64_t seed;
  double length;        // seconds
  double lo_hz, hi_hz;  // band of the shard resonances
  int partials;         // ring of the pane
  int bursts;           // noise bursts in the first quarter second
  int tinkles;          // falling pieces
  double tinkle_span;   // seconds over which the pieces land
  double decay_scale;   // stretches every decay
  double attack;        // onset of the main burst
  double lowpass_hz;    // 0 for none
  float reverb;         // wet amount
  float room;           // reverb size 0..1
  float breath;         // airy noise swell under the break, 0 for none
};

Buf shatter(const Shatter& s) {
  // Places, pitches and gains all come from this one generator in a fixed order, so an extra draw
  // or a changed count in one loop alters every layer after it. Noise samples come from separate
  // generators seeded from s.seed, so a layer's length does not disturb these picks.
  Rng rng(s.seed);
  Buf out = silence(s.length);
  // The crack and the main burst.
  {
    Svf hp, hp2;
    Rng n(s.seed * 7 + 1);
    // The onset time is added to the ring time so the decay keeps its full nine time constants.
    // With decay_scale 1 and a 0.002 s attack this renders 1.082 s.
    mix_into(out,
             render(ring(0.12 * s.decay_scale) + s.attack,
                    [&](double t) {
                      double x = n.bi();
                      double crack = hp.hp(static_cast<float>(x), 1500) *
                                     env_ad(t, 0.0005, 0.02 * s.decay_scale);
                      double body = hp2.hp(static_cast<float>(x), 2500) *
                                    env_ad(t, s.attack, 0.12 * s.decay_scale);
                      return crack + 0.7 * body;
                    }),
             0);
  }
  // Bursts of bright noise.
  for (int i = 0; i < s.bursts; ++i) {
    // The product of two random numbers crowds the bursts towards the crack: two draws of 0.5 give
    // 0.0625 s, not 0.125 s.
    double at = 0.25 * rng.uni() * rng.uni();
    double hz = rng.range(3000, 9000), dec = rng.range(0.012, 0.04) * s.decay_scale;
    float g = static_cast<float>(rng.range(0.2, 0.5));
    Svf f;
    Rng n(s.seed * 131 + i);
    mix_into(out,
             render(ring(dec),
                    [&](double t) {
                      return f.bp(static_cast<float>(n.bi()), hz, 2) * env_ad(t, 0.001, dec);
                    }),
             at, g);
  }
  // Resonances of the shards.
  for (int i = 0; i < s.partials; ++i) {
    double hz = rng.range(s.lo_hz, s.hi_hz), at = 0.08 * rng.uni();
    double dec = rng.range(0.06, 0.45) * s.decay_scale;
    float g = static_cast<float>(rng.range(0.08, 0.25));
    mix_into(out, partial(hz, 0.001, dec, ring(dec), rng.uni()), at, g);
  }
  // Pieces landing: small bell-like clusters, quieter as they go.
  for (int i = 0; i < s.tinkles; ++i) {
    // One draw sets both time and loudness. With u = 0.5 and a span of 0.9 s the piece lands at
    // 0.325 s with its gain scaled by 0.7; squaring u packs more pieces near the start.
    double u = rng.uni();
    double at = 0.1 + s.tinkle_span * u * u;
    double base = rng.range(s.lo_hz * 1.1, s.hi_hz * 0.8);
    float g = static_cast<float>(rng.range(0.06, 0.18) * (1.0 - 0.6 * u));
    double dec = rng.range(0.03, 0.1) * s.decay_scale;
    static const double kRatios[] = {1.0, 2.76, 5.40};
    for (double r : kRatios) {
      // Higher partials die sooner: the base rings for 1.5 times dec, the 2.76 partial for about
      // 0.54 times.
      double hz = base * r, d = dec / r * 1.5;
      // Drawn before the frequency test, so a skipped partial still uses up its random number and
      // the later picks stay the same.
      double phase = rng.uni();
      // Keeps partials well under half the sample rate, 22050 Hz, above which they would fold back
      // as false tones. A base of 7600 Hz keeps only its first partial, since 2.76 times that is
      // already 20976 Hz.
      if (hz < 16000)
        mix_into(out, partial(hz, 0.0005, d, ring(d), phase), at, g / static_cast<float>(r));
    }
    Svf hp;
    Rng n(s.seed * 977 + i);
    mix_into(out,
             render(ring(0.0015),
                    [&](double t) {
                      return hp.hp(static_cast<float>(n.bi()), 5000) * std::exp(-t / 0.0015);
                    }),
             at, g * 0.8f);
  }
  if (s.breath > 0) {
    Svf bp;
    Rng n(s.seed * 53 + 5);
    mix_into(out,
             render(s.length,
                    [&](double t) {
                      return bp.bp(static_cast<float>(n.bi()), 1200, 0.7) * env_ad(t, 0.05, 0.4);
                    }),
             0, s.breath);
  }
  // Layers can be longer than the clip: a partial with a decay of 0.45 s is rendered for 4.05 s.
  // This restores the nominal length before the filter and the reverb run.
  out.resize(samples(s.length));
  // Two one-pole filters in series roll off twice as steeply as one. They run before the reverb,
  // so the reverb is fed the dulled sound.
  if (s.lowpass_hz > 0) {
    OnePole a, b;
    for (float& v : out) v = b.lp(a.lp(v, s.lowpass_hz), s.lowpass_hz);
  }
  add_reverb(out, s.reverb, s.room, 0.4f);
  return out;
}

Buf hazard_hit() {
  Rng rng(303);
  Osc boom, h2, m1, m2, m3;
  Svf crunch;
  Buf impact = render(1.2, [&](double t) {
    double f = 45 + 90 * std::exp(-t / 0.04);
    double b = (boom.sine(f) + 0.3 * h2.sine(2 * f)) * env_ad(t, 0.002, 0.25);
    double c = crunch.lp(static_cast<float>(rng.bi()), 1800) * env_ad(t, 0.001, 0.08);
    // The three pitches are not multiples of one another, which makes the ring sound like struck
    // metal and not like a note.
    double metal = (m1.sine(241) * env_ad(t, 0.001, 0.3) + m2.sine(377) * env_ad(t, 0.001, 0.2) +
                    m3.sine(611) * env_ad(t, 0.001, 0.15));
    return 1.2 * b + 1.1 * c + 0.18 * metal;
  });
  // Only the impact passes through this stage; the alarm is mixed in afterwards.
  soft_clip(impact, 2.5f);
  // Two-tone alarm.
  Osc alarm;
  Svf tone;
  const double start = 0.14, beep = 0.13, period = 0.17;
  Buf siren = render(1.2, [&](double t) {
    double u = t - start;
    // Four periods of 0.17 s follow the 0.14 s delay, so the alarm ends at 0.82 s. The literal
    // must be a double, because both returns have to deduce the same type.
    if (u < 0 || u >= 4 * period) return 0.0;
    int k = static_cast<int>(u / period);
    double v = u - k * period;
    double hz = (k % 2 == 0) ? 880 : 660;
    // Ramps of 5 ms up and 10 ms down avoid clicks at the beep edges. At t = 0.5, u is 0.36, k is
    // 2 and v is 0.02, which is full level at 880 Hz.
    double env = v < beep ? std::min(1.0, v / 0.005) * std::min(1.0, (beep - v) / 0.01) : 0.0;
    return tone.lp(alarm.pulse(hz, 0.5), 3200) * env;
  });
  mix_into(impact, siren, 0, 0.32f);
  add_reverb(impact, 0.25f);
  return impact;
}

Buf explosion() {
  Rng rng(404);
  Svf body, rumble;
  Osc boom;
  Buf b = render(2.4, [&](double t) {
    double n = rng.bi();
    // The noise starts bright, with a cutoff of 6180 Hz, and darkens towards 180 Hz; after 0.25 s
    // it is near 2390 Hz.
    double cut = 180 + 6000 * std::exp(-t / 0.25);
    double x = body.lp(static_cast<float>(n), cut, 0.9) * env_ad(t, 0.004, 0.5);
    double r = rumble.lp(static_cast<float>(n), 300) * env_ad(t, 0.01, 0.9);
    double f = 30 + 70 * std::exp(-t / 0.08);
    double bo = boom.sine(f) * env_ad(t, 0.003, 0.45);
    return 1.0 * x + 1.6 * r + 1.2 * bo;
  });
  for (int i = 0; i < 40; ++i) {
    double at = 0.05 + 1.5 * rng.uni() * rng.uni();
    // Later crackles are quieter, so they die away together with the blast.
    float g = static_cast<float>(rng.range(0.1, 0.4) * std::exp(-at / 0.8));
    double dec = rng.range(0.002, 0.006);
    Svf hp;
    Rng n(4040 + i);
    mix_into(b,
             render(ring(dec),
                    [&](double t) {
                      return hp.hp(static_cast<float>(n.bi()), 2000) * std::exp(-t / dec);
                    }),
             at, g);
  }
  b.resize(samples(2.4));
  soft_clip(b, 2.0f);
  add_reverb(b, 0.3f, 0.85f);
  // The reverb may still be sounding at the cut, so a long 0.3 s fade is applied here, ahead of
  // the short one in finish_clip.
  fade_edges(b, 0.0005, 0.3);
  return b;
}

Buf push() {
  Rng rng(505);
  Osc o;
  Svf puff;
  return render(0.35, [&](double t) {
    double f = 140 + 180 * std::min(1.0, t / 0.12);
    return o.sine(f) * env_ad(t, 0.005, 0.08) +
           0.6 * puff.bp(static_cast<float>(rng.bi()), 900, 1) * env_ad(t, 0.003, 0.05);
  });
}

Buf click() {
  Rng rng(606);
  Osc a, b;
  Svf hp;
  // These envelopes start at full strength, so the only rise is the 0.5 ms edge fade in
  // finish_clip.
  return render(0.07, [&](double t) {
    return a.sine(1800) * std::exp(-t / 0.012) + 0.3 * b.sine(3600) * std::exp(-t / 0.006) +
           0.4 * hp.hp(static_cast<float>(rng.bi()), 4000) * std::exp(-t / 0.002);
  });
}

// Brass-like note: detuned saws through a lowpass that opens on the attack.
Buf brass(double note, double gate, double bright, double vibrato = 0, double droop = 0) {
  Osc s1, s2, s3(0.37), lfo;
  Svf f;
  const double release = 0.12;
  return render(gate + release, [&](double t) {
    // Vibrato grows to its full depth, in semitones, over 0.4 s, so short notes hardly waver.
    double depth = vibrato * std::min(1.0, t / 0.4);
    // The note sinks by `droop` semitones until the gate closes, then holds that pitch through the
    // release. The gate must be above zero.
    double semis = depth * lfo.sine(5.5) - droop * std::min(1.0, t / gate);
    double hz = midi_hz(note + semis);
    // The small detunings, about 7 cents up and 3.5 cents down, make the three oscillators beat
    // slowly and thicken the tone.
    double x = s1.saw(hz) + s2.saw(hz * 1.004) + 0.6 * s3.pulse(hz * 0.998, 0.4);
    double cut = 500 + bright * env_ad(t, 0.05, 0.22) + 600;
    return f.lp(static_cast<float>(x), cut, 1.4) * env_adsr(t, 0.02, 0.15, 0.75, gate, release) *
           0.4;
  });
}

Buf game_over() {
  Buf out = silence(2.4);
  const double notes[] = {67, 66, 65};
  // Each note lasts 0.42 s with its release but the next starts after 0.36 s, so the notes overlap
  // slightly. The long last note enters at 1.08 s, three steps on.
  for (int i = 0; i < 3; ++i) mix_into(out, brass(notes[i], 0.3, 2000), i * 0.36);
  mix_into(out, brass(64, 1.05, 2000, 0.35, 0.9), 1.08);
  out.resize(samples(2.4));
  add_reverb(out, 0.25f);
  return out;
}

Buf bell(double note, double decay, double seconds) {
  double hz = midi_hz(note);
  Osc a, b, c;
  return render(seconds, [&](double t) {
    // The extra decays multiply the shared envelope, so the octave falls with a third of `decay`
    // as its time constant.
    return (a.sine(hz) + 0.4 * b.sine(2 * hz) * std::exp(-t / (decay * 0.5)) +
            0.15 * c.sine(3.01 * hz) * std::exp(-t / (decay * 0.3))) *
           env_ad(t, 0.002, decay);
  });
}

Buf finish() {
  Buf out = silence(2.6);
  const double lead[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) mix_into(out, brass(lead[i], 0.11, 3500), i * 0.13);
  // The chord enters at 0.39 s, right after three lead steps of 0.13 s, and has a lower gain
  // because four notes add up.
  for (double n : {72.0, 76.0, 79.0, 84.0}) mix_into(out, brass(n, 1.3, 3000, 0.12), 0.39, 0.7f);
  const double sparkle[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i)
    mix_into(out, bell(sparkle[i], 0.4, ring(0.4)), 0.5 + 0.08 * i, 0.25f);
  Rng rng(707);
  Svf hp;
  mix_into(out,
           render(ring(0.4),
                  [&](double t) {
                    return hp.hp(static_cast<float>(rng.bi()), 6000) * env_ad(t, 0.02, 0.4);
                  }),
           0.39, 0.12f);
  // The bells and the shimmer are rendered for 3.6 s each, longer than the clip.
  out.resize(samples(2.6));
  add_reverb(out, 0.35f);
  return out;
}

Buf whoosh() {
  Rng rng(808);
  Svf a, b;
  const double T = 1.0;
  return render(T, [&](double t) {
    // Runs from 0 up to 1 at mid-clip and back. It must not go negative, since the power of 1.5
    // below would then give NaN.
    double s = std::sin(kPi * t / T);
    double bell = s * s;
    double n = rng.bi();
    double x = a.bp(static_cast<float>(n), 300 * (1 + 9 * bell), 1.5) +
               0.5 * b.bp(static_cast<float>(n), 700 * (1 + 8 * bell * bell), 2);
    return x * std::pow(s, 1.5);
  });
}

Buf pickup() {
  Buf out = silence(0.9);
  const double notes[] = {88, 95, 100};
  for (int i = 0; i < 3; ++i)
    mix_into(out, bell(notes[i], 0.16, ring(0.16)), 0.06 * i, 1.0f - 0.15f * i);
  Osc glide;
  mix_into(out,
           render(ring(0.06),
                  [&](double t) {
                    return glide.sine(1200 * std::pow(2.0, t / 0.25)) * env_ad(t, 0.01, 0.06);
                  }),
           0, 0.15f);
  out.resize(samples(0.9));
  Delay d(0.09, 0.35f);
  for (float& v : out) v += 0.35f * d.tick(v);
  return out;
}

}  // namespace

void make_sounds(Sink& out) {
  // The buffer is taken by value, so finishing works on this call's own clip.
  auto put = [&](const char* name, Buf b, float level, double fade_out = 0.02) {
    finish_clip(b, level, fade_out);
    out.wav(std::string("sounds/") + name, b);
  };
  // The reward sounds are driven into a soft clip first: denser, so they stand above the
  // music and the clacks at the same peak.
  auto put_dense = [&](const char* name, Buf b, float level, double fade_out, float drive) {
    // Scaling to full level first makes `drive` act equally on every recipe, whatever its raw
    // loudness. put then sets the final peak.
    normalize(b, 1.0f);
    soft_clip(b, drive);
    put(name, std::move(b), level, fade_out);
  };
  put("throw.wav", throw_sound(), 0.85f);
  put("hit_wall.wav", hit_wall(), 0.8f);
  put_dense("glass_break_1.wav",
            shatter({11, 1.3, 2500, 9500, 14, 8, 12, 0.9, 1.0, 0.002, 0, 0.15f, 0.5f, 0}), 0.9f,
            0.1, 7.0f);
  put_dense("glass_break_2.wav",
            shatter({23, 1.3, 2200, 8500, 16, 10, 16, 1.0, 1.1, 0.002, 0, 0.18f, 0.5f, 0}), 0.9f,
            0.1, 6.0f);
  put("glass_break_soft_1.wav",
      shatter({37, 1.6, 1500, 5000, 12, 5, 10, 1.3, 1.6, 0.03, 2500, 0.45f, 0.8f, 0.35f}), 0.75f,
      0.15);
  put_dense("hazard_hit.wav", hazard_hit(), 0.95f, 0.1, 2.0f);
  put("explosion.wav", explosion(), 0.95f, 0.05);
  put_dense("push.wav", push(), 0.9f, 0.02, 4.0f);
  put("click.wav", click(), 0.7f, 0.005);
  put("game_over.wav", game_over(), 0.85f, 0.1);
  put_dense("finish.wav", finish(), 0.94f, 0.1, 6.0f);
  put("whoosh.wav", whoosh(), 0.8f);
  put("pickup.wav", pickup(), 0.8f, 0.15);
}

}  // namespace tf::assetgen
