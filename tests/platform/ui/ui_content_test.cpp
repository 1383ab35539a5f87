/*
 * Parses a whole screen from JSON and checks that the widgets built from it are set up and
 * connected. The text becomes a prefab, the prefab is instantiated into the scene, and the path
 * strings in its components must by then point at the components of that same instance. One test
 * copies the dialog and closes the copy by a tap, another adds cells and runs a frame to see the
 * grid and the linked scrollbar laid out.
 */
#include <gtest/gtest.h>

#include "platform/assets/prefab.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/popup.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace platform {
namespace {

// An interface as content writes it: references are paths from the prefab's root.
const char* kScreen = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas", "sortingOrder": 2}],
  "children": [
    {"name": "List",
     "components": [
       {"type": "RectTransform", "sizeDelta": [400, 500]},
       {"type": "Image", "color": "#FFF4E0"},
       {"type": "RectMask2D"},
       {"type": "ScrollRect", "content": "List/Content", "verticalScrollbar": "Bar",
        "movementType": 2}],
     "children": [
       {"name": "Content",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "sizeDelta": [0, 1500]},
          {"type": "GridLayoutGroup", "cellSize": [180, 180], "constraint": 1,
           "constraintCount": 2, "childAlignment": 1}]}]},
    {"name": "Bar",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [220, 0], "sizeDelta": [30, 500]},
       {"type": "Image"},
       {"type": "Scrollbar", "handleRect": "Bar/Area/Handle", "size": 0.3}],
     "children": [
       {"name": "Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                        "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Handle", "components": [{"type": "RectTransform"},
                                                       {"type": "Image"}]}]}]},
    {"name": "Dialog",
     "components": [
       {"type": "RectTransform", "sizeDelta": [700, 500]},
       {"type": "CanvasGroup"},
       {"type": "Image", "shape": 1, "cornerRadius": 40, "color": "#FFD166"},
       {"type": "Popup", "closeButtons": ["Dialog/Close"], "duration": 0.2}],
     "children": [
       {"name": "Label",
        "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [600, 120]},
          {"type": "Text", "text": "没有体力了", "fontSize": 72, "alignment": 4,
           "color": "#3D3552", "bestFit": true}]},
       {"name": "Close",
        "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -150], "sizeDelta": [240, 120]},
          {"type": "Image", "shape": 1, "cornerRadius": 40, "color": "#7ED6B2"},
          {"type": "Button", "targetGraphic": "Dialog/Close"}]}]}
  ]
})";

// The fixture only holds the parsed prefab; each test instantiates it for itself, so changes to
// one instance do not reach the next test.
class UiContentTest : public testing::UiTest {
 protected:
  Prefab prefab{"UI/Test", nlohmann::json::parse(kScreen)};
};

TEST_F(UiContentTest, ContentBuildsTheWidgetsWithTheirReferences) {
  std::vector<std::string> errors;
  auto built = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(built);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();

  GameObject* root = scene.Instantiate(prefab);
  ASSERT_TRUE(root);
  auto* scroll = root->Find("List")->GetComponent<ScrollRect>();
  // Comparing addresses proves the path was resolved to this instance's object and not to one of
  // the prefab's own build.
  EXPECT_EQ(scroll->content.get(), root->Find("List/Content")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->verticalScrollbar.get(), root->Find("Bar")->GetComponent<Scrollbar>());
  // The content gives enums as numbers: movementType 2 is Clamped, and alignment 4 below is
  // MiddleCenter.
  EXPECT_EQ(scroll->movementType, ScrollMovement::Clamped);
  auto* popup = root->Find("Dialog")->GetComponent<Popup>();
  ASSERT_EQ(popup->closeButtons.size(), 1u);
  EXPECT_EQ(popup->closeButtons[0].get(), root->Find("Dialog/Close")->GetComponent<Button>());
  auto* label = root->Find("Dialog/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "没有体力了");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  // The red byte of "#3D3552" is 0x3D = 61, so the colour channel is 61 / 255, about 0.239.
  EXPECT_NEAR(label->color.r, 0x3D / 255.0f, 1e-6f);
}

TEST_F(UiContentTest, BuiltDialogWorksAndItsCopyIsWiredToItsOwnButtons) {
  GameObject* root = scene.Instantiate(prefab);
  ASSERT_TRUE(root);
  // The path "Dialog/Close" was written from the prefab's root, yet the copy is only the dialog's
  // subtree. Its reference must therefore follow the copied button rather than keep pointing at
  // the original one.
  GameObject& copy = scene.Instantiate(*root->Find("Dialog"), root);
  // Closing destroys the copy, after which the raw pointers to it must not be used; this reference
  // turns false instead.
  Ref<GameObject> copyRef(copy);
  auto* popup = copy.GetComponent<Popup>();
  ASSERT_EQ(popup->closeButtons.size(), 1u);
  EXPECT_EQ(popup->closeButtons[0].get(), copy.Find("Close")->GetComponent<Button>());
  // Hide the original so only the copy is under the pointer.
  root->Find("Dialog")->SetActive(false);
  int closed = 0;
  popup->onClosed.AddListener([&] { ++closed; });
  popup->Open();
  // The content sets a duration of 0.2, so the popup gets frames to finish opening before the tap,
  // and again to finish closing after it.
  engine.RunFrames(15);
  // The close button is anchored 150 below the dialog's centre, which is the middle of the screen.
  Tap({540, 960 - 150});
  engine.RunFrames(15);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(copyRef);
  EXPECT_TRUE(root->Find("Dialog"));  // the original is untouched
}

TEST_F(UiContentTest, LinkedScrollbarAndGridComeUpLaidOut) {
  GameObject* root = scene.Instantiate(prefab);
  ASSERT_TRUE(root);
  // The cells are added after instantiation and with default rects, so their places come from the
  // grid during the next frame.
  for (int i = 0; i < 6; ++i) MakeRect(*root->Find("List/Content"), "Cell", {});
  engine.Frame();
  auto* scroll = root->Find("List")->GetComponent<ScrollRect>();
  // The link replaces the 0.3 written in the content with the visible share, 500 of 1500 units.
  EXPECT_NEAR(root->Find("Bar")->GetComponent<Scrollbar>()->size, 500.0f / 1500, 1e-5f);
  // Two centred columns of 180 in a 400-wide content, from its top.
  const UiRect first = UiRect::Bounds(
      root->Find("List/Content")->GetChild(0)->GetComponent<RectTransform>()->GetScreenCorners());
  // Two columns of 180 take 360, so centring them leaves 20 on either side of the 400-wide list,
  // and the first cell starts at 540 - 180 = 360.
  EXPECT_NEAR(first.min.x, 540 - 180, 1e-3f);
  EXPECT_NEAR(first.max().y, 960 + 250, 1e-3f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

}  // namespace
}  // namespace platform
