#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/subsystem.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_layout.h"

namespace platform {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class PointerHandler;

/// One graphic under a screen point.
struct UiRaycastHit {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

/// Routes the primary pointer to the UI. Add it after Input and before the 3D tap raycaster: in
/// the input step it finds the topmost graphic under the pointer that takes raycasts, sends
/// press, click and drag events to the nearest widgets above that graphic, and marks the pointer
/// taken (Input::TakePointer) for the whole press so the 3D world never sees it. Main thread.
class EventSystem : public Subsystem {
 public:
  explicit EventSystem(Engine& engine);

  /// Pixels (at dpiScale 1) the pointer must travel from its press before a drag begins.
  float dragThreshold = 10;

  /// The click sound of every Button whose isPlayDefaultButtonSound is on; set by whoever owns
  /// the game's sounds, empty for silence. Main thread.
  std::function<void()> defaultButtonSound;

  /// True when a graphic that takes raycasts is under `screenPoint` (pixels, origin
  /// bottom-left). Runs the layout pass; call from the main thread.
  bool IsPointerOverUI(glm::vec2 screenPoint);
  /// Every graphic under `screenPoint` that takes raycasts, topmost first.
  std::vector<UiRaycastHit> RaycastAll(glm::vec2 screenPoint);

  /// The widget that holds the keyboard focus (a text field), or null.
  GameObject* currentSelectedGameObject() const;
  /// Moves the focus to the selectable widget on `go` (null clears it), telling the old and new
  /// holders.
  void SetSelectedGameObject(GameObject* go);

  void ProcessInput() override;
  /// Runs the layout pass once the frame's updates are done, so rects and Transforms of UI
  /// objects are current for the rest of the frame (drawing lays out again).
  void AfterUpdate() override;

 private:
  void Select(Behaviour* handler);
  void Release(const PointerEvent& event);
  PointerEvent MakeEvent(const PointerState& pointer) const;
  Behaviour* PressHandlerAt(glm::vec2 screenPoint);

  Engine& engine_;
  UiLayout layout_;
  Ref<Behaviour> press_;
  Ref<Behaviour> drag_;
  Ref<Behaviour> selected_;
  glm::vec2 pressPosition_{0};
  bool captured_ = false;  ///< the current press began over the UI
  bool dragging_ = false;
  bool pressInside_ = false;
  bool warnedNoInput_ = false;
};

}  // namespace platform
