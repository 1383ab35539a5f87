/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into the engine's input
 * events. If the constructor fails it sets quit_, so PollEvents returns false from the first call.
 * PollEvents passes each SDL event to HandleEvent, which queues pointer, key and text events on
 * Input and keeps unfinished compositions in the window. UpdateScreen caches the drawable and
 * point sizes at start and on resize; pointer conversion and the text input area depend on them.
 */
#include "platform/render/sdl_window.h"

#include <SDL.h>
#include "platform/render/gl_api.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/net/openable_url.h"

namespace platform {
namespace {

// A key without a name gives an empty string, which HandleEvent does not queue as a Key event.
std::string LowerKeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // Taking an unsigned char keeps bytes above 127 from reaching tolower as negative values, which
  // is undefined.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

InputEvent MakeEvent(InputEvent::Kind kind, glm::vec2 position = glm::vec2(0)) {
  InputEvent event;
  event.kind = kind;
  event.position = position;
  return event;
}

// GL attributes affect only windows and contexts created afterwards, so this runs before each
// attempt; the reset clears what the previous attempt set.
void SetGlAttributes(int samples) {
  SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The cameras draw into the renderer's own target, which has the depth buffer; the window
  // only receives the finished picture and the overlay.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

SdlWindow::SdlWindow(Engine& engine, SdlWindowConfig config) : engine_(engine) {
  // Touches are handled as touches; SDL must not turn them into mouse events or back.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // With this hint SDL may send long compositions as SDL_TEXTEDITING_EXT, whose text HandleEvent
  // has to free.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("cannot start SDL video (is there a display?): ", SDL_GetError());
    quit_ = true;
    return;
  }
  videoStarted_ = true;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const int width = std::max(1, config.width), height = std::max(1, config.height);
  // The list ends in 0, so a multisampled attempt that fails is repeated without: a setting of 4
  // tries 4, then 0. If 0 was asked for, the check at the bottom leaves the loop before the same
  // attempt runs twice.
  for (int samples : {std::max(0, config.msaaSamples), 0}) {
    SetGlAttributes(samples);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    Log::Warning("no OpenGL 3.3 window with ", samples, " samples: ", SDL_GetError());
    // The pixel format belongs to the window, so a different sample count needs a new window as
    // well as a new context.
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (samples == 0) break;
  }
  if (!context_) {
    Log::Error("cannot open an OpenGL 3.3 core window: ", SDL_GetError());
    quit_ = true;
    return;
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) {
    Log::Info("vsync is not available: ", SDL_GetError());
  } else {
    // A driver can accept the request and still report 0, so the interval is read back before
    // vsync counts as on.
    vsync_ = config.vsync && SDL_GL_GetSwapInterval() != 0;
  }
  GLint buffers = 0, samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
  glGetIntegerv(GL_SAMPLES, &samples);
  // The driver may give a different sample count than requested, so the actual one is kept.
  samples_ = buffers ? samples : 0;
  Log::Info("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ", samples_, " samples");
  // Text events only while an input field wants them (on phones this hides the keyboard).
  SDL_StopTextInput();
  UpdateScreen();
}

// Teardown runs in reverse order of creation, and each guard covers a constructor that returned
// early.
SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::UpdateScreen() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
  SDL_GetWindowSize(window_, &points_.x, &points_.y);
  // A window 360 points wide with a 720 pixel drawable gives a scale of 2; a zero width falls back
  // to 1.
  dpiScale_ = points_.x > 0 ? static_cast<float>(drawable_.x) / points_.x : 1.0f;
  auto& screen = engine_.screen();
  screen.width = drawable_.x;
  screen.height = drawable_.y;
  screen.dpiScale = dpiScale_;
  if (auto* input = engine_.GetSubsystem<Input>()) input->SetScreenHeight(drawable_.y);
}

// Each axis uses its own ratio of pixels to points. At 2 pixels a point, (100, 50) becomes (200,
// 100), still measured from the top left.
glm::vec2 SdlWindow::MouseToPixels(int x, int y) const {
  return {
      static_cast<float>(x) * dpiScale_,
      static_cast<float>(y) * (points_.y > 0 ? static_cast<float>(drawable_.y) / points_.y : 1.0f)};
}

// A quit event does not cut the loop short: the rest of the queue is handled before false is
// returned.
bool SdlWindow::PollEvents() {
  SDL_Event event;
  while (videoStarted_ && SDL_PollEvent(&event)) HandleEvent(event);
  return !quit_;
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
  using Kind = InputEvent::Kind;
  Input* input = engine_.GetSubsystem<Input>();
  // Without an Input subsystem events are dropped, with one warning in the window's lifetime.
  auto queue = [&](InputEvent event) {
    if (input) {
      input->Queue(std::move(event));
    } else if (!warnedNoInput_) {
      warnedNoInput_ = true;
      Log::Warning("the window has events but the engine has no Input subsystem");
    }
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      // One resize can send both events; running UpdateScreen twice only reads the same sizes
      // again.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateScreen();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A finger already drives the pointer; the mouse waits until it lifts.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (fingerDown_) break;
      // While this is set a new finger is ignored, so a touch cannot start a second press during a
      // mouse drag.
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      queue(MakeEvent(mouseDown_ ? Kind::PointerDown : Kind::PointerUp,
                      MouseToPixels(e.button.x, e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      queue(MakeEvent(Kind::PointerMove, MouseToPixels(e.motion.x, e.motion.y)));
      break;
    case SDL_FINGERDOWN:
      // Only the first finger is the pointer; later fingers are ignored until it lifts.
      if (fingerDown_ || mouseDown_) break;
      fingerDown_ = true;
      fingerTouch_ = e.tfinger.touchId;
      fingerId_ = e.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window, so they scale by the drawable size:
      // 0.5 across 720 pixels is 360.
      queue(MakeEvent(Kind::PointerDown,
                      glm::vec2(e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y)));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Both ids must match, since a finger id alone does not say which touch device it came from.
      if (!fingerDown_ || e.tfinger.touchId != fingerTouch_ || e.tfinger.fingerId != fingerId_) {
        break;
      }
      if (e.type == SDL_FINGERUP) fingerDown_ = false;
      queue(MakeEvent(e.type == SDL_FINGERUP ? Kind::PointerUp : Kind::PointerMove,
                      glm::vec2(e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y)));
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = e.key.keysym.sym;
      // Repeats are left out so that holding the key goes back once. The Key event below is queued
      // too, repeats included, so the first Escape press gives BackKey and then Key.
      if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) {
        queue(MakeEvent(Kind::BackKey));
      }
      InputEvent event = MakeEvent(Kind::Key);
      event.key = LowerKeyName(key);
      if (!event.key.empty()) queue(std::move(event));
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent event = MakeEvent(Kind::Text);
      event.text = e.text.text;
      // The committed text ends the composition, which would otherwise still hold what was just
      // entered.
      compositionText_.clear();
      compositionCursor_ = 0;
      queue(std::move(event));
      break;
    }
    case SDL_TEXTEDITING:
      compositionText_ = e.edit.text;
      compositionCursor_ = e.edit.start;
      break;
    case SDL_TEXTEDITING_EXT:
      compositionText_ = e.editExt.text ? e.editExt.text : "";
      compositionCursor_ = e.editExt.start;
      // The receiver owns the extended text, so it is freed once copied.
      SDL_free(e.editExt.text);
      break;
    default:
      break;
  }
}

void SdlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

std::string SdlWindow::clipboardText() const {
  if (!videoStarted_ || !SDL_HasClipboardText()) return {};
  // SDL returns memory that the caller must free, hence the copy before SDL_free.
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool SdlWindow::SetClipboardText(const std::string& text) {
  if (!videoStarted_ || SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Error("cannot write the clipboard: ", SDL_GetError());
    return false;
  }
  return true;
}

bool SdlWindow::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("refusing to open '", url,
               "': only http:// and https:// addresses with a host are opened");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("cannot open '", url, "': ", SDL_GetError());
    return false;
  }
  return true;
}

void SdlWindow::StartTextInput(const glm::vec2& areaPosition, const glm::vec2& areaSize) {
  if (!window_) return;
  // SDL wants window points from the top-left.
  const float toPoints = dpiScale_ > 0 ? 1.0f / dpiScale_ : 1.0f;
  SDL_Rect rect;
  rect.x = static_cast<int>(areaPosition.x * toPoints);
  // The area is measured from the bottom left, so its top edge is the drawable height less y and
  // the area's height. With 1280 pixels, y 100 and height 80 that is 1100 pixels, or 550 points at
  // a scale of 2.
  rect.y = static_cast<int>((drawable_.y - areaPosition.y - areaSize.y) * toPoints);
  rect.w = static_cast<int>(areaSize.x * toPoints);
  rect.h = static_cast<int>(areaSize.y * toPoints);
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

void SdlWindow::StopTextInput() {
  if (!window_) return;
  SDL_StopTextInput();
  // An unfinished composition is dropped so that the next input field does not start with it.
  compositionText_.clear();
  compositionCursor_ = 0;
}

bool SdlWindow::textInputActive() const {
  return window_ && SDL_IsTextInputActive();
}

}  // namespace platform
