#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace velloran {

/// A layout check for scenes: each frame, for each edge whose flag is set (left, top, right,
/// bottom, in that order), `rectTrans` is placed its first value (canvas units) in from that
/// edge of its parent with its second value as its size along that edge's axis; then, with
/// `isArchor`, its anchors are set to `anchorMin` and `anchorMax`.
class Test final : public platform::Behaviour {
 public:
  platform::Ref<platform::RectTransform> rectTrans;
  bool isLeft = false;
  float left1 = 0, left2 = 0;
  bool isTop = false;
  float top1 = 0, top2 = 0;
  bool isRight = false;
  float right1 = 0, right2 = 0;
  bool isBottom = false;
  float bottom1 = 0, bottom2 = 0;
  bool isArchor = false;
  glm::vec2 anchorMin{0};
  glm::vec2 anchorMax{0};

  void Update() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
