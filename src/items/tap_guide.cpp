/*
 * Decides afresh each frame whether the hand shows and where. Update follows the current
 * GameItemRoot and counts its taps through a listener, then looks up the level's line, picks a
 * standing item from it and projects that item to the screen. If any of these steps yields
 * nothing, the hand is hidden.
 */
#include "items/tap_guide.h"

#include <algorithm>
#include <cmath>

#include "game/game_control.h"
#include "items/game_item.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/bounding_box.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/clock.h"
#include "platform/ui/canvas.h"

namespace velloran {

using platform::GameObject;

void TapGuideLine::Fields(platform::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("taps", taps);
}

void TapGuide::Start() {
  // Hidden until an Update finds something to point at.
  Show(false);
}

// The first entry for a level wins if it is listed twice; null means the level has no hints.
const TapGuideLine* TapGuide::LineOf(int level) const {
  for (const TapGuideLine& line : lines)
    if (line.level == level) return &line;
  return nullptr;
}

GameObject* TapGuide::NextStanding(GameItemRoot& root, const std::vector<std::string>& taps) {
  // The tap order is the outer loop, so it outranks the order of the holders: with taps A, B and A
  // already tapped, B is returned wherever it sits among the children.
  for (const std::string& name : taps) {
    for (GameObject* holder : root.gameObject().children()) {
      // A holder queued for destruction is still among the children, and GetChild(0) below needs a
      // child to exist.
      if (holder->destroyQueued() || holder->childCount() == 0) continue;
      if (holder->GetChild(0)->name != name) continue;
      const GameItem* item = holder->GetComponent<GameItem>();
      if (item && !item->hasClick && !item->isRemoved()) return holder;
    }
  }
  return nullptr;
}

bool TapGuide::ScreenPoint(const GameObject& holder, glm::vec2& out) const {
  platform::Camera* camera = platform::Camera::main(scene());
  if (!camera) return false;
  bool any = false;
  platform::BoundingBox box;
  for (platform::MeshRenderer* r : holder.GetComponentsInChildren<platform::MeshRenderer>()) {
    platform::BoundingBox b;
    if (!r->GetWorldBounds(b.min, b.max)) continue;
    // The first bounds replace the default box instead of joining it, so only real renderer bounds
    // shape the result.
    box = any ? box.Union(b) : b;
    any = true;
  }
  // Without any usable bounds the holder's own position stands in for the centre.
  const glm::vec3 p =
      camera->WorldToScreenPoint(any ? box.center() : holder.transform().position());
  const auto& screen = engine().screen();
  // A depth of 0 or less is not in front of the camera, so its x and y mean nothing here. The far
  // edges are exclusive: on a 1080 wide screen x may reach just below 1080.
  if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= screen.width || p.y >= screen.height) return false;
  out = glm::vec2(p.x, p.y);
  return true;
}

void TapGuide::Show(bool shown) {
  // SetActive is called only on a change, since Update asks for a state every frame.
  if (hand && hand->gameObject().activeSelf() != shown) hand->gameObject().SetActive(shown);
}

void TapGuide::Update() {
  GameControl* control = GameControl::Instance.get();
  GameItemRoot* root = GameItemRoot::Instance.get();
  const float now = clock().time;
  // Runs once per root, so each level gets one listener and a tap is counted once.
  if (root != root_.get()) {
    // A new level (or a replay): its own taps from nothing.
    root_ = root;
    taps_ = 0;
    lastTapTime_ = 0;
    if (root) {
      // The listener belongs to the root's signal, not to this guide, so it holds a Ref and checks
      // it before use.
      platform::Ref<TapGuide> self(this);
      root->onClickGameItem.AddListener([self] {
        if (!self) return;
        self->taps_ += 1;
        self->lastTapTime_ = self->clock().time;
      });
    }
  }
  // Only while the level's clock runs and a tap would count.
  const bool playing = control && root && root->hasReady && control->isGaming &&
                       !control->isRandomMood && !control->stopGameItemTouch &&
                       control->gameStartTime > 0 && !GameControl::IsPause();
  // `playing` implies that control and root are set; the dereferences below rely on `line` being
  // null otherwise.
  const TapGuideLine* line = playing ? LineOf(control->curLevel) : nullptr;
  GameObject* target = nullptr;
  if (line) {
    // Idle time runs from the later of the last tap and the level start. With a start at 100, a
    // tap at 103 and the default 4 seconds, the hint returns at 107.
    const float idle = now - std::max(lastTapTime_, control->gameStartTime);
    const bool first = control->curLevel == firstTapLevel && taps_ == 0;
    const bool idleHint = control->curLevel < idleHintLevels && idle >= idleSeconds;
    if (first || idleHint) target = NextStanding(*root, line->taps);
  }
  glm::vec2 point;
  if (!target || !hand || !ScreenPoint(*target, point)) {
    Show(false);
    return;
  }
  Show(true);
  // Screen pixels from the middle of the screen, in canvas units; a gentle tapping bob.
  const auto& screen = engine().screen();
  const platform::Canvas* canvas = gameObject().GetComponentInParent<platform::Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  const glm::vec2 fromMiddle = point - glm::vec2(screen.width, screen.height) * 0.5f;
  // The absolute sine keeps the bob between 0 and 18 canvas units to one side, back at the item
  // about every 0.79 s.
  const float bob = 18.0f * std::abs(std::sin(now * 4.0f));
  // Pixels are divided by the canvas scale: x = 810 on a 1080 wide screen is 270 from the middle,
  // or 135 units at scale 2.
  hand->SetAnchoredPosition(fromMiddle / scale + glm::vec2(0, -bob));
}

void TapGuide::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("lines", lines);
  v.Field("firstTapLevel", firstTapLevel);
  v.Field("idleHintLevels", idleHintLevels);
  v.Field("idleSeconds", idleSeconds);
  v.Field("hand", hand);
}

}  // namespace velloran
