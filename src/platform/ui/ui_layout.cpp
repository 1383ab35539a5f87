/*
 * Walks each root canvas's object tree depth first, placing rects and, when given a list,
 * recording graphics for drawing and hit tests. At each active object the walk runs the layout
 * drivers, then works out the rect and screen matrix, records the graphics and last visits the
 * children, so a child is placed in a rect already worked out. Opacity, raycast blocking and
 * clipping pass down by value, so siblings don't affect each other. Component types are classified
 * once into role bits, remembered per UiLayout instance.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_driver.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

struct WalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool clipped = false;
  UiRect clip;
};

// What a component is to the layout pass.
enum Role : unsigned {
  kRectTransform = 1,
  kGraphic = 2,
  kGroup = 4,
  kMask = 8,
  kRectMask = 16,
  kDriver = 32,
};

// All four corners are transformed because two opposite ones don't span a rotated rect: a 100 by
// 100 square turned 45 degrees needs a box about 141 wide and high.
UiRect ScreenBounds(const glm::mat4& m, const UiRect& r) {
  const glm::vec2 corners[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
  glm::vec2 out[4];
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec4(corners[i], 0, 1));
  return UiRect::Bounds(out);
}

struct Walker {
  Canvas& canvas;
  UiLayout& roles;
  std::vector<UiGraphicEntry>* out;

  void Walk(GameObject& go, const glm::mat4& parentScreen, const UiRect& parentRect,
            bool parentHasRect, WalkState state) {
    if (!go.activeInHierarchy() || go.destroyQueued()) return;
    const auto& components = go.components();
    // Index loops and no copies: drivers only change fields, never the component lists.
    unsigned present = 0;
    RectTransform* rt = nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
      Component& c = *components[i];
      const unsigned role = roles.RoleOf(c);
      present |= role;
      if ((role & kRectTransform) && !rt) rt = static_cast<RectTransform*>(&c);
      // Drivers run before the rect is read below, so a change to their own object's rect counts
      // in this same pass.
      if ((role & kDriver) && c.isActiveAndEnabled() && !c.destroyQueued())
        dynamic_cast<LayoutDriver&>(c).DriveLayout();
    }

    const bool isRoot = &go == &canvas.gameObject();
    glm::mat4 screen;
    UiRect rect;
    // The canvas's own object takes its rect and matrix from the canvas, even if it has a
    // RectTransform.
    if (isRoot) {
      screen = canvas.screenFromCanvas();
      rect = canvas.rect();
    } else if (rt && parentHasRect) {
      rt->ApplyToTransform(parentRect);
      rect = rt->RectIn(parentRect);
      screen = parentScreen * rt->LocalMatrixIn(parentRect);
    } else {
      // Without a RectTransform, or under a parent that has no rect, the Transform alone places
      // the object.
      screen = parentScreen * RectTransform::LocalMatrixOf(go);
      rect = rt ? rt->RectIn(UiRect{}) : UiRect{};
    }

    const Mask* mask = nullptr;
    bool clips = false;
    if (present & (kGroup | kMask | kRectMask)) {
      for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        const unsigned role = roles.RoleOf(c);
        if (!(role & (kGroup | kMask | kRectMask)) || !c.isActiveAndEnabled()) continue;
        if (role & kGroup) {
          const auto& group = static_cast<const CanvasGroup&>(c);
          // A group that ignores its parents replaces the inherited values: 0.5 under 0.5 stays
          // 0.5 instead of becoming 0.25.
          if (group.ignoreParentGroups) {
            state.alpha = group.alpha;
            state.blocksRaycasts = group.blocksRaycasts;
          } else {
            state.alpha *= group.alpha;
            state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
          }
        }
        if ((role & kMask) && !mask) mask = static_cast<const Mask*>(&c);
        clips = clips || (role & (kMask | kRectMask));
      }
    }

    if (out && (present & kGraphic)) {
      for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (!(roles.RoleOf(c) & kGraphic) || !c.isActiveAndEnabled()) continue;
        UiGraphicEntry e;
        e.graphic = static_cast<Graphic*>(&c);
        e.canvas = &canvas;
        e.screenFromLocal = screen;
        e.rect = rect;
        e.alpha = state.alpha;
        e.blocksRaycasts = state.blocksRaycasts;
        e.visible = !mask || mask->showMaskGraphic;
        // This is the clip of the masks above; the object's own mask is added only afterwards, so
        // it clips children but not its own graphics.
        e.clipped = state.clipped;
        e.clip = state.clip;
        out->push_back(e);
      }
    }

    if (clips) {
      const UiRect bounds = ScreenBounds(screen, rect);
      // Nested masks can only narrow the clip: x 0..100 with 50..150 leaves 50..100. The first
      // mask must not intersect, as the clip is still unset.
      state.clip = state.clipped ? state.clip.Intersect(bounds) : bounds;
      state.clipped = true;
    }

    const bool hasRect = isRoot || rt != nullptr;
    for (size_t i = 0; i < go.childCount(); ++i)
      Walk(*go.GetChild(i), screen, rect, hasRect, state);
  }
};

// Root canvases below `go`, depth first; a canvas's own subtree holds no more roots.
void FindRootCanvases(GameObject& go, std::vector<Canvas*>& out) {
  if (!go.activeInHierarchy() || go.destroyQueued()) return;
  for (auto& c : go.components()) {
    const Component& component = *c;
    if (typeid(component) == typeid(Canvas)) {
      auto* canvas = static_cast<Canvas*>(c.get());
      if (canvas->isActiveAndEnabled() && !canvas->destroyQueued()) out.push_back(canvas);
      // Stops even when the canvas is disabled, so canvases nested below it don't become roots.
      return;
    }
  }
  for (size_t i = 0; i < go.childCount(); ++i) FindRootCanvases(*go.GetChild(i), out);
}

}  // namespace

unsigned UiLayout::RoleOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  // Types may share a slot: addresses 0x1230 and 0x1630 both give 35. The pointer check catches
  // this, and the list search then refills the slot.
  auto& slot = slots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % slots_.size()];
  if (slot.first == type) return slot.second;
  for (const auto& [t, role] : roles_) {
    if (t == type) {
      slot = {t, role};
      return role;
    }
  }
  unsigned role = 0;
  if (dynamic_cast<const RectTransform*>(&c)) role |= kRectTransform;
  if (dynamic_cast<const Graphic*>(&c)) role |= kGraphic;
  if (dynamic_cast<const CanvasGroup*>(&c)) role |= kGroup;
  if (dynamic_cast<const Mask*>(&c)) role |= kMask;
  if (dynamic_cast<const RectMask2D*>(&c)) role |= kRectMask;
  if (dynamic_cast<const LayoutDriver*>(&c)) role |= kDriver;
  // Types with no role are stored too, as 0, so their casts aren't repeated.
  roles_.emplace_back(type, role);
  slot = {type, role};
  return role;
}

std::vector<Canvas*> UiLayout::RootCanvases(const Scene& scene) {
  std::vector<Canvas*> canvases;
  for (GameObject* root : scene.roots()) FindRootCanvases(*root, canvases);
  // Stability keeps hierarchy order between canvases of equal sortingOrder.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

void UiLayout::Walk(Canvas& canvas, std::vector<UiGraphicEntry>* out) {
  Walker walker{canvas, *this, out};
  // The matrix and rect passed here go unused, since the walk starts at the canvas's own object.
  walker.Walk(canvas.gameObject(), glm::mat4(1), UiRect{}, false, WalkState{});
}

void UiLayout::Update(Scene& scene) {
  for (Canvas* canvas : RootCanvases(scene)) Walk(*canvas, nullptr);
}

void UiLayout::Collect(Canvas& canvas, std::vector<UiGraphicEntry>& out) {
  Walk(canvas, &out);
}

}  // namespace platform
