#include "ui/logo_scene.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/time/clock.h"
#include "platform/tween/tween.h"

namespace velloran {

namespace {
// A held-back load reports this once the scene is read and waits for its activation.
constexpr float kLoadedProgress = 0.9f;
// The float game clock lands a hair short of whole seconds at 60 frames a second; without this
// the logo would stay a frame longer than its two seconds.
constexpr float kClockSlack = 1e-4f;
}  // namespace

void LogoScene::Start() {
  // The splash keeps to the frame rate the game runs at; on a display without vsync it would
  // otherwise draw its still picture as fast as the machine allows.
  if (auto* app = engine().GetSubsystem<platform::Application>()) app->SetTargetFrameRate(60);
  StartRoutine("LoadMainScene", LoadMainScene());
}

void LogoScene::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("logoGroup", logoGroup);
  v.Field("nextSceneName", nextSceneName);
  v.Field("errorText", errorText);
}

platform::Routine LogoScene::LoadMainScene() {
  const float startTime = clock().time;
  co_await platform::NextFrame{};
  auto* scenes = engine().GetSubsystem<platform::SceneManager>();
  if (!scenes) {
    ShowLoadError("no scene manager");
    co_return;
  }
  load_ = scenes->LoadSceneAsync(nextSceneName);
  load_->allowSceneActivation = false;
  co_await platform::WaitUntil{[this, startTime] {
    return load_->failed() || (clock().time + kClockSlack >= startTime + kMinShowSeconds &&
                               load_->progress() >= kLoadedProgress);
  }};
  // Staying on the logo for ever would look like a hang: say what went wrong instead.
  if (load_->failed()) {
    ShowLoadError("the scene could not be loaded");
    co_return;
  }
  auto activate = [load = load_] { load->allowSceneActivation = true; };
  if (logoGroup) {
    platform::Tween::Fade(*logoGroup, 0, kFadeSeconds)
        .Ease(platform::Ease::OutQuad)
        .OnComplete(activate);
  } else {
    activate();
  }
}

void LogoScene::ShowLoadError(const std::string& why) {
  platform::Log::Error("LogoScene: '", nextSceneName, "' did not load: ", why);
  if (!errorText) return;
  std::string message = "游戏加载失败，请重新启动";
  if (auto* localization = engine().GetSubsystem<platform::Localization>())
    message = localization->TranslateSource(message);
  errorText->text = message + "\n(" + nextSceneName + ": " + why + ")";
  errorText->gameObject().SetActive(true);
}

}  // namespace velloran
