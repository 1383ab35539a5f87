#pragma once
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/services/ads/ad_types.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class GameObject;
class Scene;

/// The banner of the test ad network: a strip across the top or bottom edge of the screen with
/// the text "Test banner" and a small close button, on a canvas above the game's. Built by the
/// test ad network; main thread only.
class TestAdBanner final : public Behaviour {
 public:
  struct Hooks {
    std::function<void()> onClick;        ///< the strip was tapped
    std::function<void()> onCloseTapped;  ///< its close button was tapped
  };

  /// Sorting order of the banner's canvas: above the game, below a full-screen ad.
  static constexpr int kSortingOrder = 29000;
  /// Height of the strip, in screen pixels, when the load gave no size.
  static constexpr float kDefaultHeightPixels = 100;

  /// Builds the strip as a scene root that survives scene switches. `heightPixels` 0 picks the
  /// default.
  static GameObject& Create(Scene& scene, AdBannerPosition position, float heightPixels,
                            Hooks hooks);

  AdBannerPosition position() const { return position_; }
  /// The strip's height in screen pixels.
  float heightPixels() const { return heightPixels_; }

  /// A tap on the strip.
  void Click();
  /// A tap on the strip's close button.
  void TapClose();

  /// Keeps the strip `heightPixels` tall when the window changes.
  void LateUpdate() override;

 private:
  void FitToScreen();

  Ref<RectTransform> strip_;
  Ref<RectTransform> close_;
  AdBannerPosition position_ = AdBannerPosition::Bottom;
  float heightPixels_ = kDefaultHeightPixels;
  Hooks hooks_;
};

}  // namespace platform
