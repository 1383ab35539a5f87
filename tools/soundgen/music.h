#pragma once
// The game's music: each track is a chord progression, a written melody and simple
// accompaniment patterns rendered into an exact, seamless loop.
#include <string>
#include <vector>

#include "instruments.h"
#include "stereo_buffer.h"

namespace velloran::soundgen {

/// A drum line over one bar of sixteenths: 'x' a hit, 'o' a soft hit, '.' rest.
struct DrumLine {
  Drum drum;
  std::string pattern;  ///< 16 characters
  float velocity;
  float pan;
};

/// Broken chords on the accompaniment instrument: each character of `pattern` is an eighth
/// note, a digit the chord tone (0 root, 1 third, 2 fifth, 3 octave above the root), '.' rest.
struct Arpeggio {
  Instrument instrument;
  std::string pattern;  ///< 8 characters
  float velocity;
  int octave;  ///< of the root
};

struct Track {
  std::string name;
  double bpm;
  /// One chord a bar: root and quality, "C", "Am", "F#m", "Bb", "G7", "Dm7".
  std::vector<std::string> chords;
  /// The melody in beats: "E5:1.5 D5:0.5 r:1 ..." ('|' between bars is ignored).
  std::string melody;
  Instrument lead;
  float leadVelocity;
  Instrument chordVoice;  ///< held chords, one a bar
  float chordVelocity;
  Arpeggio arpeggio;
  float bassVelocity;
  bool bassEighths;  ///< a pulse on every eighth instead of roots on beats 1 and 3
  std::vector<DrumLine> drums;
  float reverb;  ///< wet amount
};

/// Renders the track as a loop of exactly bars * 4 beats.
StereoBuffer Render(const Track& track);

/// The tracks the game ships: the main theme first, then the level tracks.
std::vector<Track> GameTracks();

}  // namespace velloran::soundgen
