// A full portrait screen of the interface: 50 widgets (panels with shadows, buttons with
// labels, stars, a progress bar, a scrolling list) and about 500 glyphs of Latin and Chinese
// text. Headless benchmarks draw through the null renderer; the GL ones need a display.
// VELLORAN_BENCH_SHOT=file.png saves the GL frame once, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "pile_scene.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_window.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font_library.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_renderer.h"

namespace platform {
namespace {

// Splits 0xRRGGBB into channels scaled to 0..1, with alpha passed separately: 0xFFF4E0 becomes
// about (1, 0.957, 0.878, 1).
glm::vec4 Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Both anchors are set to the same point, so the widget keeps `size` instead of stretching with
// its parent, and `position` is an offset from that point. The top bar, with anchor {0.5, 1} and
// position {0, -110}, hangs 110 below the middle of the canvas's top edge.
RectTransform& Rect(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

// The returned reference is to a component on the new scene object. BuildScreen goes on through
// its gameObject() to nest labels and to add a Button, a mask or a scroller.
Image& Panel(GameObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
             unsigned color) {
  Image& image = Rect(parent, "Panel", anchor, position, size).gameObject().AddComponent<Image>();
  image.shape = ImageShape::RoundedRect;
  image.cornerRadius = 40;
  image.color = Hex(color);
  image.shadowColor = {0, 0, 0, 0.2f};
  return image;
}

// Text starts centred in its box. A caller that wants another alignment changes the returned
// component afterwards, as the list paragraphs do with UpperLeft.
Text& Label(GameObject& parent, const std::string& text, int size, glm::vec2 anchor,
            glm::vec2 position, glm::vec2 box) {
  Text& t = Rect(parent, "Label", anchor, position, box).gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = Hex(0x3D3552);
  return t;
}

// Returns the widget count; `counter` gets the text that changes every frame.
int BuildScreen(Engine& engine, Text** counter) {
  Scene& scene = engine.scene();
  GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  // The tally is kept by hand, so a widget added below needs its own increment or the reported
  // counter drifts. As built it runs 1 background, 2 with the bar, 6 with the bar's contents, 9
  // with the stars, 10 with the page line, 11 with the grid, 43 with the cells, 45 with the list,
  // 49 with its paragraphs and 51 at the end.
  int widgets = 0;
  auto& bg = canvas.AddComponent<Image>();
  bg.color = Hex(0xFFF4E0);
  ++widgets;

  // Top bar: title, coin counter with its add button, three stars.
  Image& bar = Panel(canvas, {0.5f, 1}, {0, -110}, {1000, 160}, 0xFFFFFF);
  ++widgets;
  Label(bar.gameObject(), "Velloran 猫咪", 72, {0.5f, 0.5f}, {-200, 0}, {560, 120});
  *counter = &Label(bar.gameObject(), "12345", 44, {0.5f, 0.5f}, {260, 0}, {200, 80});
  Image& add = Panel(bar.gameObject(), {0.5f, 0.5f}, {420, 0}, {120, 120}, 0x7ED6B2);
  add.gameObject().AddComponent<Button>();
  widgets += 4;
  // The stars sit at x = -120, 0 and 120. The first two are gold without an outline and the third
  // is translucent grey with an outline of 8, so both looks are drawn.
  for (int i = 0; i < 3; ++i) {
    Image& star = Rect(canvas, "Star", {0.5f, 1}, {-120.0f + 120 * i, -260}, {100, 100})
                      .gameObject()
                      .AddComponent<Image>();
    star.shape = ImageShape::Star;
    star.color =
        i < 2 ? glm::vec4(0.996f, 0.812f, 0.345f, 1) : glm::vec4(0.784f, 0.784f, 0.784f, 0.46f);
    star.outlineWidth = i < 2 ? 0 : 8;
    ++widgets;
  }

  Label(canvas, "Level 1 / 4 · 第一页 · 每页十六个关卡", 34, {0.5f, 1}, {0, -340}, {1000, 60});
  ++widgets;

  // A level grid: 16 buttons of a 4 x 4 page, each with its number.
  RectTransform& grid = Rect(canvas, "Grid", {0.5f, 0.5f}, {0, 120}, {900, 900});
  // The cells below are all created at {0, 0} because this group places them. A row takes 4 x 200
  // + 3 x 20 = 860, which fits the grid's 900; larger cells or gaps have to stay within that.
  auto& layout = grid.gameObject().AddComponent<GridLayoutGroup>();
  layout.cellSize = {200, 200};
  layout.spacing = {20, 20};
  layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 4;
  layout.childAlignment = TextAnchor::MiddleCenter;
  ++widgets;
  for (int i = 0; i < 16; ++i) {
    Image& cell = Panel(grid.gameObject(), {0, 1}, {0, 0}, {200, 200}, i % 3 ? 0xFFD166 : 0xB8A4FF);
    cell.gameObject().AddComponent<Button>();
    Label(cell.gameObject(), "关卡 " + std::to_string(i + 1), 44, {0.5f, 0.5f}, {0, 0}, {190, 80});
    widgets += 2;
  }

  // A scrolling list with paragraphs, and a satiety bar.
  Image& list = Panel(canvas, {0.5f, 0}, {0, 420}, {1000, 420}, 0xFFFFFF);
  // The content is 840 tall in a list 420 tall, so half of it lies outside the frame and has to be
  // clipped.
  list.gameObject().AddComponent<RectMask2D>();
  auto& scroll = list.gameObject().AddComponent<ScrollRect>();
  RectTransform& content = Rect(list.gameObject(), "Content", {0.5f, 1}, {0, -420}, {960, 840});
  scroll.content = &content;
  widgets += 2;
  const char* lines[] = {
      "Tap the objects away one at a time until the cat comes down to the ground. A cat that "
      "lands upright wins the level; one that lands tilted or falls into the water loses it.",
      "每次进入关卡时猫咪饱食度降低4点，记得喂食！饱食度为零时不能开始关卡，请先去猫咪房间喂猫。"
      "金币可以购买房间和蛋糕，看广告也能得到金币。",
      "Stars, clocks and question cubes change the pile; bombs and fire end the level early. "
      "Ice puts the fire out, and movers carry the cat across.",
      "挑战模式会随机播放关卡，不会重复，并把胜利次数提交到排行榜。排行榜显示前几名玩家和你自己的排"
      "名。"
      "新物品会在固定关卡第一次出现时介绍。",
  };
  // The paragraphs go to y = -105, -315, -525 and -735. Each is 200 tall in a step of 210, so the
  // four fill the content's 840 with a gap of 10 between neighbours.
  for (int i = 0; i < 4; ++i) {
    Text& t =
        Label(content.gameObject(), lines[i], 34, {0.5f, 1}, {0, -105.0f - 210 * i}, {920, 200});
    t.alignment = TextAnchor::UpperLeft;
    ++widgets;
  }
  // The bar sets only `fillAmount` and keeps the default fill method, while the ring below asks
  // for Radial360.
  Image& fill =
      Rect(canvas, "Satiety", {0.5f, 0}, {0, 160}, {800, 60}).gameObject().AddComponent<Image>();
  fill.color = Hex(0xFF8A7A);
  fill.fillAmount = 0.8f;
  Image& ring =
      Rect(canvas, "Timer", {1, 0}, {-120, 160}, {120, 120}).gameObject().AddComponent<Image>();
  ring.shape = ImageShape::Circle;
  ring.fillMethod = FillMethod::Radial360;
  ring.fillAmount = 0.65f;
  ring.color = Hex(0x7ED6B2);
  widgets += 2;
  return widgets;
}

// The shared set-up of the benchmarks that need no display. Members are initialised in declaration
// order, so `engine` must stay first: the references after it come from its AddSubsystem calls,
// and `counter` points into its scene.
struct Headless {
  Engine engine;
  Input& input = engine.AddSubsystem<Input>();
  EventSystem& events = engine.AddSubsystem<EventSystem>(engine);
  NullRenderer& renderer = engine.AddSubsystem<NullRenderer>(engine);
  UiRenderer& ui = engine.AddSubsystem<UiRenderer>(engine);
  Text* counter = nullptr;
  int widgets = 0;

  // The screen size and the component registration come before the widgets are built. The one
  // frame at the end keeps first-time work, such as the initial layout, out of the timed loops.
  Headless() {
    Log::SetDebugEnabled(false);
    engine.screen() = {1080, 1920, 1};
    RegisterUiComponents(engine.registry());
    widgets = BuildScreen(engine, &counter);
    engine.Frame();
  }
  // Rebuilds the draw list and counts one glyph per six vertices, the two triangles of a quad: a
  // Glyphs command of 30 vertices adds 5.
  size_t Glyphs() {
    size_t n = 0;
    for (auto& c : ui.BuildDrawList().commands)
      if (c.kind == UiDrawKind::Glyphs) n += c.vertexCount / 6;
    return n;
  }
  // Belongs after the timed loop, because Glyphs() builds a whole draw list. It also has to run
  // before the command count, which reads the list that call has just built.
  void Report(benchmark::State& state) {
    state.counters["widgets"] = widgets;
    state.counters["glyphs"] = static_cast<double>(Glyphs());
    state.counters["commands"] = static_cast<double>(ui.drawList().commands.size());
  }
};

// Uses a UiLayout of its own on a scene that a frame has already laid out and that nothing changes
// between iterations, so this is the cost of a repeated pass.
void BM_UiLayoutPass(benchmark::State& state) {
  Headless h;
  UiLayout layout;
  for (auto _ : state) layout.Update(h.engine.scene());
  h.Report(state);
}
BENCHMARK(BM_UiLayoutPass);

// Only the building of the list is timed, with no frame around it. Passing the size to
// DoNotOptimize keeps the result in use.
void BM_UiBuildDrawList(benchmark::State& state) {
  Headless h;
  for (auto _ : state) benchmark::DoNotOptimize(h.ui.BuildDrawList().commands.size());
  h.Report(state);
}
BENCHMARK(BM_UiBuildDrawList);

// The point is close to the middle of the 1080 x 1920 screen, which is {540, 960}, and so lies
// within the area of the level grid.
void BM_UiRaycast(benchmark::State& state) {
  Headless h;
  for (auto _ : state) benchmark::DoNotOptimize(h.events.RaycastAll({540, 1000}).size());
  h.Report(state);
}
BENCHMARK(BM_UiRaycast);

// A whole headless frame: input, layout, the overlay's draw list and its Draw2D recording.
void BM_UiFrameHeadless(benchmark::State& state) {
  Headless h;
  for (auto _ : state) h.engine.Frame();
  h.Report(state);
  state.counters["overlayDrawCalls"] = h.renderer.stats().overlayDrawCalls;
}
BENCHMARK(BM_UiFrameHeadless);

// The same with a counter that changes every frame (its text is laid out again).
void BM_UiFrameHeadlessCountingUp(benchmark::State& state) {
  Headless h;
  // Counting from 10000 keeps the label at five digits, like its first text "12345", for 89,999
  // frames; the next one makes it six.
  int coins = 10000;
  for (auto _ : state) {
    h.counter->text = std::to_string(++coins);
    h.engine.Frame();
  }
  h.Report(state);
}
BENCHMARK(BM_UiFrameHeadlessCountingUp);

// SkipWithError does not leave the function, so each failed precondition also returns before the
// timed loop. The 540 x 960 window has half the width and height of the headless screen.
void BM_UiFrameGl(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  Engine engine;
  engine.AddSubsystem<Input>();
  SdlWindowConfig config;
  config.width = 540;
  config.height = 960;
  // With vsync on, a frame could wait for the display's refresh and the figure would show that
  // wait.
  config.vsync = false;
  if (!engine.AddSubsystem<SdlWindow>(engine, config).ok()) {
    state.SkipWithError("no GL window");
    return;
  }
  engine.AddSubsystem<EventSystem>(engine);
  auto& renderer = engine.AddSubsystem<GlRenderer>(engine);
  engine.AddSubsystem<UiRenderer>(engine);
  RegisterUiComponents(engine.registry());
  Text* counter = nullptr;
  const int widgets = BuildScreen(engine, &counter);
  // Two frames run untimed, and glFinish waits for their drawing, so that none of it spills into
  // the first timed frame. The optional screenshot is also taken before timing starts.
  engine.Frame();
  engine.Frame();
  glFinish();
  if (const char* shot = std::getenv("VELLORAN_BENCH_SHOT")) SaveScreenshotPng(shot);
  for (auto _ : state) {
    engine.Frame();
    // GL calls may return before the drawing is done; without this wait the loop would time little
    // more than the submission of commands.
    glFinish();
  }
  state.counters["widgets"] = widgets;
  state.counters["overlayDrawCalls"] = renderer.stats().overlayDrawCalls;
}
BENCHMARK(BM_UiFrameGl)->Unit(benchmark::kMillisecond);

// The whole picture of a busy screen: 200 lit, shadowed objects under the full-screen UI, in a
// portrait 720 x 1280 window.
void BM_Frame200LitWithFullUi(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  Engine engine;
  engine.AddSubsystem<Input>();
  // Width and height keep the config's defaults here, unlike in BM_UiFrameGl.
  SdlWindowConfig config;
  config.vsync = false;
  if (!engine.AddSubsystem<SdlWindow>(engine, config).ok()) {
    state.SkipWithError("no GL window");
    return;
  }
  engine.AddSubsystem<EventSystem>(engine);
  auto& renderer = engine.AddSubsystem<GlRenderer>(engine);
  engine.AddSubsystem<UiRenderer>(engine);
  RegisterUiComponents(engine.registry());
  // The pile and the canvas share one scene, so a single Frame() draws both. The counters below
  // tell them apart: `objects` for the pile, `overlayDrawCalls` for the interface.
  BuildLitPile(engine.scene(), 200);
  Text* counter = nullptr;
  const int widgets = BuildScreen(engine, &counter);
  engine.Frame();
  engine.Frame();
  glFinish();
  for (auto _ : state) {
    engine.Frame();
    glFinish();
  }
  state.counters["widgets"] = widgets;
  state.counters["objects"] = renderer.stats().objectsDrawn;
  state.counters["overlayDrawCalls"] = renderer.stats().overlayDrawCalls;
}
BENCHMARK(BM_Frame200LitWithFullUi)->Unit(benchmark::kMillisecond)->UseRealTime();

// One label holding a damaged stored name of 100,000 characters: layout stops at kMaxLabelChars.
void BM_TextLayoutDamagedName(benchmark::State& state) {
  FontLibrary fonts;
  std::shared_ptr<Font> font = fonts.DefaultFont();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  // "猫a" is four bytes in UTF-8, three for the first character and one for the second, so 25,000
  // rounds reach exactly 100,000 bytes. The string is built once, outside the timing.
  std::string name;
  while (name.size() < 100000) name += "猫a";
  TextLayoutSettings settings;
  settings.pixelSize = 44;
  settings.box = {600, 80};
  for (auto _ : state) benchmark::DoNotOptimize(TextLayout::Build(*font, name, settings));
}
BENCHMARK(BM_TextLayoutDamagedName)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
