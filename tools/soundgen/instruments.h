#pragma once
// The instruments of the game's music: soft, rounded voices built from sines, with gentle
// attacks so nothing clicks or bites.
#include <cstddef>

#include "stereo_buffer.h"

namespace velloran::soundgen {

enum class Instrument {
  Keys,      ///< electric-piano-like: a sine with a fading octave and twelfth
  Pluck,     ///< harp-like: harmonics that die faster the higher they are
  MusicBox,  ///< bright, inharmonic partials, short
  Marimba,   ///< wooden bar: fundamental and a quick fourth partial
  Pad,       ///< slow detuned sines for held chords
  Bass,      ///< round sine bass with a little second harmonic for small speakers
  Flute,     ///< triangle-ish lead with a late vibrato and a breath
};

enum class Drum { Kick, Snare, Hat, Shaker };

/// A note to play: where, how long the key is held (seconds) and how hard (0..1).
struct Note {
  double start = 0;  ///< seconds
  double length = 0.5;
  float hz = 440;
  float velocity = 0.8f;
  float pan = 0;  ///< -1 left .. 1 right
};

/// Adds the note to `out` (its release rings past `length`).
void Play(Instrument instrument, const Note& note, StereoBuffer& out);
/// Adds one drum hit at `start` seconds.
void Hit(Drum drum, double start, float velocity, float pan, StereoBuffer& out);

/// Equal-tempered frequency of MIDI note `midi` (69 is A4, 440 Hz).
float MidiHz(float midi);

}  // namespace velloran::soundgen
