/*
 * Feeds SDL events into a real window and checks what the engine's input and screen make of them.
 * A test builds events with Mouse, Finger or Key and passes them to Deliver, which pushes them
 * into SDL's queue, lets the window translate them and runs a frame so that the input state
 * updates. Fingers and mouse share a single pointer, whose origin is the bottom left while SDL
 * counts from the top. Resizing and quitting poll the window directly instead.
 */
#include "platform/render/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "display_fixture.h"

namespace platform {
namespace {

class SdlWindowTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the code
    // below would go on with a window that may not be there.
    if (HasFatalFailure()) return;
    // The display's own events (the pointer entering the new window...) come first; let them
    // pass so they cannot land between the ones a test sends.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    // Nothing announces the last of these events, so the loop polls for a fixed time.
    while (std::chrono::steady_clock::now() < until) {
      window->PollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Uses up whatever the polling queued, so the first frame of a test starts from a settled
    // state.
    engine->Frame();
  }

  // Pushes events as the OS would and runs a frame so Input sees them.
  template <typename... Events>
  void Deliver(Events... events) {
    (SDL_PushEvent(&events), ...);
    // Polling has to come before the frame, as it moves the events from SDL to Input. Events given
    // in one call are seen together in one frame.
    ASSERT_TRUE(window->PollEvents());
    engine->Frame();
  }

  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the SDL_Event union, so only the one that
    // matches the type may be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as
  // pixels. The id is what ties a finger's down, motion and up together.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
  }
};

TEST_F(SdlWindowTest, OpensPortraitAndSetsTheScreen) {
  EXPECT_EQ(window->size(), glm::ivec2(720, 1280));
  EXPECT_EQ(engine->screen().width, 720);
  EXPECT_EQ(engine->screen().height, 1280);
  EXPECT_FLOAT_EQ(window->dpiScale(), 1);
  EXPECT_FALSE(window->quitRequested());
}

TEST_F(SdlWindowTest, MouseDrivesThePointerInBottomLeftPixels) {
  Deliver(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_TRUE(input->pointer().down);
  // 1280 - 200 = 1080.
  EXPECT_EQ(input->pointer().position, glm::vec2(100, 1080));
  Deliver(Mouse(SDL_MOUSEMOTION, 110, 250));
  EXPECT_EQ(input->pointer().phase, TouchPhase::Moved);
  // The pointer goes from (100, 1080) to (110, 1030): moving down the screen makes y smaller.
  EXPECT_EQ(input->pointer().delta, glm::vec2(10, -50));
  Deliver(Mouse(SDL_MOUSEBUTTONUP, 110, 250));
  EXPECT_TRUE(input->pointer().up);
  // Right clicks and touch-made mouse events are not the pointer.
  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  right.button.button = SDL_BUTTON_RIGHT;
  SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONDOWN, 6, 6);
  // SDL marks mouse events it makes out of touches with this id; taking them as well would count
  // one touch twice.
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  Deliver(right, synthetic);
  EXPECT_FALSE(input->pointer().down);
}

TEST_F(SdlWindowTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
  Deliver(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  EXPECT_TRUE(input->pointer().down);
  // 0.5 * 720 = 360 across, and (1 - 0.25) * 1280 = 960 up from the bottom.
  EXPECT_EQ(input->pointer().position, glm::vec2(360, 960));
  // A second finger and the mouse do not move the pointer while the first finger is down.
  Deliver(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f),
          Mouse(SDL_MOUSEMOTION, 1, 1), Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
  EXPECT_EQ(input->pointer().position, glm::vec2(360, 960));
  // Finger 8 was lifted in this same frame; only the finger that owns the pointer may release it.
  EXPECT_TRUE(input->pointer().held);
  EXPECT_FALSE(input->pointer().up);
  Deliver(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_EQ(input->pointer().position, glm::vec2(360, 640));
  Deliver(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_TRUE(input->pointer().up);
  // Lifted: the next finger takes over.
  Deliver(Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f));
  // The bottom left corner of the window, fraction (0, 1), is the pointer's origin.
  EXPECT_EQ(input->pointer().position, glm::vec2(0, 0));
}

TEST_F(SdlWindowTest, EscapeAndAndroidBackAreTheBackKey) {
  Deliver(Key(SDLK_ESCAPE));
  EXPECT_TRUE(input->backKeyDown());
  EXPECT_TRUE(input->KeyDown("escape"));
  Deliver(Key(SDLK_AC_BACK));
  EXPECT_TRUE(input->backKeyDown());
  EXPECT_TRUE(input->KeyDown("ac back"));
  Deliver(Key(SDLK_BACKSPACE, true), Key(SDLK_RETURN));
  // The back key from the frame before must not linger, and backspace does not count as back.
  EXPECT_FALSE(input->backKeyDown());
  EXPECT_TRUE(input->KeyDown("backspace")) << "held keys repeat for text fields";
  EXPECT_TRUE(input->KeyDown("return"));
}

TEST_F(SdlWindowTest, TypedTextAndImeCompositionReachTheFields) {
  window->StartTextInput({40, 600}, {640, 120});
  EXPECT_TRUE(window->textInputActive());
  SDL_Event editing{};
  editing.type = SDL_TEXTEDITING;
  SDL_strlcpy(editing.edit.text, "mao", sizeof(editing.edit.text));
  // The cursor stands after the second letter, between "ma" and "o". Text still being composed
  // must not show up as typed.
  editing.edit.start = 2;
  Deliver(editing);
  EXPECT_EQ(window->compositionText(), "mao");
  EXPECT_EQ(window->compositionCursor(), 2);
  EXPECT_EQ(input->typedText(), "");

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "猫", sizeof(text.text.text));
  Deliver(text);
  EXPECT_EQ(input->typedText(), "猫");
  // If the composition stayed, a field that shows both would display the word twice.
  EXPECT_EQ(window->compositionText(), "") << "committing ends the composition";
  window->StopTextInput();
  EXPECT_FALSE(window->textInputActive());
}

TEST_F(SdlWindowTest, ClipboardRoundTrips) {
  ASSERT_TRUE(window->SetClipboardText("Velloran 邀请码 42"));
  EXPECT_EQ(window->clipboardText(), "Velloran 邀请码 42");
}

TEST_F(SdlWindowTest, ResizingKeepsTheScreenAndPointerFlipCurrent) {
  // The window is found through the GL context current on this thread. The display may apply the
  // new size later, hence the polling loop with its three second limit.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600, 900);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (engine->screen().height != 900 && std::chrono::steady_clock::now() < deadline) {
    window->PollEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(engine->screen().width, 600);
  ASSERT_EQ(engine->screen().height, 900);
  EXPECT_EQ(window->size(), glm::ivec2(600, 900));
  Deliver(Mouse(SDL_MOUSEBUTTONDOWN, 10, 100));
  // 900 - 100 = 800; the old height would give 1180.
  EXPECT_EQ(input->pointer().position, glm::vec2(10, 800));
}

TEST_F(SdlWindowTest, ClosingTheWindowAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Deliver cannot be used here because it asserts that PollEvents returns true.
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PollEvents());
  EXPECT_TRUE(window->quitRequested());
}

TEST_F(SdlWindowTest, RefusesToOpenAnythingButWebLinksWithAHost) {
  EXPECT_FALSE(window->OpenUrl("file:///etc/passwd"));
  // Scheme and host are fine here; the space in the path is enough to refuse it.
  EXPECT_FALSE(window->OpenUrl("https://example.org/a b"));
  EXPECT_FALSE(window->OpenUrl("mailto:team@example.org"));
  EXPECT_FALSE(window->OpenUrl("http:///nohost"));
}

}  // namespace
}  // namespace platform
