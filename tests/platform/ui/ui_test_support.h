#pragma once
// A headless engine with Input and the EventSystem, a 1080 x 1920 screen (one pixel per canvas
// unit) and helpers to build rects and drive the pointer in bottom-left screen pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"

namespace platform::testing {

struct RectDef {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0};
  glm::vec2 size{100, 100};
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    SetScreen(1080, 1920);
    RegisterUiComponents(engine.registry());
  }

  void SetScreen(int width, int height) {
    engine.screen().width = width;
    engine.screen().height = height;
    input.SetScreenHeight(height);
  }

  GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject& go = scene.CreateGameObject(name);
    go.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return go;
  }

  static GameObject& MakeRect(GameObject& parent, const std::string& name, const RectDef& def) {
    GameObject& go = parent.scene().CreateGameObject(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(def.anchorMin, def.anchorMax);
    rt.SetPivot(def.pivot);
    rt.SetSizeDelta(def.size);
    rt.SetAnchoredPosition(def.position);
    return go;
  }

  /// A rect with a plain Image that takes raycasts.
  static GameObject& MakeImage(GameObject& parent, const std::string& name, const RectDef& def) {
    GameObject& go = MakeRect(parent, name, def);
    go.AddComponent<Image>();
    return go;
  }

  // Pointer events at bottom-left pixels; each runs one frame.
  void Queue(InputEvent::Kind kind, glm::vec2 p) {
    InputEvent e;
    e.kind = kind;
    e.position = {p.x, static_cast<float>(engine.screen().height) - p.y};
    input.Queue(e);
  }
  void Down(glm::vec2 p) {
    Queue(InputEvent::Kind::PointerDown, p);
    engine.Frame();
  }
  void Move(glm::vec2 p) {
    Queue(InputEvent::Kind::PointerMove, p);
    engine.Frame();
  }
  void Up(glm::vec2 p) {
    Queue(InputEvent::Kind::PointerUp, p);
    engine.Frame();
  }
  /// Down and up in the same frame.
  void Tap(glm::vec2 p) {
    Queue(InputEvent::Kind::PointerDown, p);
    Queue(InputEvent::Kind::PointerUp, p);
    engine.Frame();
  }

  Engine engine;
  Scene& scene = engine.scene();
  Input& input = engine.AddSubsystem<Input>();
  EventSystem& events = engine.AddSubsystem<EventSystem>(engine);
};

}  // namespace platform::testing
