// velloran-soundgen OUTDIR: renders the game's sound effects into OUTDIR/Sounds and its music
// into OUTDIR/Music as WAV files. tools/soundgen/make-content turns them into the Ogg Vorbis
// files under content/.
#include <cstring>
#include <filesystem>
#include <iostream>

#include "effects.h"
#include "music.h"
#include "wav_file.h"

namespace fs = std::filesystem;
using namespace velloran::soundgen;

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::cerr << "usage: velloran-soundgen OUTDIR\n"
                 "Writes OUTDIR/Sounds/*.wav (effects) and OUTDIR/Music/*.wav (loops).\n";
    return argc == 2 ? 0 : 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "Sounds", ec);
  fs::create_directories(out / "Music", ec);
  if (ec) {
    std::cerr << "cannot create " << out << ": " << ec.message() << '\n';
    return 1;
  }
  bool ok = true;
  for (const Effect& e : GameEffects()) {
    const fs::path file = out / "Sounds" / (e.name + ".wav");
    ok = WriteWav(file.string(), e.sound) && ok;
    std::cout << file.string() << "  " << static_cast<double>(e.sound.frames()) / kRate << " s\n";
  }
  for (const Track& t : GameTracks()) {
    const StereoBuffer music = Render(t);
    const fs::path file = out / "Music" / (t.name + ".wav");
    ok = WriteWav(file.string(), music) && ok;
    std::cout << file.string() << "  " << static_cast<double>(music.frames()) / kRate << " s\n";
  }
  return ok ? 0 : 1;
}
