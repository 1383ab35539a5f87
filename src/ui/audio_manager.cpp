#include "ui/audio_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/event_system.h"

namespace velloran {

using platform::AudioSource;
using platform::GameObject;
using platform::Log;
using platform::Ref;

Ref<AudioManager> AudioManager::Instance;

namespace {
constexpr const char* kPlaylistRoutine = "AutoPlayBgm";

// One-shot children are named after the clip's file, so the name stays usable in a find path.
std::string ClipObjectName(const std::string& clip) {
  const auto slash = clip.find_last_of('/');
  return slash == std::string::npos ? clip : clip.substr(slash + 1);
}
}  // namespace

void AudioManager::Awake() {
  Instance = this;
  InstantiateAudio("ButtonAudio", buttonSound, buttonAudio);
  InstantiateAudio("Bgm", {}, bgmAudio);
  InstantiateAudio("Click", clickItemSound, clickItemAudio);
  InstantiateAudio("CatHit", catHitSound, catHitSoundAudio);
  bgmAudio->volume = bgmVolume;
  auto& prefs = engine().prefs();
  musicOn_ = prefs.GetInt(kMusicOnKey, 1) != 0;
  soundOn_ = prefs.GetInt(kSoundOnKey, 1) != 0;
  ApplyChannels();
  if (auto* events = engine().GetSubsystem<platform::EventSystem>()) {
    events->defaultButtonSound = [] {
      if (Instance) Instance->PlayButtonSound();
    };
  }
}

void AudioManager::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("buttonSound", buttonSound);
  v.Field("mainSound", mainSound);
  v.Field("clickItemSound", clickItemSound);
  v.Field("catHitSound", catHitSound);
  v.Field("purchaseSound", purchaseSound);
  v.Field("eatSound", eatSound);
  v.Field("Bgms", Bgms);
  v.Field("bgmVolume", bgmVolume);
  v.Field("winSound", winSound);
  v.Field("loseSound", loseSound);
  v.Field("starSounds", starSounds);
}

void AudioManager::InstantiateAudio(const std::string& audioName, const std::string& clip,
                                    Ref<AudioSource>& audio) {
  GameObject& child = scene().CreateGameObject(audioName, &gameObject());
  AudioSource& source = child.AddComponent<AudioSource>();
  source.playOnAwake = false;
  source.loop = false;
  source.clip = clip;
  audio = source;
}

void AudioManager::SetMusicOn(bool on) {
  musicOn_ = on;
  engine().prefs().SetInt(kMusicOnKey, on ? 1 : 0);
  ApplyChannels();
}

void AudioManager::SetSoundOn(bool on) {
  soundOn_ = on;
  engine().prefs().SetInt(kSoundOnKey, on ? 1 : 0);
  ApplyChannels();
}

void AudioManager::ApplyChannels() {
  for (platform::AudioSource* source :
       gameObject().GetComponentsInChildren<platform::AudioSource>(true))
    source->mute = source == bgmAudio.get() ? !musicOn_ : !soundOn_;
}

void AudioManager::SetAndPlaySound(const std::string& clip) {
  if (clip.empty()) return;
  Ref<AudioSource> audio;
  InstantiateAudio(ClipObjectName(clip), clip, audio);
  audio->mute = !soundOn_;
  audio->Play();
  const auto asset = audio->clipAsset();
  // A clip that does not load was logged by the clip cache; its child has nothing to wait for.
  const float length = asset ? asset->length() : 0.0f;
  // Real time, so a paused game neither keeps the child nor cuts the sound short.
  StartRoutine(DestroyWhenDone(&audio->gameObject(), length));
}

platform::Routine AudioManager::DestroyWhenDone(Ref<GameObject> object, float seconds) {
  co_await platform::WaitForSecondsRealtime{seconds};
  if (object) scene().Destroy(*object);
}

void AudioManager::Restart(const Ref<AudioSource>& audio) {
  // Play restarts a playing source from the beginning: one sound per source, never stacked.
  if (audio) audio->Play();
}

void AudioManager::PlayButtonSound() {
  Restart(buttonAudio);
}

void AudioManager::PlayClickItemSound() {
  Restart(clickItemAudio);
}

void AudioManager::PlayCatHitSound() {
  Restart(catHitSoundAudio);
}

void AudioManager::PlayPurchaseSound() {
  SetAndPlaySound(purchaseSound);
}

void AudioManager::PlayMainBgm() {
  if (bgmAudio) {
    bgmAudio->Stop();
    bgmAudio->clip = mainSound;
    bgmAudio->loop = true;
    bgmAudio->PlayDelayed(kBgmStartDelay);
  }
  isPlayMainBgm = true;
  StopRoutine(kPlaylistRoutine);
}

void AudioManager::PlayLevelBgm() {
  // Level music already selected: consecutive levels keep the playlist going.
  if (!isPlayMainBgm) return;
  if (bgmAudio) bgmAudio->Stop();
  isPlayMainBgm = false;
  if (!SelectNextBgm()) return;
  bgmAudio->PlayDelayed(kBgmStartDelay);
  StartRoutine(kPlaylistRoutine, AutoPlayBgm());
}

bool AudioManager::SelectNextBgm() {
  if (Bgms.empty()) {
    // A content error; once is enough, and the music stays silent until the menu theme.
    if (!warnedEmptyPlaylist_) Log::Error("AudioManager: Bgms is empty, no level music plays");
    warnedEmptyPlaylist_ = true;
    return false;
  }
  if (!bgmAudio) return false;
  bgmIndex = bgmIndex + 1 >= static_cast<int>(Bgms.size()) || bgmIndex < 0 ? 0 : bgmIndex + 1;
  bgmAudio->clip = Bgms[bgmIndex];
  bgmAudio->loop = false;
  return true;
}

platform::Routine AudioManager::AutoPlayBgm() {
  for (;;) {
    // Every frame: a tenth of a second between looks was heard as a hiccup between tracks.
    co_await platform::NextFrame{};
    if (isPlayMainBgm || !bgmAudio) continue;
    // A delayed start still pending counts as playing, so a just-selected track is not skipped.
    if (bgmAudio->time() == 0 && !bgmAudio->isPlaying()) {
      bgmAudio->Stop();
      if (SelectNextBgm()) bgmAudio->PlayDelayed(kBgmGap);
    }
  }
}

}  // namespace velloran
