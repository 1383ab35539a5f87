/*
 * Lets the cat eat the cake on touch and pays its satiety points when the object is destroyed. The
 * touch only starts the sound and the shrink; the end of the shrink destroys the object, which
 * leads to OnDestroy.
 */
#include "items/food.h"

#include "game/game_control.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "ui/audio_manager.h"

namespace velloran {

void Food::OnTriggerEnter(platform::Collider& other) {
  if (hasHitCat || !other.gameObject().CompareTag("Cat")) return;
  hasHitCat = true;
  scene().Destroy(GetComponent<platform::Rigidbody>());
  // The cake may be swept away during the shrink, so the callback holds a reference it can test
  // instead of a bare pointer.
  platform::Ref<platform::GameObject> self(&gameObject());
  platform::Tween::Scale(transform(), glm::vec3(0), kEatSeconds).OnComplete([self] {
    if (self) self->scene().Destroy(*self);
  });
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(eatSound);
}

// Paying here and not on touch gives the points once for either ending: an eaten cake pays after
// its 0.5 s shrink, not at the bite.
void Food::OnDestroy() {
  GameControl* control = GameControl::Instance.get();
  if (!control) {
    platform::Log::Warning("Food: no controller; ", addRepletion, " satiety points not given");
    return;
  }
  control->TakeCatRepletion(addRepletion);
  platform::Log::Debug("FeedCat: ", control->CatCurrentRepletion());
}

void Food::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("eatSound", eatSound);
  v.Field("addRepletion", addRepletion);
}

}  // namespace velloran
