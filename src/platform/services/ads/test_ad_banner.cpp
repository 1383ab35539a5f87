/*
 * Builds the test banner as its own canvas holding a strip, a label and a round close button, and
 * keeps the strip a fixed number of screen pixels tall. Taps are only passed on to the caller's
 * hooks, so taking the banner off the screen is left to the owner. The size is set once at the end
 * of Create and again in every LateUpdate.
 */
#include "platform/services/ads/test_ad_banner.h"

#include "platform/core/scene.h"
#include "platform/services/ads/test_ad_widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {

namespace w = test_ad_widgets;

GameObject& TestAdBanner::Create(Scene& scene, AdBannerPosition position, float heightPixels,
                                 Hooks hooks) {
  GameObject& root = scene.CreateGameObject("TestAdBanner");
  root.SetLayer(Layers::UI);
  root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
  auto& banner = root.AddComponent<TestAdBanner>();
  banner.position_ = position;
  banner.heightPixels_ = heightPixels > 0 ? heightPixels : kDefaultHeightPixels;
  banner.hooks_ = std::move(hooks);
  Ref<TestAdBanner> self(banner);

  // The strip hangs on the edge it is anchored to: y is 0 for the bottom and 1 for the top.
  const float edge = position == AdBannerPosition::Bottom ? 0.0f : 1.0f;
  GameObject& strip =
      w::Rect(root, "Strip", {{0, edge}, {1, edge}, {0.5f, edge}, {0, 0}, {0, 100}});
  banner.strip_ = Ref<RectTransform>(strip.GetComponent<RectTransform>());
  strip.AddComponent<Image>().color = w::kLemon;
  auto& body = strip.AddComponent<Button>();
  body.pressedScale = 1;
  // The listener holds a Ref and tests it, so a tap that comes after the component is gone does
  // nothing.
  body.AddPersistentListener([self] {
    if (self) self->Click();
  });
  w::Label(strip, "Test banner", 40, w::kInk);
  GameObject& close =
      w::Rect(strip, "CloseButton", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {80, 80}});
  banner.close_ = Ref<RectTransform>(close.GetComponent<RectTransform>());
  auto& closeImage = close.AddComponent<Image>();
  closeImage.shape = ImageShape::Circle;
  closeImage.color = w::kPaper;
  close.AddComponent<Button>().AddPersistentListener([self] {
    if (self) self->TapClose();
  });
  w::Label(close, "×", 48, w::kInk);

  scene.DontDestroyOnLoad(root);
  banner.FitToScreen();
  return root;
}

void TestAdBanner::FitToScreen() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !strip_) return;
  // A banner's size is in screen pixels; the canvas scales with the window.
  const float units = heightPixels_ / canvas->scaleFactor();
  strip_->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, units);
  if (close_) close_->SetSizeDelta(glm::vec2(units * 0.8f));
}

void TestAdBanner::LateUpdate() {
  FitToScreen();
}

void TestAdBanner::Click() {
  if (hooks_.onClick) hooks_.onClick();
}

void TestAdBanner::TapClose() {
  if (hooks_.onCloseTapped) hooks_.onCloseTapped();
}

}  // namespace platform
