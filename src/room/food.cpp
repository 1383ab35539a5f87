#include "room/food.h"

#include "game/game_control.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "room/cat_date.h"
#include "room/cat_repletion_slider.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

void Food::OnTriggerEnter(platform::Collider& other) {
  // The flag lets one contact through, so touching the cat again starts no second tween or sound.
  if (hasHitCat || other.gameObject().tag != "Cat") return;
  hasHitCat = true;
  if (auto* body = GetComponent<platform::Rigidbody>()) scene().Destroy(*body);
  platform::Ref<platform::GameObject> self(&gameObject());
  // This runs kEatSeconds later, when the object may be gone already, so it holds a Ref and checks
  // it.
  platform::Tween::Scale(transform(), glm::vec3(0), kEatSeconds).OnComplete([self] {
    if (self) self->scene().Destroy(*self);
  });
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(eatSound);
}

void Food::OnDestroy() {
  // The satiety was stored with the coins when the cake was bought (FeedCat); the cake going,
  // eaten or cleared away, shows it on the bar.
  if (GameControl* control = GameControl::Instance.get()) control->RefreshRepletionTexts();
  UiManager* ui = UiManager::Instance.get();
  if (ui && ui->CatRepletion) {
    if (auto* bar = ui->CatRepletion->GetComponent<CatRepletionSlider>()) bar->RefreshFullTime();
  }
}

void Food::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("eatSound", eatSound);
  v.Field("addRepletion", addRepletion);
}

}  // namespace velloran
