/*
 * Moves an image to the pointer on each update and switches its own object's scale while the
 * pointer is held. Awake settles which image that is, or destroys the image's object when
 * isOnlyEditor is set.
 */
#include "ui/finger_image.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace velloran {

void FingerImage::Awake() {
  if (!fingerImage) fingerImage = GetComponent<platform::Image>();
  // The whole object goes, not just the image, and this behaviour with it when both sit on the
  // same object.
  if (isOnlyEditor && fingerImage) scene().Destroy(fingerImage->gameObject());
}

void FingerImage::Update() {
  auto* input = engine().GetSubsystem<platform::Input>();
  if (!input) return;
  const platform::PointerState& pointer = input->pointer();
  transform().SetLocalScale(pointer.held ? clickScale : glm::vec3(1));
  if (!fingerImage) return;
  auto* rect = fingerImage->GetComponent<platform::RectTransform>();
  platform::RectTransform* parent = rect ? rect->parentRect() : nullptr;
  // The pointer is in screen coordinates, so it is converted into the parent's space first; if
  // that fails, the marker stays where it was.
  glm::vec2 local;
  if (parent && parent->ScreenPointToLocal(pointer.position, local))
    fingerImage->transform().SetLocalPosition(glm::vec3(local, 0));
}

void FingerImage::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("fingerImage", fingerImage);
  v.Field("clickScale", clickScale);
  v.Field("isOnlyEditor", isOnlyEditor);
}

}  // namespace velloran
