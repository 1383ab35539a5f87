/*
 * Gives the game its link to the surrounding system: build identity, web pages, quitting, frame
 * rate, screen saver and reachability. Most calls act at once or store a value for others to read.
 * The screen saver switch may have to wait for SDL's video, so it is kept as pending and tried
 * again in BeginFrame.
 */
#include "platform/app/application.h"

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/openable_url.h"

#ifndef VELLORAN_VERSION
#error "VELLORAN_VERSION must come from the CMake project version"
#endif

namespace platform {

namespace {

bool VideoUp() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

Application::Application(Engine& engine, ApplicationOptions options)
    : engine_(engine), options_(std::move(options)) {}

const char* Application::version() {
  return VELLORAN_VERSION;
}

const char* Application::productName() {
  return "Velloran";
}

const char* Application::platformName() {
  return SDL_GetPlatform();
}

bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("open URL: refused '", url,
                 "': only http:// and https:// addresses with a host are opened");
    return false;
  }
  // SDL_OpenURL needs a zero-terminated string, which a string_view does not promise. A custom
  // opener comes before the headless test, so it is called in headless runs too.
  const std::string text(url);
  if (options_.urlOpener) return options_.urlOpener(text);
  if (engine_.config().headless || !VideoUp()) {
    Log::Info("open URL (headless, not opened): ", text);
    return true;
  }
  // SDL starts the desktop's opener directly, with the URL as one argument: no shell.
  if (SDL_OpenURL(text.c_str()) != 0) {
    Log::Warning("open URL: the system could not open '", text, "': ", SDL_GetError());
    return false;
  }
  return true;
}

void Application::Quit() {
  engine_.RequestQuit();
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  // 60 and -1 are stored; 0 and -5 are refused and leave the previous rate in force.
  if (framesPerSecond < 1 && framesPerSecond != -1) {
    Log::Warning("target frame rate ", framesPerSecond,
                 " refused: use a positive rate, or -1 for no limit");
    return;
  }
  targetFrameRate_ = framesPerSecond;
}

void Application::SetKeepScreenAwake(bool keepAwake) {
  keepScreenAwake_ = keepAwake;
  // Clearing the flag marks the request as pending. If video is not up yet, ApplyScreenSaver
  // returns with the flag still false and the next BeginFrame tries again; once applied, later
  // frames return at the first test.
  screenSaverApplied_ = false;
  ApplyScreenSaver();
}

void Application::ApplyScreenSaver() {
  if (screenSaverApplied_ || !VideoUp()) return;
  if (keepScreenAwake_) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
  screenSaverApplied_ = true;
}

void Application::BeginFrame() {
  ApplyScreenSaver();
}

InternetReachability Application::internetReachability() const {
  return GetInternetReachability(options_.reachabilityOverride);
}

}  // namespace platform
