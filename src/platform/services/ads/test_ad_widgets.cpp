/*
 * Builds the test ads' UI objects in code. Rect makes a placed child on the UI layer; Label and
 * PushButton start from such a child and add their components, and PushButton calls Label for its
 * caption.
 */
#include "platform/services/ads/test_ad_widgets.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform::test_ad_widgets {

GameObject& Rect(GameObject& parent, const std::string& name, const RectPlacement& place) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent);
  go.SetLayer(Layers::UI);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(place.anchorMin, place.anchorMax);
  rt.SetPivot(place.pivot);
  rt.SetSizeDelta(place.size);
  rt.SetAnchoredPosition(place.position);
  return go;
}

Text& Label(GameObject& parent, const std::string& text, int fontSize, glm::vec4 color) {
  // Anchors at opposite corners with a zero size delta stretch the label over its parent, whatever
  // the parent's size.
  GameObject& go = Rect(parent, "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  auto& label = go.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = TextAnchor::MiddleCenter;
  // Keeps the text out of touch hits, so a press on a caption lands on the button behind it.
  label.raycastTarget = false;
  return label;
}

Button& PushButton(GameObject& parent, const std::string& name, const RectPlacement& place,
                   const std::string& label, glm::vec4 color, std::function<void()> onClick) {
  GameObject& go = Rect(parent, name, place);
  auto& image = go.AddComponent<Image>();
  image.shape = ImageShape::RoundedRect;
  // The radius follows the shorter side: a 380 by 160 button gets 48, a 150 by 150 one gets 45.
  image.cornerRadius = std::min(place.size.x, place.size.y) * 0.3f;
  image.color = color;
  auto& button = go.AddComponent<Button>();
  button.AddPersistentListener(std::move(onClick));
  Label(go, label, static_cast<int>(place.size.y * 0.45f), kInk);
  return button;
}

}  // namespace platform::test_ad_widgets
