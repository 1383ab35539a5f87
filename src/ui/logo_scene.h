#pragma once
// The splash screen: shows the logo for at least two seconds while the main scene loads in the
// background, fades the logo out and then lets the loaded scene replace the splash.
#include <memory>
#include <string>

#include "platform/app/scene_manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace velloran {

class LogoScene final : public platform::Behaviour {
 public:
  /// Seconds of game time the logo stays at least.
  static constexpr float kMinShowSeconds = 2;
  /// Seconds of the logo's fade.
  static constexpr float kFadeSeconds = 1;

  /// The logo layer that fades out.
  platform::Ref<platform::CanvasGroup> logoGroup;
  std::string nextSceneName = "MainScene";
  /// Where a failed load is reported on screen; hidden until then.
  platform::Ref<platform::Text> errorText;

  void Start() override;
  void Fields(platform::FieldVisitor& v) override;
  /// The main scene's load once it has been asked for; null before.
  const platform::SceneManager::LoadOperation* loading() const { return load_.get(); }

 private:
  platform::Routine LoadMainScene();
  void ShowLoadError(const std::string& why);

  std::shared_ptr<platform::SceneManager::LoadOperation> load_;
};

}  // namespace velloran
