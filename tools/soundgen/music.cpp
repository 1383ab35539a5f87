/*
 * Turns the text of a Track into a finished loop. Render parses the melody and each bar's chord
 * into MIDI numbers, then schedules lead, held chord, arpeggio, bass and drums through Play and
 * Hit into one wrapping buffer, and last applies reverb and sets the peak level. Time is counted
 * in beats, four to a bar, and becomes seconds only when a note is placed. Unknown note letters,
 * melody tokens without a colon and a melody of the wrong length end the program with a message.
 * GameTracks holds the music itself as data.
 */
#include "music.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "reverb.h"
#include "rng.h"

namespace velloran::soundgen {
namespace {

// Semitones above C, in either letter case; sharps and flats are left to the callers.
int PitchClass(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
  }
  std::cerr << "bad note letter '" << letter << "'\n";
  std::exit(1);
}

/// "C#5" -> MIDI note number.
int ParseNote(const std::string& text) {
  // An empty string makes at() throw rather than read past the end.
  int pc = PitchClass(text.at(0));
  size_t i = 1;
  if (i < text.size() && text[i] == '#') ++pc, ++i;
  if (i < text.size() && text[i] == 'b') --pc, ++i;
  const int octave = std::atoi(text.c_str() + i);
  // "C#5" gives 12 * 6 + 1 = 73. The pitch class is deliberately not wrapped here: "Cb5" has -1
  // and gives 71, the B just below C5, which is right only because the octave is added afterwards.
  // An octave that is missing reads as 0.
  return 12 * (octave + 1) + pc;
}

// The third, fifth and seventh are semitones above the root, not pitch classes, so they can be
// added to a root in whichever octave.
struct Chord {
  int root;  ///< pitch class
  int third, fifth;
  int seventh;  ///< 0 when none
};

// Starts from a major triad and changes only what the suffix asks for: a leading 'm' lowers the
// third, a '7' adds the seventh, and other text is ignored. "Dm7" becomes root 2 with 3, 7 and 10.
Chord ParseChord(const std::string& text) {
  Chord c{PitchClass(text.at(0)), 4, 7, 0};
  size_t i = 1;
  if (i < text.size() && text[i] == '#') ++c.root, ++i;
  if (i < text.size() && text[i] == 'b') --c.root, ++i;
  // Unlike a note, a chord has no octave, so the root is brought back into 0..11: "Cb" goes from
  // -1 to 11 and "B#" from 12 to 0. The voicing limits in Render rely on this range.
  c.root = (c.root + 12) % 12;
  const std::string quality = text.substr(i);
  if (!quality.empty() && quality[0] == 'm') c.third = 3;
  if (quality.find('7') != std::string::npos) c.seventh = 10;  // minor seventh in both
  return c;
}

// Both times are in beats, `beat` counted from the start of the loop.
struct MelodyNote {
  double beat;
  double beats;
  int midi;  ///< -1 for a rest
};

// Each token starts where the one before it ended: "E5:1.5 D5:0.5" puts notes at beats 0 and 1.5,
// and the next would start at 2. Rests are kept in the list so that they count towards the total
// length.
std::vector<MelodyNote> ParseMelody(const std::string& text) {
  std::vector<MelodyNote> notes;
  std::string spaced = text;
  for (char& c : spaced) {
    // Bars become spaces rather than vanish, because the melodies are written as adjacent string
    // literals that join without a space: in "G5:0.5 |F5:1" the bar is all that parts the two
    // tokens.
    if (c == '|') c = ' ';
  }
  std::istringstream in(spaced);
  std::string token;
  double beat = 0;
  while (in >> token) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos) {
      std::cerr << "bad melody token '" << token << "'\n";
      std::exit(1);
    }
    // A length that cannot be read counts as 0, which leaves the melody short for the length check
    // in Render to catch.
    const double beats = std::atof(token.c_str() + colon + 1);
    const std::string pitch = token.substr(0, colon);
    notes.push_back({beat, beats, pitch == "r" ? -1 : ParseNote(pitch)});
    beat += beats;
  }
  return notes;
}

/// The chord tone `degree` (0 root, 1 third, 2 fifth, 3 octave) as MIDI, root in `octave`.
int ChordTone(const Chord& c, int degree, int octave) {
  const int root = 12 * (octave + 1) + c.root;
  switch (degree) {
    case 0:
      return root;
    case 1:
      return root + c.third;
    case 2:
      return root + c.fifth;
    default:
      return root + 12;
  }
}

}  // namespace

StereoBuffer Render(const Track& track) {
  const double beat = 60.0 / track.bpm;
  const int bars = static_cast<int>(track.chords.size());
  // The buffer wraps, so a release that runs past the last bar sounds over the first one, as it
  // would on a repeat. Twelve bars at 96 bpm are 48 beats of 0.625 s: 30 s, or 1440000 frames.
  StereoBuffer mix = StereoBuffer::Seconds(bars * 4 * beat, true);
  // One generator serves the whole track and is drawn from once per note or hit, in the order they
  // are scheduled. Adding or removing one therefore shifts the loudness of those scheduled after
  // it.
  Rng rng(std::hash<std::string>{}(track.name) & 0xFFFF);
  // A touch of unevenness in loudness keeps the patterns from sounding stamped out.
  const auto human = [&](float v) { return v * rng.Range(0.88f, 1.0f); };

  // Melody.
  const auto melody = ParseMelody(track.melody);
  const double melodyBeats = melody.empty() ? 0 : melody.back().beat + melody.back().beats;
  // An exact comparison works because lengths such as 0.5 and 1.5 have exact binary values; thirds
  // of a beat would not add up exactly. A final rest must be written out, or the bar counts as
  // short.
  if (melodyBeats != bars * 4) {
    std::cerr << track.name << ": melody has " << melodyBeats << " beats for " << bars * 4 << '\n';
    std::exit(1);
  }
  for (const MelodyNote& m : melody) {
    if (m.midi < 0) continue;
    // Holding 92 % of the written length leaves a small gap, so repeated notes are heard apart:
    // one beat at 120 bpm is held for 0.46 s of its 0.5 s.
    Play(track.lead,
         {.start = m.beat * beat,
          .length = m.beats * beat * 0.92,
          .hz = MidiHz(m.midi),
          .velocity = human(track.leadVelocity),
          .pan = 0.1f},
         mix);
  }

  for (int bar = 0; bar < bars; ++bar) {
    const Chord chord = ParseChord(track.chords[bar]);
    const double barStart = bar * 4 * beat;

    // Held chord, voiced close around middle C: root between E3 and D#4, then the others.
    int root = 12 * 4 + chord.root;
    // C starts at 48 and moves up to 60, giving 60, 64, 67, while G stays at 55, giving 55, 59,
    // 62. Changes of chord thus move by small steps.
    if (root < 52) root += 12;
    std::vector<int> voicing = {0, chord.third, chord.fifth};
    // Zero means no seventh; adding it would sound the root twice.
    if (chord.seventh) voicing.push_back(chord.seventh);
    for (int interval : voicing) {
      Play(track.chordVoice,
           {.start = barStart,
            .length = 4 * beat * 0.97,
            .hz = MidiHz(root + interval),
            .velocity = human(track.chordVelocity),
            .pan = -0.25f},
           mix);
    }

    // Broken chord in eighths.
    for (int i = 0; i < 8; ++i) {
      // The pattern is indexed without a length check and must have eight characters.
      const char c = track.arpeggio.pattern[static_cast<size_t>(i)];
      // Anything but a digit from 0 to 3 is a rest, so ChordTone's default case only ever sees 3
      // from here.
      if (c < '0' || c > '3') continue;
      const int midi = ChordTone(chord, c - '0', track.arpeggio.octave);
      Play(track.arpeggio.instrument,
           {.start = barStart + i * beat / 2,
            .length = beat * 0.45,
            .hz = MidiHz(midi),
            .velocity = human(track.arpeggio.velocity),
            .pan = 0.35f},
           mix);
    }

    // Bass: the root between E2 and D#3, low enough to anchor, high enough for phone speakers;
    // its fifth above when that stays low, else below.
    int bass = 12 * 3 + chord.root;
    // The result lies in 40..51: F stays at 41, C moves from 36 to 48.
    if (bass < 40) bass += 12;
    // Five semitones down is the same fifth an octave lower. F at 41 takes 48 above it, while C at
    // 48 would reach 55 and takes 43 below instead.
    const int fifth = bass + 7 <= 52 ? bass + 7 : bass - 5;
    if (track.bassEighths) {
      // Off-beat eighths play at three quarters of the loudness, and the fifth on the fourth beat
      // leads into the next bar.
      for (int i = 0; i < 8; ++i) {
        Play(Instrument::Bass,
             {.start = barStart + i * beat / 2,
              .length = beat * 0.4,
              .hz = MidiHz(i == 6 ? fifth : bass),
              .velocity = human(track.bassVelocity * (i % 2 ? 0.75f : 1.0f)),
              .pan = 0},
             mix);
      }
    } else {
      Play(Instrument::Bass,
           {.start = barStart,
            .length = beat * 1.8,
            .hz = MidiHz(bass),
            .velocity = human(track.bassVelocity),
            .pan = 0},
           mix);
      // The second half of the bar is a little softer, and in every other bar it moves to the
      // fifth so the line does not stand still.
      Play(Instrument::Bass,
           {.start = barStart + 2 * beat,
            .length = beat * 1.8,
            .hz = MidiHz(bar % 2 ? fifth : bass),
            .velocity = human(track.bassVelocity * 0.85f),
            .pan = 0},
           mix);
    }

    for (const DrumLine& line : track.drums) {
      for (int s = 0; s < 16; ++s) {
        // Sixteen characters are needed, one for each quarter of a beat: at 96 bpm step 8 falls
        // 1.25 s into the bar, on the third beat.
        const char c = line.pattern[static_cast<size_t>(s)];
        if (c != 'x' && c != 'o') continue;
        Hit(line.drum, barStart + s * beat / 4, human(line.velocity * (c == 'o' ? 0.5f : 1.0f)),
            line.pan, mix);
      }
    }
  }

  Reverb(0.6f, 0.5f).Apply(mix, track.reverb);
  // Comes after the reverb, which changes the peak. Since the whole mix is scaled together, the
  // velocities in a Track set only the balance between parts, not how loud the file is.
  mix.Normalize(0.8f);
  return mix;
}

// A track's chords and melody must change together, four beats to each chord, or Render stops the
// program. Arpeggio patterns have eight characters and drum patterns sixteen. Bars and bpm fix the
// duration: 16 bars at 120 bpm are 64 beats of 0.5 s, or 32 s.
std::vector<Track> GameTracks() {
  std::vector<Track> tracks;

  // Main theme: C major, unhurried, keys and a flute over a harp.
  tracks.push_back({
      .name = "MainTheme",
      .bpm = 96,  // 12 bars: 30 s
      .chords = {"C", "G", "Am", "F", "C", "Em", "F", "G", "Am", "F", "Dm", "G"},
      .melody = "E5:1.5 D5:0.5 C5:1 G4:1 | D5:1.5 C5:0.5 B4:1 G4:1 | C5:1 E5:1 A5:1.5 G5:0.5 |"
                "F5:1 E5:0.5 D5:0.5 C5:2 | E5:1.5 D5:0.5 C5:1 E5:1 | G5:1.5 E5:0.5 B4:2 |"
                "A4:1 C5:1 F5:1 E5:1 | D5:3 r:1 | C5:1 B4:0.5 A4:0.5 E5:2 |"
                "F5:1 E5:0.5 D5:0.5 C5:1 A4:1 | D5:1 F5:1 A5:1 G5:0.5 F5:0.5 | E5:1 D5:1 r:2",
      .lead = Instrument::Flute,
      .leadVelocity = 0.32f,
      .chordVoice = Instrument::Pad,
      .chordVelocity = 0.10f,
      .arpeggio = {Instrument::Pluck, "0123212.", 0.16f, 3},
      .bassVelocity = 0.30f,
      .bassEighths = false,
      .drums = {{Drum::Kick, "x.......x.......", 0.35f, 0},
                {Drum::Shaker, "..o...o...o...o.", 0.10f, 0.3f}},
      .reverb = 0.55f,
  });

  // Level 1: F major, bright and bouncing, marimba lead.
  tracks.push_back({
      .name = "Level1",
      .bpm = 120,  // 16 bars: 32 s
      .chords = {"F", "C", "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "Bb", "F", "C", "Dm", "Bb", "Gm",
                 "C"},
      .melody = "A4:0.5 C5:0.5 F5:1 E5:0.5 D5:0.5 C5:1 | G4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 G4:1 |"
                "A4:0.5 D5:0.5 F5:1 E5:0.5 D5:0.5 A4:1 | Bb4:0.5 D5:0.5 F5:1 D5:1 r:1 |"
                "C5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 C5:1 | E5:0.5 G5:0.5 C6:1 Bb5:0.5 G5:0.5 E5:1 |"
                "D5:1 F5:1 Bb5:1 A5:0.5 G5:0.5 | G5:1.5 E5:0.5 C5:2 |"
                "D5:1 F5:0.5 E5:0.5 D5:1 A4:1 | Bb4:1 D5:0.5 C5:0.5 Bb4:1 F4:1 |"
                "A4:0.5 C5:0.5 F5:0.5 A5:0.5 G5:1 F5:1 | E5:1 G5:1 C5:2 |"
                "F5:0.5 E5:0.5 D5:0.5 C5:0.5 D5:1 A4:1 | D5:0.5 C5:0.5 Bb4:0.5 A4:0.5 Bb4:1 D5:1 |"
                "G4:0.5 Bb4:0.5 D5:1 C5:0.5 Bb4:0.5 G4:1 | E5:1 G5:1 E5:0.5 D5:0.5 C5:1",
      .lead = Instrument::Marimba,
      .leadVelocity = 0.45f,
      .chordVoice = Instrument::Keys,
      .chordVelocity = 0.09f,
      .arpeggio = {Instrument::Pluck, "0.2.1.2.", 0.14f, 4},
      .bassVelocity = 0.30f,
      .bassEighths = true,
      .drums = {{Drum::Kick, "x.......x.......", 0.38f, 0},
                {Drum::Snare, "....x.......x...", 0.16f, -0.1f},
                {Drum::Hat, "o.x.o.x.o.x.o.x.", 0.07f, 0.35f}},
      .reverb = 0.35f,
  });

  // Level 2: G major, dreamy, a music box over soft pads.
  tracks.push_back({
      .name = "Level2",
      .bpm = 90,  // 12 bars: 32 s
      .chords = {"G", "Em", "C", "D", "G", "Bm", "C", "D", "Em", "C", "Am", "D"},
      .melody = "B4:1 D5:1 G5:2 | G5:1 E5:1 B4:2 | C5:1 E5:1 G5:1 E5:1 | F#5:2 D5:1 A4:1 |"
                "B4:1 D5:1 G5:1 A5:1 | B5:2 F#5:1 D5:1 | E5:1.5 D5:0.5 C5:1 E5:1 | D5:3 r:1 |"
                "E5:1 G5:1 B5:1.5 A5:0.5 | G5:1 E5:1 C5:2 | A4:1 C5:1 E5:1 D5:1 |"
                "F#5:1 E5:0.5 D5:0.5 A4:2",
      .lead = Instrument::MusicBox,
      .leadVelocity = 0.40f,
      .chordVoice = Instrument::Pad,
      .chordVelocity = 0.12f,
      .arpeggio = {Instrument::Keys, "0.2.3.2.", 0.10f, 3},
      .bassVelocity = 0.28f,
      .bassEighths = false,
      .drums = {{Drum::Kick, "x.........x.....", 0.30f, 0},
                {Drum::Shaker, "....o.......o..o", 0.09f, -0.3f}},
      .reverb = 0.7f,
  });

  // Level 3: D major, light and quick, a harp lead with keys.
  tracks.push_back({
      .name = "Level3",
      .bpm = 100,  // 12 bars: 28.8 s
      .chords = {"D", "A", "Bm", "G", "D", "A", "G", "A", "Bm", "G", "Em", "A"},
      .melody = "F#5:0.5 A5:0.5 F#5:0.5 D5:0.5 E5:1 F#5:1 | E5:0.5 C#5:0.5 A4:1 E5:1 C#5:1 |"
                "D5:0.5 F#5:0.5 B5:1 A5:0.5 F#5:0.5 D5:1 | G5:1 F#5:0.5 E5:0.5 D5:1 B4:1 |"
                "A4:0.5 D5:0.5 F#5:0.5 A5:0.5 G5:1 F#5:1 | E5:1 A5:1 G5:0.5 F#5:0.5 E5:1 |"
                "D5:1 B4:0.5 D5:0.5 G5:1 F#5:1 | E5:2 C#5:1 r:1 |"
                "B4:0.5 D5:0.5 F#5:1 E5:0.5 D5:0.5 C#5:1 | B4:1 D5:1 G5:1 F#5:1 |"
                "E5:0.5 F#5:0.5 G5:1 B5:1 A5:1 | A5:1 G5:0.5 F#5:0.5 E5:1 C#5:1",
      .lead = Instrument::Pluck,
      .leadVelocity = 0.42f,
      .chordVoice = Instrument::Keys,
      .chordVelocity = 0.10f,
      .arpeggio = {Instrument::Marimba, "02120212", 0.12f, 4},
      .bassVelocity = 0.26f,
      .bassEighths = true,
      .drums = {{Drum::Kick, "x.....x.x.......", 0.34f, 0},
                {Drum::Snare, "....x.......x..o", 0.14f, 0.1f},
                {Drum::Shaker, "x.o.x.o.x.o.x.o.", 0.07f, -0.35f}},
      .reverb = 0.4f,
  });
  return tracks;
}

}  // namespace velloran::soundgen
