/*
 * Checks the parts of rendering and windowing that run without a display, and the rules for which
 * URLs may be opened or requested. The renderer tests register overlays or place mesh renderers,
 * run frames, and read the callback order or the renderer's statistics. The window tests check
 * that a resize reaches the engine's screen and the flipping of pointer positions, and that
 * refused links are never opened. The URL tests are plain tables of input and expected answer.
 */
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/net/openable_url.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/null_window.h"
#include "platform/render/window.h"
#include "render_test_support.h"

namespace platform {
namespace {

// The overlay callbacks append to `order`, so a test reads the drawing order from it after a frame
// and clears it before the next.
class NullRendererTest : public ::testing::Test {
 protected:
  NullRendererTest() : renderer(engine.AddSubsystem<NullRenderer>(engine)) {}

  // Must stay declared before `renderer`: members are initialised in declaration order, and the
  // constructor creates the renderer inside this engine.
  Engine engine;
  NullRenderer& renderer;
  std::vector<std::string> order;
};

// The two layers of order 10 must keep the order in which they were added, so the sort has to be
// stable.
TEST_F(NullRendererTest, OverlaysDrawByOrderThenByArrival) {
  renderer.AddOverlay(10, [&](Draw2D&) { order.push_back("popup"); });
  renderer.AddOverlay(0, [&](Draw2D&) { order.push_back("hud"); });
  renderer.AddOverlay(10, [&](Draw2D&) { order.push_back("popup2"); });
  renderer.AddOverlay(-5, [&](Draw2D&) { order.push_back("background"); });
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"background", "hud", "popup", "popup2"}));
}

// The first layer changes the list while it is being walked. A removal takes effect within the
// same pass, while an added layer waits for the next frame.
TEST_F(NullRendererTest, OverlaysMayAddAndRemoveLayersWhileDrawing) {
  // Captured by reference, since `second` gets its id only after the first callback is registered;
  // 0 in `late` means not added yet.
  RenderSystem::OverlayId second = 0, late = 0;
  renderer.AddOverlay(0, [&](Draw2D&) {
    order.push_back("first");
    // Runs in every frame, so from the second one on it removes an id that is already gone, which
    // must do no harm.
    renderer.RemoveOverlay(second);
    if (!late) late = renderer.AddOverlay(-1, [&](Draw2D&) { order.push_back("late"); });
  });
  second = renderer.AddOverlay(1, [&](Draw2D&) { order.push_back("second"); });
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"first"})) << "removed at once, added next frame";
  order.clear();
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"late", "first"}));
  // `late` keeps its old id after this, so the first callback does not add the layer again.
  renderer.RemoveOverlay(late);
  renderer.RemoveOverlay(12345);  // unknown: ignored
  order.clear();
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(NullRendererTest, AThrowingLayerIsLoggedAndTheOthersStillDraw) {
  testing::LogCapture log;
  renderer.AddOverlay(0, [](Draw2D&) { throw std::runtime_error("font missing"); });
  renderer.AddOverlay(1, [&](Draw2D& d) {
    order.push_back("after");
    d.DrawShape({{{0, 0}, {10, 10}}}, {});
  });
  engine.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"after"}));
  EXPECT_EQ(log.Count("font missing"), 1);
  // Only the layer that drew a shape counts; the one that threw adds nothing.
  EXPECT_EQ(renderer.stats().overlayDrawCalls, 1);
  EXPECT_TRUE(renderer.draw2D().recordedVertices().empty()) << "cleared after the pass";
}

// Of five objects, InView and OtherLayer are drawn, while Behind and FarLeft are culled for lying
// outside the view. The disabled one appears in neither number, so drawn and culled need not add
// up to all objects.
TEST_F(NullRendererTest, CountsWhatEachCameraWouldDraw) {
  Scene& scene = engine.scene();
  GameObject& camObject = scene.CreateGameObject("Camera");
  camObject.transform().SetLocalPosition({0, 0, -10});  // looking along +Z at the origin
  auto& camera = camObject.AddComponent<Camera>();
  auto add = [&](const char* name, glm::vec3 p, int layer = 0) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetLocalPosition(p);
    go.SetLayer(layer);
    return &go.AddComponent<MeshRenderer>();
  };
  add("InView", {0, 0, 0});
  add("Behind", {0, 0, -20});
  add("FarLeft", {-100, 0, 0});
  MeshRenderer* hidden = add("Hidden", {1, 0, 0});
  hidden->SetEnabled(false);
  add("OtherLayer", {0, 1, 0}, 8);

  engine.Frame();
  EXPECT_EQ(renderer.stats().cameras, 1);
  EXPECT_EQ(renderer.stats().objectsDrawn, 2);
  EXPECT_EQ(renderer.stats().objectsCulled, 2);

  // Clears bit 8 only, which takes OtherLayer out and leaves InView as the one object drawn.
  camera.cullingMask = ~(1u << 8);
  engine.Frame();
  EXPECT_EQ(renderer.stats().objectsDrawn, 1);
  camera.SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(renderer.stats().cameras, 0);
  EXPECT_EQ(renderer.stats().objectsDrawn, 0);
}

TEST(NullWindowTest, KeepsTheScreenAndInputInStep) {
  Engine engine;
  auto& input = engine.AddSubsystem<Input>();
  auto& window = engine.AddSubsystem<NullWindow>(engine);
  EXPECT_EQ(engine.screen().width, 720);
  EXPECT_EQ(engine.screen().height, 1280);
  EXPECT_EQ(window.size(), glm::ivec2(720, 1280));
  EXPECT_EQ(engine.GetSubsystem<Window>(), &window) << "found through the interface";

  // The engine's screen must follow at once; no frame runs before the checks below.
  window.Resize({1280, 720});
  EXPECT_EQ(engine.screen().width, 1280);
  EXPECT_EQ(engine.screen().height, 720);
  // Pointer events arrive top-left based; the new height flips them.
  InputEvent down;
  down.kind = InputEvent::Kind::PointerDown;
  down.position = {100, 20};
  input.Queue(down);
  engine.Frame();
  // 720 - 20 = 700; with the height from before the resize it would be 1260.
  EXPECT_EQ(input.pointer().position, glm::vec2(100, 700));

  EXPECT_TRUE(window.PollEvents());
  window.RequestClose();
  EXPECT_FALSE(window.PollEvents());
  EXPECT_TRUE(window.quitRequested());
}

TEST(NullWindowTest, ClipboardTextInputAndUrls) {
  Engine engine;
  // Built directly and not added as a subsystem: clipboard, text input and links work without a
  // frame.
  NullWindow window(engine);
  EXPECT_EQ(window.clipboardText(), "");
  EXPECT_TRUE(window.SetClipboardText("邀请码 ABC"));
  EXPECT_EQ(window.clipboardText(), "邀请码 ABC");
  window.StartTextInput({0, 0}, {100, 40});
  EXPECT_TRUE(window.textInputActive());
  window.StopTextInput();
  EXPECT_FALSE(window.textInputActive());

  testing::LogCapture log;
  EXPECT_TRUE(window.OpenUrl("https://example.org/velloran"));
  EXPECT_EQ(window.lastOpenedUrl(), "https://example.org/velloran");
  // The window asks the application's check: what that refuses never reaches the opener.
  for (const char* refused :
       {"file:///etc/passwd", "mailto:team@example.org", "http:///nohost", "https://@"}) {
    EXPECT_FALSE(window.OpenUrl(refused)) << refused;
  }
  // Still the earlier link, so a refused URL does not overwrite the record either.
  EXPECT_EQ(window.lastOpenedUrl(), "https://example.org/velloran");
  EXPECT_EQ(log.Count("refusing"), 4);
}

TEST(OpenableUrl, OnlyWebLinksWithAHostWithoutSpacesOrControls) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org", true},
      {"HTTP://EXAMPLE.ORG/a?b=c", true},
      {"mailto:team@example.org", false},
      {"https://", false},
      {"http://", false},
      {"http:///nohost", false},
      {"https://@", false},
      {"https://user@example.org/", true},
      {"mailto:", false},
      {"", false},
      {"ftp://example.org", false},
      {"javascript:alert(1)", false},
      {"file:///tmp/x", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7f", false},
      {" https://example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << "'" << c.url << "'";
}

// What the HTTP clients send: the scheme alone decides, in any case.
TEST(OpenableUrl, HttpClientsSendOnlyHttpAndHttps) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:8420/lb/", true},
      {"HTTPS://example.org", true},
      {"https://", true},
      {"ftp://example.org", false},
      {"http:/x", false},
      {"httpx://x", false},
      {"file:///tmp/x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasHttpScheme(c.url), c.ok) << "'" << c.url << "'";
}

}  // namespace
}  // namespace platform
