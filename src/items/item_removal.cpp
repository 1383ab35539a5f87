/*
 * Strips a holder of its physics, then lets a tween shrink it and destroy it at the end.
 */
#include "items/item_removal.h"

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace velloran {

void RemoveBodyAndShrink(platform::GameObject& holder, float seconds, bool unscaled) {
  platform::Scene& scene = holder.scene();
  scene.Destroy(holder.GetComponent<platform::Rigidbody>());
  for (platform::Collider* collider : holder.GetComponentsInChildren<platform::Collider>(true))
    scene.Destroy(*collider);
  // The holder can be destroyed before the shrink ends, for instance with its level, so the
  // callback checks a Ref first.
  platform::Ref<platform::GameObject> self(&holder);
  platform::Tween::Scale(holder.transform(), glm::vec3(0), seconds)
      .Unscaled(unscaled)
      .OnComplete([self] {
        if (self) self->scene().Destroy(*self);
      });
}

}  // namespace velloran
