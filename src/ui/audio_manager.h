#pragma once
// Plays the main scene's music and sound effects. Four long-lived sources serve the frequent
// sounds, one-shot effects get a source of their own that goes away when the clip is over, and
// the music is either the looping menu theme or the level playlist. One object of the main
// scene, reached through AudioManager::Instance.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

class AudioManager final : public platform::Behaviour {
 public:
  /// Seconds between selecting a track and hearing it.
  static constexpr float kBgmStartDelay = 1;
  /// Seconds of silence between two level tracks: none, the playlist plays on like one loop.
  static constexpr float kBgmGap = 0;
  /// Preference keys of the player's choices: 1 on (the default), 0 off.
  static constexpr const char* kMusicOnKey = "MusicOn";
  static constexpr const char* kSoundOnKey = "SoundOn";

  // --- The record, in declaration order. Clips are content paths ("Sounds/ButtonClick"). ---

  static platform::Ref<AudioManager> Instance;
  std::string buttonSound;
  std::string mainSound;
  std::string clickItemSound;
  std::string catHitSound;
  std::string purchaseSound;
  /// Played by the cat when it eats.
  std::string eatSound;
  /// The level playlist, in play order; must hold at least one clip.
  std::vector<std::string> Bgms;
  /// Music volume, 0..1.
  float bgmVolume = 0.5f;
  /// The result popups: a won level's sting, a lost level's "oh no", and one rising chime per
  /// star as the stars pop in.
  std::string winSound;
  std::string loseSound;
  std::vector<std::string> starSounds;

  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;

  /// Plays `clip` once on a fresh child source, so any number can overlap; the child is
  /// destroyed after the clip's length in real time. An empty clip is ignored.
  void SetAndPlaySound(const std::string& clip);
  /// (Re)start the button, item-click and cat-hit sources from the beginning.
  void PlayButtonSound();
  void PlayClickItemSound();
  void PlayCatHitSound();
  void PlayPurchaseSound();
  /// Switches to the menu theme: looping, after 1 s; stops the playlist.
  void PlayMainBgm();
  /// Switches to the level playlist, unless it is already playing.
  void PlayLevelBgm();

  /// The player's music and sound switches. Kept in the preference store and applied at once:
  /// an off channel is muted (its sources still run, so switching back on resumes mid-track).
  /// The listener volume an ad turns down and up again is a separate control.
  bool IsMusicOn() const { return musicOn_; }
  bool IsSoundOn() const { return soundOn_; }
  void SetMusicOn(bool on);
  void SetSoundOn(bool on);

 private:
  void InstantiateAudio(const std::string& audioName, const std::string& clip,
                        platform::Ref<platform::AudioSource>& audio);
  platform::Routine AutoPlayBgm();
  platform::Routine DestroyWhenDone(platform::Ref<platform::GameObject> object, float seconds);
  /// Moves bgmIndex on (with wrap-around) and puts that track on the music source; false when
  /// the playlist is empty.
  bool SelectNextBgm();
  static void Restart(const platform::Ref<platform::AudioSource>& audio);
  /// Mutes or unmutes every source by the channel it belongs to.
  void ApplyChannels();

  platform::Ref<platform::AudioSource> bgmAudio;
  platform::Ref<platform::AudioSource> clickItemAudio;
  platform::Ref<platform::AudioSource> buttonAudio;
  platform::Ref<platform::AudioSource> catHitSoundAudio;
  bool isPlayMainBgm = false;
  int bgmIndex = 0;
  bool warnedEmptyPlaylist_ = false;
  bool musicOn_ = true;
  bool soundOn_ = true;
};

}  // namespace velloran
