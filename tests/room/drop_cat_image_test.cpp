// The cat room's thrown cat picture falls off the screen and is removed only once all of it has
// left the canvas, on windows of any size (the canvas scales its units to the window's pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/game_test_support.h"
#include "platform/assets/assets.h"
#include "platform/ui/canvas.h"
#include "room/drop_cat_image.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

TEST(DropCatImageTest, RemovedOnlyOnceItHasLeftTheWindow) {
  struct Window {
    int width, height;
  };
  for (const Window w :
       {Window{1080, 1920}, Window{720, 1280}, Window{1280, 720}, Window{2160, 3840}}) {
    SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
    GameWorld world;
    world.engine.screen().width = w.width;
    world.engine.screen().height = w.height;
    world.input.SetScreenHeight(w.height);
    GameObject& canvas = world.scene.CreateGameObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    GameObject& root = world.Rect(canvas, "DropCatImageRoot");
    auto prefab = world.engine.assets().Load("UI/DropDownCatImage");
    ASSERT_TRUE(prefab);
    GameObject* picture = world.scene.Instantiate(*prefab, &root);
    ASSERT_TRUE(picture);
    picture->GetComponent<DropCatImage>()->dropSpeed = 1000;  // canvas units a second
    const platform::Ref<GameObject> alive(picture);
    auto* rect = picture->GetComponent<platform::RectTransform>();

    float lastTop = 0;
    int frames = 0;
    while (alive && !alive->destroyQueued() && frames < 2000) {
      float top = -1e9f;
      for (const glm::vec2& corner : rect->GetScreenCorners()) top = std::max(top, corner.y);
      lastTop = top;
      world.engine.Frame();
      ++frames;
    }
    ASSERT_FALSE(alive && !alive->destroyQueued()) << "never removed";
    EXPECT_GE(lastTop, 0) << "removed while still below the window";
    // One frame's fall (1000 units / 60, in pixels) takes the last corner off the window.
    const float pixelsPerUnit = std::min(w.width / 1080.0f, w.height / 1920.0f);
    EXPECT_LT(lastTop, 1000.0f / 60 * pixelsPerUnit + 1) << "kept long after it left";
  }
}

}  // namespace
}  // namespace velloran::testing
