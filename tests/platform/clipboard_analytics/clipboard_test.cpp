#include "platform/services/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

// The same behaviour whether the text goes to memory (headless) or through SDL.
void ExpectRoundTrips(Clipboard& clipboard) {
  clipboard.SetText("DiviceID: 1234-abcd");
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(), "DiviceID: 1234-abcd");
  clipboard.SetText("猫咪 🐱");
  EXPECT_EQ(clipboard.GetText(), "猫咪 🐱") << "UTF-8 survives";
  clipboard.SetText("before\0after"s);
  EXPECT_EQ(clipboard.GetText(), "before") << "text after a NUL cannot travel";
  clipboard.SetText("");
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(), "");
}

TEST(ClipboardTest, HeadlessKeepsTextInMemory) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  Clipboard clipboard;
  EXPECT_FALSE(Clipboard::UsesSystemClipboard());
  EXPECT_FALSE(clipboard.HasText());
  ExpectRoundTrips(clipboard);
}

TEST(ClipboardTest, WithVideoUpTextGoesThroughSdl) {
  // SDL's dummy video driver keeps its own clipboard, so no display is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    Clipboard clipboard;
    EXPECT_TRUE(Clipboard::UsesSystemClipboard());
    ExpectRoundTrips(clipboard);
    clipboard.SetText("from the game");
    char* direct = SDL_GetClipboardText();
    EXPECT_STREQ(direct, "from the game") << "the text is on SDL's clipboard, not only ours";
    SDL_free(direct);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace platform
