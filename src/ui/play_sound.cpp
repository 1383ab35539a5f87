/*
 * Hands its clip to the shared AudioManager once, in Start, unless isPlayOnAwake is off.
 */
#include "ui/play_sound.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "ui/audio_manager.h"

namespace velloran {

void PlaySound::Start() {
  if (!isPlayOnAwake) return;
  // Instance is set in AudioManager's Awake, so it is empty until a manager has woken up; the clip
  // is then dropped, not retried.
  if (!AudioManager::Instance) {
    platform::Log::Warning("PlaySound on '", gameObject().name, "': no AudioManager, '", clip,
                           "' not played");
    return;
  }
  AudioManager::Instance->SetAndPlaySound(clip);
}

void PlaySound::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("isPlayOnAwake", isPlayOnAwake);
  v.Field("clip", clip);
}

}  // namespace velloran
