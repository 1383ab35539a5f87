#include "game/register_game_components.h"

#include "game/game_control.h"
#include "game/game_control_button.h"
#include "game/scene_loader.h"
#include "platform/core/registry.h"
#include "ui/ui_manager.h"

namespace velloran {

void RegisterGameComponents(platform::ComponentRegistry& registry) {
  registry.Register<GameControl>("GameControl");
  registry.Register<GameControlButton>("GameControlButton");
  registry.Register<SceneLoader>("SceneLoader");
  registry.Register<UiManager>("UiManager");
}

}  // namespace velloran
