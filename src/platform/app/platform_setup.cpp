#include "platform/app/platform_setup.h"

#include <filesystem>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/app/tap_aim.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/script_source.h"
#include "platform/net/http_client.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/null_window.h"
#include "platform/render/render_components.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_window.h"
#include "platform/render/visibility_system.h"
#include "platform/services/ads/ad_mediation.h"
#include "platform/services/analytics.h"
#include "platform/services/clipboard.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/services/wall_clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/ui_renderer.h"

namespace platform {

namespace {

#ifdef __EMSCRIPTEN__
Engine* pageEngine = nullptr;  // the one engine of the page, for the page's own calls
#endif

void KeepLargeBlocksInTheHeap() {
#if defined(__GLIBC__)
  // A software GL driver allocates and frees blocks of a megabyte or so every frame. Served as
  // fresh mappings, each one's pages fault in again every frame (a third of a frame's CPU
  // time, measured). The allocator would raise its mapping threshold by itself only after the
  // first larger block is freed, which depends on what a run happens to free first.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  // Together the two limits keep blocks under 4 MiB in the heap and let free memory at its top
  // grow to 8 MiB before it goes back to the system. With a low trim limit the heap could shrink
  // and regrow each frame and bring the page faults back.
  mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

}  // namespace

PlatformHandles SetUpPlatform(Engine& engine, const CommandLine& cl,
                              std::unique_ptr<PrefsStore> prefs) {
  KeepLargeBlocksInTheHeap();
  PlatformHandles handles;
  handles.dataDir = cl.dataDir.empty() ? DefaultDataDir() : cl.dataDir;
  const std::filesystem::path settingsFile = cl.settingsFile.empty()
                                                 ? Settings::DefaultPath(handles.dataDir)
                                                 : std::filesystem::path(cl.settingsFile);
  auto settings =
      std::make_shared<Settings>(Settings::Load(settingsFile, !cl.settingsFile.empty()));
  handles.settings = settings;
  engine.SetPrefs(prefs ? std::move(prefs) : OpenPrefs(handles.dataDir));

  auto& registry = engine.registry();
  RegisterPhysicsComponents(registry);
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
  RegisterServiceComponents(registry);

  // Frame order: sources and input first, background work handed over, then the UI takes the
  // pointer before the 3D world, physics steps, sound mixes, and drawing comes last.
  auto& script = engine.AddSubsystem<ScriptSource>(engine);
  engine.AddSubsystem<Input>();
  Window* window = nullptr;
  if (!cl.headless) {
    auto sdl = std::make_unique<SdlWindow>(engine);
    if (sdl->ok()) {
      handles.displaySynced = sdl->vsync();
      window = &engine.AddSubsystem(std::move(sdl));
      handles.windowed = true;
    } else {
      Log::Error("no window could be opened; running without one");
    }
  }
  if (!window) window = &engine.AddSubsystem<NullWindow>(engine);
  handles.window = window;

  HttpClientConfig http;
  http.connectTimeoutSeconds = settings->httpConnectTimeoutSeconds;
  http.totalTimeoutSeconds = settings->httpTotalTimeoutSeconds;
  http.maxBodyBytes = static_cast<std::size_t>(settings->httpMaxBodyBytes);
  engine.AddSubsystem<HttpClient>(engine, http);

  LocalizationOptions localization;
  localization.languageOverride = cl.language.empty() ? settings->language : cl.language;
  engine.AddSubsystem<Localization>(engine, localization);
  engine.AddSubsystem<AdMediation>(engine, *settings);
  engine.AddSubsystem<Analytics>();
  engine.AddSubsystem<Clipboard>();
  engine.AddSubsystem<DeploymentSettings>(settings);
  engine.AddSubsystem<WallClock>();
  ApplicationOptions app;
  app.reachabilityOverride = settings->reachability;
  // One way to open a page: through the window, which owns the desktop session.
  app.urlOpener = [window](const std::string& url) { return window->OpenUrl(url); };
  engine.AddSubsystem<Application>(engine, app);
  auto& scenes = engine.AddSubsystem<SceneManager>(engine);
#ifdef __EMSCRIPTEN__
  pageEngine = &engine;
  // The page times the way to each scene (loading cover, measurements, its tests).
  scenes.sceneLoaded.AddListener([](const std::string& name) {
    EM_ASM(
        {
          if (Module.velloranSceneLoaded) Module.velloranSceneLoaded(UTF8ToString($0));
        },
        name.c_str());
  });
#else
  (void)scenes;
#endif

  engine.AddSubsystem<EventSystem>(engine);
  engine.AddSubsystem<PointerRaycaster>(engine);
  engine.AddSubsystem<PhysicsWorld>(engine);
  auto& audio = engine.AddSubsystem<AudioSystem>(engine);
  if (!cl.audioOutFile.empty()) {
    // Headless runs mix on the null device; its recording is the game's output, frame for frame.
    auto* device = dynamic_cast<NullAudioDevice*>(&audio.device());
    if (!device || !device->StartRecording(cl.audioOutFile))
      Log::Error("the mixed sound is not written to ", cl.audioOutFile);
  }
  if (handles.windowed) {
    auto& renderer = engine.AddSubsystem<GlRenderer>(engine);
    const RenderQuality quality =
        ChooseRenderQuality(settings->renderQuality, renderer.softwareRasteriser());
    ApplyRenderQuality(renderer.settings(), quality);
    renderer.Prepare();
    Log::Info("render quality: ", quality == RenderQuality::Low ? "low" : "high",
              renderer.softwareRasteriser() ? " (software rasteriser)" : "");
  } else {
    engine.AddSubsystem<NullRenderer>(engine);
  }
  UiRendererOptions ui;
  ui.fonts.path = settings->fontPath;
  engine.AddSubsystem<UiRenderer>(engine, ui);
  engine.AddSubsystem<VisibilitySystem>(engine);

  script.SetObjectLocator(
      [&engine](const GameObject& go, std::string& whyNot) { return AimTap(engine, go, whyNot); });
  if (!cl.scriptFile.empty()) handles.scriptOk = script.Load(cl.scriptFile);
  return handles;
}

MainLoopOptions MakeMainLoopOptions(Engine& engine, const CommandLine& cl,
                                    const PlatformHandles& handles) {
  MainLoopOptions loop;
  loop.headless = !handles.windowed || cl.virtualClock;
  loop.frames = cl.frames;
  loop.screenshotFile = cl.screenshotFile;
  loop.screenshotFrame = cl.screenshotFrame;
  loop.frameLogFile = cl.frameLogFile;
  loop.displaySynced = handles.displaySynced;
  if (auto* app = engine.GetSubsystem<Application>()) {
    loop.targetFrameRate = [app] { return app->targetFrameRate(); };
  }
  Window* window = handles.window;
  const bool windowed = handles.windowed;
  // Scripted screenshots are taken after the frame is drawn, before it is shown.
  auto pending = std::make_shared<std::vector<std::string>>();
  loop.pollEvents = [window] { return window->PollEvents(); };
  loop.present = [window, pending, windowed] {
    for (auto& file : *pending) {
      if (!windowed || !SaveScreenshotPng(file))
        Log::Error("could not write the screenshot ", file);
    }
    pending->clear();
    window->Swap();
  };
  loop.saveScreenshot = [windowed](const std::string& file) {
    if (!windowed) {
      Log::Error("screenshots need a window (run without --headless, under a display)");
      return false;
    }
    return SaveScreenshotPng(file);
  };
  if (auto* script = engine.GetSubsystem<ScriptSource>()) {
    script->SetScreenshotHook([pending](const std::string& file) { pending->push_back(file); });
  }
  return loop;
}

}  // namespace platform

#ifdef __EMSCRIPTEN__
/// For the page: where a tap reaches the object `path` names, as "x y" in CSS pixels from the
/// canvas's top left (what a touch event gives), or "" when it cannot be tapped now. Tests tap
/// objects by touch with it as scripts tap them with tap-object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velloran_tap_point(const char* path) {
  static std::string answer;
  answer.clear();
  platform::Engine* engine = platform::pageEngine;
  if (!engine || !path) return answer.c_str();
  auto* script = engine->GetSubsystem<platform::ScriptSource>();
  std::string whyNot;
  const platform::GameObject* go = script ? script->FindForTap(path, whyNot) : nullptr;
  if (!go || !go->activeInHierarchy()) return answer.c_str();
  const auto at = platform::AimTap(*engine, *go, whyNot);
  if (!at) return answer.c_str();
  const auto& screen = engine->screen();
  const float dpi = screen.dpiScale > 0 ? screen.dpiScale : 1.0f;
  answer = std::to_string(at->x / dpi) + " " + std::to_string((screen.height - at->y) / dpi);
  return answer.c_str();
}
#endif
