/*
 * Starts the sounds, tweens and star routine of a result popup and returns without waiting for
 * them. Celebrate stores each star's scale in starScales_ and shrinks the star to zero; PopStars
 * later grows it back to the stored value, so both lists must keep the same order. The coin count
 * is a tween on the label, which ShowCoins kills before it writes its own sum. Waits and tweens
 * use real time, so they also run while game time is stopped.
 */
#include "ui/result_celebration.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Ref;
using platform::Tween;

namespace {
// Without an AudioManager the clip is skipped silently, so the visual part works on its own.
void Play(const std::string& clip) {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(clip);
}
}  // namespace

void ResultCelebration::Celebrate(int gainedStars, int coins) {
  if (AudioManager* audio = AudioManager::Instance.get()) Play(audio->winSound);
  React(true);
  if (confetti) confetti->SetActive(true);
  // Hidden until their turn; the popup's own opening scales the whole card meanwhile.
  starScales_.clear();
  for (const Ref<GameObject>& star : stars) {
    // An empty slot gets an entry too, which keeps starScales_[i] the scale of stars[i].
    starScales_.push_back(star ? star->transform().localScale() : glm::vec3(1));
    if (star) star->transform().SetLocalScale(glm::vec3(0));
  }
  StartRoutine("PopStars", PopStars(gainedStars));
  if (coinText) {
    coinText->text = "0";
    Ref<platform::Text> label = coinText;
    // The count starts after a 0.3 s delay, and the "0" set above stands in the label meanwhile.
    // With 36 coins, a value of 17.6 shows as 18.
    Tween::Value(*coinText, 0, static_cast<float>(coins), kCountSeconds,
                 [label](float value) {
                   if (label) label->text = std::to_string(static_cast<int>(std::lround(value)));
                 })
        .Delay(kCountDelay)
        .Ease(platform::Ease::OutQuad)
        .Unscaled();
  }
}

void ResultCelebration::Commiserate() {
  if (AudioManager* audio = AudioManager::Instance.get()) Play(audio->loseSound);
  React(false);
}

void ResultCelebration::ShowCoins(int coins) {
  // A count still running would overwrite the new sum at its next step, so it is killed before the
  // text is set.
  if (coinText) Tween::Kill(*coinText);
  if (coinText) coinText->text = std::to_string(coins);
}

// Star i starts at 0.35 + 0.3 * i seconds: 0.35, 0.65, 0.95 and so on. A pop takes 0.25 s, so it
// ends before the next begins. An empty slot still uses up its interval, because the wait comes
// before the check.
platform::Routine ResultCelebration::PopStars(int gainedStars) {
  co_await platform::WaitForSecondsRealtime{kFirstStar};
  const AudioManager* audio = AudioManager::Instance.get();
  // A copy, so the loop does not depend on the audio manager outliving the waits.
  const std::vector<std::string> chimes = audio ? audio->starSounds : std::vector<std::string>{};
  for (size_t i = 0; i < stars.size(); ++i) {
    if (i > 0) co_await platform::WaitForSecondsRealtime{kStarInterval};
    if (!stars[i]) continue;
    Tween::Scale(stars[i]->transform(), starScales_[i], kStarPop)
        .Ease(platform::Ease::OutBack)
        .Unscaled();
    // Only a gained star chimes, each a step higher; a missing one just appears.
    if (static_cast<int>(i) < gainedStars && i < chimes.size()) Play(chimes[i]);
  }
}

void ResultCelebration::React(bool hop) {
  if (!cat) return;
  auto* rect = cat->GetComponent<platform::RectTransform>();
  if (!rect) return;
  const Ref<GameObject> target = cat;
  // Position and rotation are read once, and each step is computed from them, so offsets do not
  // add up from frame to frame.
  const glm::vec2 rest = rect->anchoredPosition();
  const glm::quat turn = cat->transform().localRotation();
  Tween::Value(
      *this, 0, 1, kCatSeconds,
      [target, rest, turn, hop](float u) {
        if (!target) return;
        auto* r = target->GetComponent<platform::RectTransform>();
        if (!r) return;
        constexpr float kTwoPi = 6.2831853f;
        // The sine's absolute value is zero at u = 0, 0.5 and 1, and peaks at 0.25 (60 units) and
        // 0.75 (35 units). The height factor changes at 0.5, where the sine is zero, so the cat
        // does not jump.
        if (hop) {
          // Two hops, the second lower.
          const float height = std::abs(std::sin(kTwoPi * u)) * (u < 0.5f ? 60.0f : 35.0f);
          r->SetAnchoredPosition(rest + glm::vec2(0, height));
        } else {
          // Sinks a little and shakes its head, slowing down.
          r->SetAnchoredPosition(rest - glm::vec2(0, 26 * std::min(u * 4, 1.0f)));
          // Three full swings, whose 15 degrees shrink to nothing at u = 1, so the head ends
          // upright. The sinking is complete at u = 0.25, and the cat stays 26 units lower.
          const float shake = glm::radians(15.0f) * std::sin(3 * kTwoPi * u) * (1 - u);
          target->transform().SetLocalRotation(turn * glm::angleAxis(shake, glm::vec3(0, 0, 1)));
        }
      })
      .Ease(platform::Ease::Linear)
      .Unscaled();
}

void ResultCelebration::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("stars", stars);
  v.Field("coinText", coinText);
  v.Field("confetti", confetti);
  v.Field("cat", cat);
}

}  // namespace velloran
