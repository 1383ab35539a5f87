#pragma once
#include <cstdint>
#include <string>

#include "platform/render/window.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class Engine;

/// How the SDL window starts. Sizes are window points (pixels on most desktops).
struct SdlWindowConfig {
  std::string title = "Velloran";
  int width = 720;
  int height = 1280;
  bool resizable = true;
  bool vsync = true;
  /// Multisampling of the window itself; falls back to none when the display cannot do it.
  /// GlRenderer smooths the 3D view with its own multisampled target, so none is needed here.
  int msaaSamples = 0;
};

/// A resizable, high-DPI aware SDL window with an OpenGL 3.3 core context (GL functions through
/// libepoxy). Mouse and the first finger drive the one pointer; Escape and the Android back key
/// are the back key. Create on the main thread before the renderer; check ok().
class SdlWindow final : public Window {
 public:
  /// Opens the window and makes its GL context current. On failure logs why and leaves a
  /// window that is not ok() and behaves like a closed one.
  explicit SdlWindow(Engine& engine, SdlWindowConfig config = {});
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Whether the window and its GL context exist.
  bool ok() const { return context_ != nullptr; }
  /// The samples per pixel actually granted (0 without multisampling).
  int msaaSamples() const { return samples_; }
  /// Whether Swap waits for the display: vsync was asked for and the driver took it.
  bool vsync() const { return vsync_; }

  glm::ivec2 size() const override { return drawable_; }
  float dpiScale() const override { return dpiScale_; }
  bool PollEvents() override;
  void Swap() override;
  bool quitRequested() const override { return quit_; }
  std::string clipboardText() const override;
  bool SetClipboardText(const std::string& text) override;
  bool OpenUrl(const std::string& url) override;
  void StartTextInput(const glm::vec2& areaPosition, const glm::vec2& areaSize) override;
  void StopTextInput() override;
  bool textInputActive() const override;

 private:
  void HandleEvent(const SDL_Event& event);
  void UpdateScreen();
  glm::vec2 MouseToPixels(int x, int y) const;

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
  int samples_ = 0;
  bool vsync_ = false;
  glm::ivec2 drawable_{0};
  glm::ivec2 points_{0};
  float dpiScale_ = 1;
  bool quit_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t fingerTouch_ = 0;
  int64_t fingerId_ = 0;
  bool warnedNoInput_ = false;
};

}  // namespace platform
