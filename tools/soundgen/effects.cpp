#include "effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "biquad.h"
#include "instruments.h"
#include "reverb.h"
#include "rng.h"

namespace velloran::soundgen {
namespace {

constexpr float kTwoPi = 6.2831853f;

float Seconds(size_t frame) {
  return static_cast<float>(frame) / kRate;
}

/// Fades the last `seconds` to silence so a cut tail cannot click, then sets the peak.
StereoBuffer Finish(StereoBuffer b, float peak, float fade = 0.03f) {
  const size_t n = b.frames();
  const size_t fadeFrames = std::min(n, static_cast<size_t>(fade * kRate));
  for (size_t i = 0; i < fadeFrames; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fadeFrames);
    b.left()[n - 1 - i] *= k;
    b.right()[n - 1 - i] *= k;
  }
  b.Normalize(peak);
  return b;
}

/// A wooden "tock": two damped partials and a tiny soft transient.
StereoBuffer ButtonClick() {
  auto b = StereoBuffer::Seconds(0.09, false);
  Rng rng(1);
  Biquad soft;
  soft.LowPass(3000);
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float attack = std::min(1.0f, t / 0.0015f);
    const float s = std::exp(-t * 70) * std::sin(kTwoPi * 1150 * t) +
                    0.45f * std::exp(-t * 120) * std::sin(kTwoPi * 1820 * t) +
                    0.3f * std::exp(-t * 900) * soft.Process(rng.Noise());
    b.AddPanned(i, attack * s, 0);
  }
  return Finish(std::move(b), 0.5f, 0.02f);
}

/// A round "blop": a sine whose pitch springs upward.
StereoBuffer ItemPop() {
  auto b = StereoBuffer::Seconds(0.2, false);
  double phase = 0;
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float hz = 1050 - 680 * std::exp(-t * 38);
    phase += hz / kRate;
    const float env = std::min(1.0f, t / 0.003f) * std::exp(-t * 22);
    const float p = static_cast<float>(std::fmod(phase, 1.0));
    b.AddPanned(i, env * (std::sin(kTwoPi * p) + 0.15f * std::sin(2 * kTwoPi * p)), 0);
  }
  return Finish(std::move(b), 0.55f);
}

/// A soft body landing: a falling low sine and a muffled thump of noise.
StereoBuffer CatHit() {
  auto b = StereoBuffer::Seconds(0.4, false);
  Rng rng(3);
  Biquad muffle;
  muffle.LowPass(450, 0.9f);
  double phase = 0;
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float hz = 55 + 95 * std::exp(-t * 18);
    phase += hz / kRate;
    const float attack = std::min(1.0f, t / 0.004f);
    const float body = std::exp(-t * 13) * std::sin(kTwoPi * static_cast<float>(phase));
    const float thump = 1.6f * std::exp(-t * 45) * muffle.Process(rng.Noise());
    b.AddPanned(i, attack * (body + thump), 0);
  }
  return Finish(std::move(b), 0.6f);
}

/// Three rising bell notes of a major chord, with a little room.
StereoBuffer Purchase() {
  auto b = StereoBuffer::Seconds(1.1, false);
  const float notes[] = {88, 91, 96};  // E6, G6, C7
  for (int k = 0; k < 3; ++k) {
    Play(Instrument::MusicBox,
         {.start = 0.085 * k,
          .length = 0.3,
          .hz = MidiHz(notes[k]),
          .velocity = 0.5f,
          .pan = -0.3f + 0.3f * k},
         b);
  }
  Play(Instrument::Keys, {.start = 0.17, .length = 0.4, .hz = MidiHz(72), .velocity = 0.25f}, b);
  Reverb(0.5f, 0.4f).Apply(b, 0.5f);
  return Finish(std::move(b), 0.55f, 0.15f);
}

/// Three small bites, each a spray of crackles through a band-pass, over a low munch.
StereoBuffer Eat() {
  auto b = StereoBuffer::Seconds(0.5, false);
  Rng rng(5);
  for (int bite = 0; bite < 3; ++bite) {
    const size_t start = static_cast<size_t>((0.02 + 0.15 * bite) * kRate);
    Biquad band;
    band.BandPass(2200 + 400 * bite, 1.1f);
    Biquad low;
    low.LowPass(350);
    const size_t n = static_cast<size_t>(0.11 * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = Seconds(i);
      const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 30);
      // Sparse impulses make it crunch rather than hiss.
      const float grain = rng.Unit() < 0.08f ? rng.Noise() * 1.8f : rng.Noise() * 0.35f;
      const float s =
          band.Process(grain) * env + 0.9f * std::exp(-t * 40) * low.Process(rng.Noise()) * env;
      b.AddPanned(start + i, s, rng.Range(-0.15f, 0.15f));
    }
  }
  return Finish(std::move(b), 0.45f);
}

/// "Mee-ow": a buzzy voice whose pitch rises and falls, through two formants that move from a
/// closed "m" to "ee" to "ow".
StereoBuffer Meow() {
  auto b = StereoBuffer::Seconds(0.75, false);
  Rng rng(6);
  Biquad f1, f2, nasal;
  double phase = 0;
  const float total = 0.7f;
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float u = std::min(t / total, 1.0f);
    // Pitch: 520 Hz up to 760 at a third of the way, down to 430 at the end.
    const float hz = u < 0.33f ? 520 + 240 * std::sin(u / 0.33f * 1.5708f)
                               : 430 + 330 * std::cos((u - 0.33f) / 0.67f * 1.5708f);
    const float vibrato = 1 + 0.012f * std::sin(kTwoPi * 6.5f * t);
    phase += hz * vibrato / kRate;
    // A band-limited sawtooth: harmonics up to about 6 kHz.
    float source = 0;
    const float p = static_cast<float>(std::fmod(phase, 1.0));
    for (int h = 1; h * hz < 6000 && h <= 12; ++h) source += std::sin(kTwoPi * p * h) / h;
    source += 0.03f * rng.Noise();  // breath
    // Formants: "m" (closed) -> "ee" -> "ow".
    const float a = std::min(u / 0.15f, 1.0f);
    const float o = std::clamp((u - 0.35f) / 0.45f, 0.0f, 1.0f);
    const float formant1 = 300 + 250 * a + 250 * o;
    const float formant2 = 2300 - 1250 * o;
    f1.BandPass(formant1, 4);
    f2.BandPass(formant2, 6);
    nasal.LowPass(400 + 3000 * a);
    const float voice = nasal.Process(f1.Process(source) * 1.0f + f2.Process(source) * 0.55f);
    const float env = std::min(1.0f, t / 0.05f) * (u < 0.8f ? 1.0f : std::exp(-(u - 0.8f) * 14));
    b.AddPanned(i, env * voice, 0);
  }
  return Finish(std::move(b), 0.5f, 0.05f);
}

/// A handful of high pings from a pentatonic scale, scattered across the stereo field.
StereoBuffer StarSparkle() {
  auto b = StereoBuffer::Seconds(1.0, false);
  Rng rng(7);
  const float scale[] = {96, 98, 100, 103, 105, 108};  // C7 D7 E7 G7 A7 C8
  double at = 0;
  for (int k = 0; k < 9; ++k) {
    const float midi = scale[rng.Next() % 6];
    Play(Instrument::MusicBox,
         {.start = at,
          .length = 0.05,
          .hz = MidiHz(midi - 12),
          .velocity = rng.Range(0.3f, 0.5f),
          .pan = rng.Range(-0.7f, 0.7f)},
         b);
    at += rng.Range(0.03f, 0.07f);
  }
  Reverb(0.6f, 0.3f).Apply(b, 0.7f);
  return Finish(std::move(b), 0.45f, 0.2f);
}

/// A soft, deep boom: a falling sub tone under noise whose brightness dies away quickly.
StereoBuffer BombBoom() {
  auto b = StereoBuffer::Seconds(1.5, false);
  Rng rng(8);
  Biquad dark, darkR;
  double phase = 0;
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float attack = std::min(1.0f, t / 0.006f);
    const float hz = 32 + 55 * std::exp(-t * 6);
    phase += hz / kRate;
    const float sub = std::exp(-t * 3.2f) * std::sin(kTwoPi * static_cast<float>(phase));
    const float cutoff = 150 + 1800 * std::exp(-t * 7);
    dark.LowPass(cutoff, 0.8f);
    darkR.LowPass(cutoff * 1.1f, 0.8f);
    const float rumble = std::exp(-t * 3.5f) * 1.3f;
    b.Add(i, attack * (sub + rumble * dark.Process(rng.Noise())),
          attack * (sub + rumble * darkR.Process(rng.Noise())));
  }
  Reverb(0.6f, 0.6f).Apply(b, 0.4f);
  return Finish(std::move(b), 0.7f, 0.3f);
}

/// Air rushing past: band-passed noise swelling and sweeping up then down, left to right.
StereoBuffer FireWhoosh() {
  auto b = StereoBuffer::Seconds(0.9, false);
  Rng rng(9);
  Biquad band, soften;
  soften.LowPass(2800);  // air, not hiss
  Biquad crackle;
  crackle.HighPass(3000);
  const float total = 0.85f;
  for (size_t i = 0; i < b.frames(); ++i) {
    const float t = Seconds(i);
    const float u = std::min(t / total, 1.0f);
    const float swell = std::sin(3.14159f * u);
    band.BandPass(350 + 1500 * std::sin(3.14159f * std::pow(u, 0.8f)), 1.8f);
    const float air = soften.Process(band.Process(rng.Noise())) * swell * swell * 1.6f;
    const float pop = rng.Unit() < 0.002f ? rng.Noise() * 0.8f : 0.0f;
    b.AddPanned(i, air + 0.3f * swell * crackle.Process(pop), -0.6f + 1.2f * u);
  }
  return Finish(std::move(b), 0.5f, 0.05f);
}

/// The win: a quick rising arpeggio on keys and music box that lands on a held major chord,
/// with a soft marimba answer. Short enough to end before the player reaches for a button.
StereoBuffer WinSting() {
  auto b = StereoBuffer::Seconds(1.8, false);
  const float run[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) {
    const double at = 0.09 * k;
    Play(Instrument::MusicBox,
         {.start = at,
          .length = 0.2,
          .hz = MidiHz(run[k] + 12),
          .velocity = 0.45f,
          .pan = -0.4f + 0.27f * k},
         b);
    Play(Instrument::Keys,
         {.start = at, .length = 0.18, .hz = MidiHz(run[k]), .velocity = 0.4f, .pan = 0}, b);
  }
  // The landing chord, held a little.
  for (float midi : {72.0f, 76.0f, 79.0f, 84.0f}) {
    Play(Instrument::Keys,
         {.start = 0.38,
          .length = 0.7,
          .hz = MidiHz(midi),
          .velocity = 0.42f,
          .pan = (midi - 78) / 20},
         b);
  }
  Play(Instrument::Bass, {.start = 0.38, .length = 0.6, .hz = MidiHz(48), .velocity = 0.5f}, b);
  Play(Instrument::Marimba,
       {.start = 0.62, .length = 0.15, .hz = MidiHz(88), .velocity = 0.35f, .pan = 0.3f}, b);
  Play(Instrument::Marimba,
       {.start = 0.72, .length = 0.2, .hz = MidiHz(91), .velocity = 0.35f, .pan = -0.3f}, b);
  Reverb(0.55f, 0.4f).Apply(b, 0.45f);
  return Finish(std::move(b), 0.6f, 0.3f);
}

/// The loss: a soft "oh no", two falling notes on a breathy flute over a low pluck, then a
/// little sliding sigh. Gentle: a loss should sting less than a win delights.
StereoBuffer LoseSting() {
  auto b = StereoBuffer::Seconds(1.4, false);
  Play(Instrument::Flute, {.start = 0.0, .length = 0.22, .hz = MidiHz(67), .velocity = 0.5f}, b);
  Play(Instrument::Flute, {.start = 0.28, .length = 0.5, .hz = MidiHz(63), .velocity = 0.45f}, b);
  Play(Instrument::Pluck, {.start = 0.0, .length = 0.2, .hz = MidiHz(55), .velocity = 0.35f}, b);
  Play(Instrument::Pluck, {.start = 0.28, .length = 0.5, .hz = MidiHz(51), .velocity = 0.35f}, b);
  // The sigh: a sine gliding down a fifth, fading in and out.
  double phase = 0;
  const size_t from = static_cast<size_t>(0.55 * kRate);
  const size_t n = static_cast<size_t>(0.6 * kRate);
  for (size_t i = 0; i < n; ++i) {
    const float t = Seconds(i);
    const float hz = MidiHz(63) * std::pow(2.0f, -7.0f / 12 * std::min(t / 0.6f, 1.0f));
    phase += hz / kRate;
    const float env = std::sin(3.14159f * std::min(t / 0.6f, 1.0f));
    b.AddPanned(from + i, 0.18f * env * std::sin(kTwoPi * static_cast<float>(phase)), 0);
  }
  Reverb(0.5f, 0.5f).Apply(b, 0.4f);
  return Finish(std::move(b), 0.5f, 0.25f);
}

/// One star of the result popping in: a bright music-box ping over a soft blip, a step of a
/// rising major triad per star (`step` 0, 1, 2).
StereoBuffer StarPop(int step) {
  auto b = StereoBuffer::Seconds(0.6, false);
  const float notes[] = {84, 88, 91};  // C6 E6 G6
  const float midi = notes[std::clamp(step, 0, 2)];
  Play(Instrument::MusicBox,
       {.start = 0,
        .length = 0.12,
        .hz = MidiHz(midi),
        .velocity = 0.5f,
        .pan = -0.3f + 0.3f * step},
       b);
  Play(Instrument::Marimba, {.start = 0, .length = 0.1, .hz = MidiHz(midi - 12), .velocity = 0.3f},
       b);
  Reverb(0.45f, 0.4f).Apply(b, 0.35f);
  return Finish(std::move(b), 0.45f, 0.15f);
}

}  // namespace

std::vector<Effect> GameEffects() {
  std::vector<Effect> effects;
  effects.push_back({"ButtonClick", ButtonClick()});
  effects.push_back({"ItemPop", ItemPop()});
  effects.push_back({"CatHit", CatHit()});
  effects.push_back({"Purchase", Purchase()});
  effects.push_back({"Eat", Eat()});
  effects.push_back({"Meow", Meow()});
  effects.push_back({"StarSparkle", StarSparkle()});
  effects.push_back({"BombBoom", BombBoom()});
  effects.push_back({"FireWhoosh", FireWhoosh()});
  effects.push_back({"WinSting", WinSting()});
  effects.push_back({"LoseSting", LoseSting()});
  for (int step = 0; step < 3; ++step)
    effects.push_back({"StarPop" + std::to_string(step + 1), StarPop(step)});
  return effects;
}

}  // namespace velloran::soundgen
