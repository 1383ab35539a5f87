#include "game/scene_loader.h"

#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace velloran {

void SceneLoader::Start() {
  auto* scenes = engine().GetSubsystem<platform::SceneManager>();
  if (!scenes) {
    platform::Log::Error("SceneLoader on '", gameObject().path(), "': no SceneManager to load '",
                         sceneName, "'");
    return;
  }
  // In the background: a switch from inside this callback would destroy this object under it.
  scenes->LoadSceneAsync(sceneName);
}

void SceneLoader::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("sceneName", sceneName);
}

}  // namespace velloran
