// Every result popup carries the children the results code looks up, of the right kind.
#include "item_world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

namespace velloran::testing {
namespace {

// The component a child must carry; Object asks just that the child exists.
enum class Kind { Button, Text, Image, Object };

// One popup prefab and what must be in it. The paths start below the popup's root, with a slash
// between levels.
struct PopupChildren {
  const char* asset;
  std::vector<std::pair<const char*, Kind>> children;
};

// Adds nothing to ItemWorld; it gives these tests a suite name of their own.
class PopupsTest : public ItemWorld {};

TEST_F(PopupsTest, EveryNamedChildIsThere) {
  // The paths are matched by name, so renaming or moving a child in a prefab fails here under the
  // popup and path that broke, and not as a null in the results code.
  const PopupChildren popups[] = {
      {"UI/WinPopup",
       {{"ButtonsRoot/LevelButton", Kind::Button},
        {"ButtonsRoot/ReplayButton", Kind::Button},
        {"ButtonsRoot/NextButton", Kind::Button},
        {"ButtonsRoot/ShareButton", Kind::Button},
        {"CoinMultiplyButton", Kind::Button},
        {"TimeText/TimeAmountText", Kind::Text},
        {"LevelAmount/AmountText", Kind::Text},
        {"CoinText/CoinAmountText", Kind::Text},
        {"CoinText/TickIcon", Kind::Object},
        {"LeftStar/Star", Kind::Image},
        {"MiddleStar/Star", Kind::Image},
        {"RightStar/Star", Kind::Image}}},
      {"UI/RandomWinPopup",
       {{"ButtonsRoot/LevelButton", Kind::Button},
        {"ButtonsRoot/NextButton", Kind::Button},
        {"ButtonsRoot/ShareButton", Kind::Button},
        {"CoinMultiplyButton", Kind::Button},
        {"CoinMultiplyButton/Disable", Kind::Object},
        {"LevelAmount/AmountText", Kind::Text},
        {"CoinText/CoinAmountText", Kind::Text},
        {"CoinText/TickIcon", Kind::Object}}},
      {"UI/FailPopup",
       {{"ReplayButton", Kind::Button},
        {"ReplayButton/ReplayCount", Kind::Text},
        {"TargetButton", Kind::Button},
        {"LevelButton", Kind::Button},
        {"RealSkipLevelButton", Kind::Button},
        {"SkipLevelButton", Kind::Button}}},
      {"UI/RandomFailPopup",
       {{"ReplayButton", Kind::Button},
        {"ReplayButton/ReplayCount", Kind::Text},
        {"TargetButton", Kind::Button},
        {"LevelButton", Kind::Button},
        {"RealRefreshLevelButton", Kind::Button},
        {"RefreshLevelButton", Kind::Button}}},
      {"UI/TargetPopup", {{"Target2", Kind::Text}, {"Target3", Kind::Text}}},
      {"UI/RandomTargetPopup", {{"Target2", Kind::Text}}},
  };
  // Created before the first prefab is loaded, so errors logged while loading or instantiating are
  // caught as well.
  LogLines log;
  for (const PopupChildren& p : popups) {
    SCOPED_TRACE(p.asset);
    auto prefab = player.engine().assets().Load(p.asset);
    ASSERT_TRUE(prefab);
    platform::GameObject* popup = scene().Instantiate(*prefab, ui().GameMenuPanel.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->GetComponent<platform::Popup>(), nullptr);
    for (const auto& [path, kind] : p.children) {
      SCOPED_TRACE(path);
      platform::GameObject* child = popup->Find(path);
      // Fatal, because the checks below dereference the child. The two traces name the popup and
      // the path.
      ASSERT_NE(child, nullptr);
      switch (kind) {
        case Kind::Button:
          EXPECT_NE(child->GetComponent<platform::Button>(), nullptr);
          break;
        case Kind::Text:
          EXPECT_NE(child->GetComponent<platform::Text>(), nullptr);
          break;
        case Kind::Image:
          EXPECT_NE(child->GetComponent<platform::Image>(), nullptr);
          break;
        case Kind::Object:
          break;
      }
    }
    // Removes the popup at once, so popups do not pile up under the panel while the table is
    // worked through.
    scene().DestroyImmediate(*popup);
  }
  // Logged errors are reported at the end and without stopping, so one run shows them all.
  for (const std::string& e : log.Errors()) ADD_FAILURE() << e;
}

TEST_F(PopupsTest, AMissingStarReadsAsHollowNotOnlyAsAColour) {
  auto prefab = player.engine().assets().Load("UI/WinPopup");
  platform::GameObject* popup = scene().Instantiate(*prefab, ui().GameMenuPanel.get());
  for (const char* star : {"LeftStar", "MiddleStar", "RightStar"}) {
    SCOPED_TRACE(star);
    // The outline is the Image on the star object itself, while the fill is its child "Star". The
    // outline therefore stays when the fill is faint.
    auto* outline = popup->Find(star)->GetComponent<platform::Image>();
    ASSERT_NE(outline, nullptr);
    EXPECT_GT(outline->outlineWidth, 0) << "an outline that shows around a faint fill";
  }
  // Index 1 is the colour of a star not gained and index 0 that of a gained one. An alpha under
  // one half makes the difference visible even to someone who cannot tell the two colours apart.
  EXPECT_LT(control().starColor[1].a, 0.5f) << "the missing fill is translucent";
}

}  // namespace
}  // namespace velloran::testing
