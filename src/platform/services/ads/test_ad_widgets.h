#pragma once
// Small builders for the test ad network's screens, which are made in code rather than content
// so that no game content can break them.
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace platform {

class Button;
class GameObject;
class Text;

namespace test_ad_widgets {

/// Colours of the test ads (sRGB 0..1): they must read as "not the game".
inline constexpr glm::vec4 kShade{0.06f, 0.05f, 0.09f, 0.94f};
inline constexpr glm::vec4 kLemon{1.0f, 0.82f, 0.4f, 1};
inline constexpr glm::vec4 kInk{0.24f, 0.21f, 0.32f, 1};
inline constexpr glm::vec4 kPaper{1.0f, 0.96f, 0.88f, 1};

struct RectPlacement {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0};  ///< canvas units
  glm::vec2 size{100, 100};
};

/// A child with a RectTransform.
GameObject& Rect(GameObject& parent, const std::string& name, const RectPlacement& place);
/// A centred label filling `parent`.
Text& Label(GameObject& parent, const std::string& text, int fontSize, glm::vec4 color);
/// A rounded button with a centred label; `onClick` runs on each click.
Button& PushButton(GameObject& parent, const std::string& name, const RectPlacement& place,
                   const std::string& label, glm::vec4 color, std::function<void()> onClick);

}  // namespace test_ad_widgets
}  // namespace platform
