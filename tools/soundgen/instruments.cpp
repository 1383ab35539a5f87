/*
 * Synthesises single notes and drum hits and adds them to a StereoBuffer. Play has one recipe per
 * instrument: Envelope shapes the loudness, Partials or an inline formula supplies the wave, and
 * AddPanned mixes the product in frame by frame. Hit does the same for drums with simpler
 * envelopes of its own. No state survives a call. Noise and random phases come from generators
 * seeded by the note or hit itself, so the same arguments add the same samples again.
 */
#include "instruments.h"

#include <cmath>

#include "biquad.h"
#include "rng.h"

namespace velloran::soundgen {
namespace {

constexpr float kTwoPi = 6.2831853f;

/// Attack, then the held part shaped by `held(t)`, then an exponential release after `length`.
template <typename Held>
float Envelope(double t, double length, float attack, float release, Held held) {
  float a = t < attack ? static_cast<float>(t / attack) : 1.0f;
  // With a = 0.5 this gives 0.5 and with 0.25 about 0.16; the slope is zero at both ends, so the
  // attack joins silence and the held level without a corner.
  a = a * a * (3 - 2 * a);  // smooth start
  float level = a * held(t);
  // The release multiplies whatever level is left, so it carries on from the held part without a
  // jump. After `release` seconds it is down to about 37 %, and it never quite reaches zero.
  if (t > length) level *= std::exp(-static_cast<float>(t - length) / release);
  return level;
}

/// Frames a voice keeps sounding after the key is let go.
size_t Frames(double seconds) {
  // Truncates to whole frames: 0.5 s is 24000. Callers use it for start positions as well as
  // durations, and neither may be negative, since the cast to size_t would be undefined.
  return static_cast<size_t>(seconds * kRate);
}

// Each instrument's sound at time `t` into a note of `hz`, before the envelope.
float Partials(const float* ratios, const float* gains, const float* decays, int count, float hz,
               double t) {
  float s = 0;
  for (int i = 0; i < count; ++i) {
    const float f = hz * ratios[i];
    // Leaves out partials above 21600 Hz, short of the 24000 Hz limit of this rate, where they
    // would fold back as false tones. A marimba note of 2400 Hz loses its 9.3 partial (22320 Hz)
    // this way.
    if (f > kRate * 0.45f) continue;
    // The cycle count is wrapped in double before it becomes a float; late in a long note a float
    // of the full count would be too coarse for a clean sine.
    s += gains[i] * std::exp(-decays[i] * static_cast<float>(t)) *
         std::sin(kTwoPi * static_cast<float>(std::fmod(f * t, 1.0)));
  }
  return s;
}

// Mixes the start in whole milliseconds with the whole hertz: 1.5 s and 440 Hz give 1500 * 131 +
// 440 = 196940. Chord notes that start together thus still get different seeds.
uint64_t SeedOf(const Note& note) {
  return static_cast<uint64_t>(note.start * 1000) * 131 + static_cast<uint64_t>(note.hz);
}

}  // namespace

float MidiHz(float midi) {
  // Twelve steps double the frequency: 81 gives 880 Hz, and 60 gives about 261.6 Hz.
  return 440.0f * std::pow(2.0f, (midi - 69) / 12);
}

void Play(Instrument instrument, const Note& note, StereoBuffer& out) {
  const size_t start = Frames(note.start);
  const float hz = note.hz;
  const double len = note.length;
  Rng rng(SeedOf(note));
  switch (instrument) {
    case Instrument::Keys: {
      static constexpr float r[] = {1, 2, 3, 4};
      static constexpr float g[] = {1, 0.35f, 0.12f, 0.05f};
      static constexpr float d[] = {1.1f, 2.5f, 4, 6};
      // The extra 1.2 s lets the 0.25 s release fall to exp(-4.8), under 1 %, before the loop
      // stops; cutting much earlier would end the note in a click. A slower release needs a longer
      // tail here.
      const size_t n = Frames(len + 1.2);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Envelope(t, len, 0.006f, 0.25f, [](double) { return 1.0f; });
        out.AddPanned(start + i, note.velocity * env * Partials(r, g, d, 4, hz, t), note.pan);
      }
      break;
    }
    case Instrument::Pluck: {
      static constexpr float r[] = {1, 2, 3, 4, 5, 6};
      static constexpr float g[] = {1, 0.5f, 0.28f, 0.16f, 0.09f, 0.05f};
      static constexpr float d[] = {2.2f, 3.5f, 5, 7, 9, 12};
      const size_t n = Frames(len + 1.0);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Envelope(t, len, 0.003f, 0.2f, [](double) { return 1.0f; });
        out.AddPanned(start + i, note.velocity * env * Partials(r, g, d, 6, hz, t), note.pan);
      }
      break;
    }
    case Instrument::MusicBox: {
      static constexpr float r[] = {1, 2, 4.07f, 5.93f};
      static constexpr float g[] = {1, 0.25f, 0.18f, 0.06f};
      static constexpr float d[] = {2.0f, 3.0f, 7, 11};
      const size_t n = Frames(len + 1.6);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The release begins a second after the key is let go, so short notes ring on; until then
        // the decays of the partials do the fading.
        const float env = Envelope(t, len + 1.0, 0.002f, 0.3f, [](double) { return 1.0f; });
        out.AddPanned(start + i, note.velocity * env * Partials(r, g, d, 4, hz, t), note.pan);
      }
      break;
    }
    case Instrument::Marimba: {
      static constexpr float r[] = {1, 3.93f, 9.3f};
      static constexpr float g[] = {1, 0.22f, 0.04f};
      static constexpr float d[] = {4.5f, 14, 30};
      const size_t n = Frames(len + 0.9);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Envelope(t, len + 0.4, 0.002f, 0.15f, [](double) { return 1.0f; });
        out.AddPanned(start + i, note.velocity * env * Partials(r, g, d, 3, hz, t), note.pan);
      }
      break;
    }
    case Instrument::Pad: {
      const float detune[] = {0.997f, 1.0f, 1.003f, 2.001f};
      const float gains[] = {0.35f, 0.4f, 0.35f, 0.08f};
      float phase[4];
      // Random start phases keep the sines from all rising together at the note's start. At 440 Hz
      // the outer two lie about 1.3 Hz either side of the middle one, which sets the speed of the
      // beating.
      for (float& p : phase) p = rng.Unit();
      const size_t n = Frames(len + 1.0);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Envelope(t, len, 0.45f, 0.5f, [](double) { return 1.0f; });
        float s = 0;
        for (int k = 0; k < 4; ++k) {
          s += gains[k] *
               std::sin(kTwoPi * static_cast<float>(std::fmod(hz * detune[k] * t + phase[k], 1.0)));
        }
        // The detuned pair beats slowly; spread them a little for width.
        out.AddPanned(start + i, note.velocity * env * s,
                      note.pan + 0.3f * std::sin(static_cast<float>(t) * 0.7f));
      }
      break;
    }
    case Instrument::Bass: {
      const size_t n = Frames(len + 0.4);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Falls from 1.0 at the start towards 0.65, reaching about 0.78 after 0.2 s, so each note
        // has a soft accent and then holds.
        const float env = Envelope(t, len, 0.008f, 0.08f, [](double u) {
          return 0.65f + 0.35f * std::exp(-static_cast<float>(u) * 5);
        });
        const float p = static_cast<float>(std::fmod(hz * t, 1.0));
        // The overtones reuse the wrapped phase, which works because 2 and 3 are whole numbers:
        // when p jumps from 1 to 0 their sines also complete whole cycles. A fractional ratio
        // would click at every wrap.
        const float s = std::sin(kTwoPi * p) + 0.25f * std::sin(2 * kTwoPi * p) +
                        0.08f * std::sin(3 * kTwoPi * p);
        out.AddPanned(start + i, note.velocity * env * s, note.pan);
      }
      break;
    }
    case Instrument::Flute: {
      // The filter remembers earlier samples, so it lives outside the loop, one for each note.
      Biquad breath;
      breath.BandPass(hz * 2, 2.0f);
      const size_t n = Frames(len + 0.5);
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float env = Envelope(t, len, 0.05f, 0.12f, [](double) { return 1.0f; });
        const float vibrato = 1 + 0.004f * std::min(1.0f, static_cast<float>(t) * 2) *
                                      std::sin(kTwoPi * 5.2f * static_cast<float>(t));
        const float p = static_cast<float>(std::fmod(hz * vibrato * t, 1.0));
        // p = 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
        const float tri = 1 - 4 * std::fabs(p - 0.5f);  // -1..1 triangle, soft overtones
        const float s =
            0.55f * std::sin(kTwoPi * p) + 0.45f * tri + 0.05f * breath.Process(rng.Noise());
        out.AddPanned(start + i, note.velocity * env * s, note.pan);
      }
      break;
    }
  }
}

void Hit(Drum drum, double startSeconds, float velocity, float pan, StereoBuffer& out) {
  const size_t start = Frames(startSeconds);
  // The drum's number is part of the seed, so a snare and a hat on the same step get different
  // noise.
  Rng rng(static_cast<uint64_t>(startSeconds * 997) + static_cast<uint64_t>(drum) * 7919);
  switch (drum) {
    case Drum::Kick: {
      const size_t n = Frames(0.35);
      double phase = 0;
      for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = 45 + 70 * std::exp(-t * 28);
        // The pitch drops from 115 Hz towards 45 Hz, so the phase is summed frame by frame;
        // computing it as hz * t would misplace the cycles while hz changes. It stays near 18
        // cycles in all, few enough to need no wrapping.
        phase += hz / kRate;
        const float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 11);
        out.AddPanned(start + i, velocity * env * std::sin(kTwoPi * static_cast<float>(phase)),
                      pan);
      }
      break;
    }
    case Drum::Snare: {  // a brushed snare: more hiss than crack
      Biquad band;
      band.BandPass(1800, 0.8f);
      const size_t n = Frames(0.25);
      for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 16);
        // The tone fades by its own factor on top of env, so it marks the stroke and leaves the
        // hiss to finish alone.
        const float body = 0.3f * std::exp(-t * 30) * std::sin(kTwoPi * 190 * t);
        out.AddPanned(start + i, velocity * env * (band.Process(rng.Noise()) * 1.4f + body), pan);
      }
      break;
    }
    case Drum::Hat:
    case Drum::Shaker: {
      Biquad high;
      high.HighPass(drum == Drum::Hat ? 7000 : 4500, 0.7f);
      // The shaker swells over 12 ms and fades half as fast as the hat, which is at full level
      // after 1 ms.
      const float decay = drum == Drum::Hat ? 45 : 22;
      const float attack = drum == Drum::Hat ? 0.001f : 0.012f;
      const size_t n = Frames(0.2);
      for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t / attack) * std::exp(-t * decay);
        out.AddPanned(start + i, velocity * env * high.Process(rng.Noise()), pan);
      }
      break;
    }
  }
}

}  // namespace velloran::soundgen
