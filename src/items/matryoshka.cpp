/*
 * Steps a doll through its stages, one per tap, by way of onClick. DestroySelf is overridden to
 * play a sound only, so the real removal goes through RealDestroySelf.
 */
#include "items/matryoshka.h"

#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;

void Matryoshka::Awake() {
  GameObject* authored = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
  GameObject* modle = authored ? authored->Find("Modle") : nullptr;
  modles.clear();
  for (size_t i = 0; modle && i < kStages && i < modle->childCount(); ++i)
    modles.emplace_back(modle->GetChild(i));
  if (modles.size() != kStages)
    platform::Log::Warning("Matryoshka '", gameObject().name, "': needs a \"Modle\" child with ",
                           kStages, " stages");
  onClick = [this] { NextStage(); };
}

void Matryoshka::NextStage() {
  curIndex += 1;
  // With two stages the first tap gives 1 and opens the doll, the second gives 2 and removes it.
  // If no stages were found, the first tap removes it.
  if (curIndex >= static_cast<int>(modles.size())) {
    RealDestroySelf();
    return;
  }
  platform::Ref<Matryoshka> self(this);
  for (int i = 0; i < static_cast<int>(modles.size()); ++i) {
    GameObject* stage = modles[i].get();
    if (!stage) continue;
    if (i == curIndex) {
      stage->SetActive(true);
    } else if (i < curIndex) {
      platform::Tween::Scale(stage->transform(), glm::vec3(0), kOpenSeconds)
          .Unscaled()
          .OnComplete([self] {
            // Makes the doll tappable again once the outer stage has gone.
            if (self) self->hasClick = false;
          });
    } else {
      stage->SetActive(false);
    }
  }
}

// The qualified call is needed: a plain DestroySelf() would reach the override below and the doll
// would stay.
void Matryoshka::RealDestroySelf() {
  GameItem::DestroySelf();
}

void Matryoshka::DestroySelf() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayClickItemSound();
}

}  // namespace velloran
