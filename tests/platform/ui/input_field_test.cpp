/*
 * These tests drive a text input field with queued pointer, text and key events and run a frame
 * after them, as the real input path would. A tap gives the field focus and turns on the window's
 * text input, typed text and keys then change the field, and Return or a tap elsewhere ends the
 * edit. The fixture collects the change and end notifications in two lists, so the tests check
 * what listeners are told as well as the text. Characters outside ASCII are used on purpose,
 * because limits and deletion must count characters while the text is stored as bytes.
 */
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include "platform/render/null_window.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

class InputFieldTest : public testing::UiTest {
 protected:
  void SetUp() override {
    // The label shows the text and the hint shows while the field is empty. Both are connected
    // before the first frame runs.
    field.textComponent = label;
    field.placeholder = hint;
    field.onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    engine.Frame();
  }
  // The engine outlives this fixture's members; a field disabled on shutdown ends its edit.
  void TearDown() override {
    field.onValueChanged.RemoveAllListeners();
    field.onEndEdit.RemoveAllListeners();
  }
  // The string goes in as one event in one frame, so a call causes one change notification however
  // long the text is.
  void Type(const std::string& text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = text;
    input.Queue(e);
    engine.Frame();
  }
  void Press(const std::string& key) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    input.Queue(e);
    engine.Frame();
  }
  static Text& AddText(GameObject& parent, const std::string& name) {
    // Anchors from 0 to 1 with no extra size stretch the text over the whole parent.
    GameObject& go = MakeRect(parent, name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    return go.AddComponent<Text>();
  }

  NullWindow& window = engine.AddSubsystem<NullWindow>(engine, glm::ivec2(1080, 1920));
  GameObject& canvas = MakeCanvas();
  // Centred 300 above the middle of the screen, which is where onField points. The Ok button
  // mirrors it 300 below.
  GameObject& box = MakeImage(canvas, "Field", {.position = {0, 300}, .size = {600, 100}});
  InputField& field = box.AddComponent<InputField>();
  Text& label = AddText(box, "Label");
  Text& hint = AddText(box, "Hint");
  Button& ok =
      MakeImage(canvas, "Ok", {.position = {0, -300}, .size = {200, 100}}).AddComponent<Button>();
  const glm::vec2 onField{540, 960 + 300};
  const glm::vec2 onOk{540, 960 - 300};
  // changes gets the full text after each change, ends the text at the end of each edit.
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextIsAppended) {
  EXPECT_FALSE(field.isFocused());
  EXPECT_TRUE(hint.enabled());
  Tap(onField);
  EXPECT_TRUE(field.isFocused());
  EXPECT_TRUE(window.textInputActive());
  Type("Hi ");
  Type("猫咪");
  EXPECT_EQ(field.text(), "Hi 猫咪");
  EXPECT_EQ(label.text, "Hi 猫咪");
  EXPECT_FALSE(hint.enabled());
  // Listeners get the whole text, not the part just added.
  EXPECT_EQ(changes, (std::vector<std::string>{"Hi ", "Hi 猫咪"}));
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCharacters) {
  Tap(onField);
  // The cat character takes three bytes in UTF-8. Removing one byte would leave broken text
  // instead of "a".
  Type("a猫");
  Press("backspace");
  EXPECT_EQ(field.text(), "a");
  Press("backspace");
  Press("backspace");  // nothing left: no change to tell
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(changes, (std::vector<std::string>{"a猫", "a", ""}));
  // The hint returns as soon as the text is empty, without waiting for the edit to end.
  EXPECT_TRUE(hint.enabled());
}

// A fast typist or a scripted run can put several presses into one frame: each counts, in the
// order pressed.
TEST_F(InputFieldTest, EveryPressOfAFrameCountsInItsOrder) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    const char* text;
  };
  auto key = [](const char* k) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = k;
    return e;
  };
  auto typed = [](const char* t) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = t;
    return e;
  };
  // All cases start from "Catto". In the second, x gives "Cattox", the first backspace "Catto" and
  // the next "Catt". Handling all text before all keys, or the reverse, would fail at least one
  // case.
  const Case cases[] = {
      {"two backspaces", {key("backspace"), key("backspace")}, "Cat"},
      {"typed, then rubbed out", {typed("x"), key("backspace"), key("backspace")}, "Catt"},
      {"rubbed out, then typed", {key("backspace"), typed("s")}, "Catts"},
      {"typed around a backspace", {typed("z"), key("backspace"), typed("y")}, "Cattoy"},
  };
  // One tap serves all cases, as SetText leaves the focus alone.
  Tap(onField);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.SetText("Catto");
    // Everything is queued before the single frame, so the events arrive together.
    for (const InputEvent& e : c.events) input.Queue(e);
    engine.Frame();
    EXPECT_EQ(field.text(), c.text);
  }
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
  field.characterLimit = 4;
  Tap(onField);
  // Five characters in nine bytes. The first four are kept, which is six bytes, so a limit counted
  // in bytes would cut earlier.
  Type("abc猫咪");
  EXPECT_EQ(field.text(), "abc猫");
  Type("d");
  EXPECT_EQ(field.text(), "abc猫");
  // The limit holds for text set from code too, not just for typing.
  field.SetText("123456");
  EXPECT_EQ(field.text(), "1234");
}

TEST_F(InputFieldTest, ControlCharactersAreDropped) {
  Tap(onField);
  // Tab, newline and delete (0x7f) are dropped from typed text, and the letters around them stay.
  Type("a\tb\nc\x7f");
  EXPECT_EQ(field.text(), "abc");
}

TEST_F(InputFieldTest, ReturnEndsTheEdit) {
  Tap(onField);
  Type("Tom");
  Press("return");
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(window.textInputActive());
  EXPECT_EQ(ends, (std::vector<std::string>{"Tom"}));
  Type("more");  // not focused any more
  EXPECT_EQ(field.text(), "Tom");
}

TEST_F(InputFieldTest, MultiLineReturnBreaksTheLine) {
  field.multiLine = true;
  Tap(onField);
  Type("a");
  // The field adds the line break itself in this mode and keeps the focus, so the b that follows
  // still arrives.
  Press("return");
  Type("b");
  EXPECT_EQ(field.text(), "a\nb");
  EXPECT_TRUE(field.isFocused());
}

TEST_F(InputFieldTest, TapElsewhereEndsTheEditAndStillReachesTheButton) {
  int clicks = 0;
  ok.onClick.AddListener([&] { ++clicks; });
  Tap(onField);
  Type("x");
  // One tap does two things: it takes the focus from the field and clicks the button.
  Tap(onOk);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
  EXPECT_EQ(clicks, 1);

  Tap(onField);
  Tap({100, 100});  // on nothing at all
  EXPECT_FALSE(field.isFocused());
  // The second edit changed nothing, yet its end is reported as well.
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(InputFieldTest, NotInteractableFieldIgnoresTaps) {
  field.interactable = false;
  Tap(onField);
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(window.textInputActive());
}

TEST_F(InputFieldTest, CaretStandsAfterTheTextAndBlinks) {
  Tap(onField);
  Type("ab");
  Text::EditDecoration d = label.editDecoration();
  EXPECT_TRUE(d.caret);
  // An offset in bytes. After two ASCII letters it equals the number of characters.
  EXPECT_EQ(d.caretByte, 2u);
  // 0.85 blinks a second: hidden after about 0.6 s, back after about 1.2 s.
  engine.RunFrames(36);
  // A blink lasts 1 / 0.85 s, about 70.6 frames at 60 a second, and the caret hides after half of
  // that, 35.3 frames. 36 frames are just past it.
  EXPECT_FALSE(label.editDecoration().caret);
  // 36 + 35 = 71 frames, just past the full 70.6. There is little slack, so a change of the blink
  // rate needs new counts.
  engine.RunFrames(35);
  EXPECT_TRUE(label.editDecoration().caret);
  Press("return");
  // The caret was in its visible half, so it is the end of the edit that removes it and not the
  // blinking.
  EXPECT_FALSE(label.editDecoration().caret);
}

}  // namespace
}  // namespace platform
