/*
 * Builds a full-screen ad or consent dialog in code and runs it until it goes. Create wires the
 * buttons to Click, Close and Choose; Update measures real time against the start time, raises
 * onCountdownEnd once and rewrites the label. The end can come through Close, through Choose by
 * way of Close, or through OnDestroy, and closed_ makes sure onClose is raised only for the first
 * of them.
 */
#include "platform/services/ads/test_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/ads/test_ad_widgets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace platform {

namespace w = test_ad_widgets;

GameObject& TestAdOverlay::Create(Scene& scene, Kind kind, float seconds, Hooks hooks) {
  GameObject& root = scene.CreateGameObject("TestAdOverlay");
  root.SetLayer(Layers::UI);
  root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
  auto& overlay = root.AddComponent<TestAdOverlay>();
  overlay.kind_ = kind;
  // A negative length becomes 0, which ends the countdown at the first Update. Consent gets 0 as
  // well, but Update returns early for it, so its countdown never counts as done.
  overlay.seconds_ = kind == Kind::Consent ? 0 : std::max(seconds, 0.0f);
  overlay.hooks_ = std::move(hooks);
  overlay.startedAt_ = scene.engine().clock().realtimeSinceStartup;
  // The button callbacks hold this Ref and test it before use, so a click that comes after the
  // overlay is gone does nothing.
  Ref<TestAdOverlay> self(overlay);

  // The panel takes every touch, so nothing of the game underneath can be pressed.
  GameObject& panel = w::Rect(root, "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  panel.AddComponent<Image>().color = w::kShade;
  auto& body = panel.AddComponent<Button>();
  body.pressedScale = 1;
  body.pressedColor = glm::vec4(1);
  body.AddPersistentListener([self] {
    if (self) self->Click();
  });

  GameObject& title =
      w::Rect(panel, "Title", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -360}, {960, 140}});
  w::Label(title, kind == Kind::Consent ? "Ads and your data" : "Test ad", 96, w::kPaper).bold =
      true;
  GameObject& countdown =
      w::Rect(panel, "Countdown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 200}});
  overlay.countdownText = Ref<Text>(w::Label(countdown, "", 64, w::kPaper));

  if (kind == Kind::Consent) {
    w::PushButton(panel, "AllowButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-220, 320}, {380, 160}},
                  "Allow", w::kLemon, [self] {
                    if (self) self->Choose(true);
                  });
    w::PushButton(panel, "DenyButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {220, 320}, {380, 160}},
                  "Deny", w::kPaper, [self] {
                    if (self) self->Choose(false);
                  });
  } else {
    w::PushButton(panel, "CloseButton", {{1, 1}, {1, 1}, {1, 1}, {-48, -48}, {150, 150}}, "×",
                  w::kPaper, [self] {
                    if (self) self->Close();
                  });
  }
  scene.DontDestroyOnLoad(root);
  // Fills the label at once. The consent dialog depends on this call, because its Update returns
  // before it reaches Refresh.
  overlay.Refresh();
  return root;
}

float TestAdOverlay::remainingSeconds() const {
  if (countdownDone_) return 0;
  // The subtraction is done in double and only the difference is narrowed: with a length of 5 and
  // 1.5 s gone, 3.5 is left.
  const double elapsed = engine().clock().realtimeSinceStartup - startedAt_;
  return std::max(0.0f, seconds_ - static_cast<float>(elapsed));
}

std::string TestAdOverlay::CountdownLabel() const {
  // Rounding up keeps the label from showing 0 early: 4.2 s left reads 5, and 0.2 s left still
  // reads 1.
  const int left = static_cast<int>(std::ceil(remainingSeconds()));
  switch (kind_) {
    case Kind::RewardedVideo:
      return countdownDone_ ? "Reward earned" : "Reward in " + std::to_string(left);
    case Kind::Interstitial:
      return countdownDone_ ? "Ad finished" : "Ad ends in " + std::to_string(left);
    case Kind::Consent:
      return "May ads be chosen for you?";
  }
  return {};
}

void TestAdOverlay::Update() {
  if (closed_ || kind_ == Kind::Consent) return;
  // Real time: the game's time scale is 0 while an ad plays.
  if (!countdownDone_ && remainingSeconds() <= 0) {
    // Set before the hook runs, so a hook that closes the overlay reports a finished countdown to
    // onClose.
    countdownDone_ = true;
    if (hooks_.onCountdownEnd) hooks_.onCountdownEnd();
  }
  Refresh();
}

void TestAdOverlay::Refresh() {
  if (countdownText) countdownText->text = CountdownLabel();
}

void TestAdOverlay::Close() {
  if (closed_) return;
  // Set before the hook and Destroy: a second Close from inside the hook returns at once, and
  // OnDestroy does not raise onClose again.
  closed_ = true;
  if (hooks_.onClose) hooks_.onClose(countdownDone_);
  scene().Destroy(gameObject());
}

void TestAdOverlay::Click() {
  if (!closed_ && hooks_.onClick) hooks_.onClick();
}

void TestAdOverlay::Choose(bool allowed) {
  if (closed_ || kind_ != Kind::Consent) return;
  // The choice is heard before the close, so a listener gets onConsent first and then onClose with
  // false.
  if (hooks_.onConsent) hooks_.onConsent(allowed);
  Close();
}

void TestAdOverlay::OnDestroy() {
  // Taken down by something else (the engine shutting down): the ad still ends.
  if (closed_) return;
  closed_ = true;
  if (hooks_.onClose) hooks_.onClose(countdownDone_);
}

void TestAdOverlay::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("countdownText", countdownText);
}

}  // namespace platform
