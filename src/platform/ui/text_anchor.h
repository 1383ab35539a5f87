#pragma once

namespace platform {

/// Where content sits inside a box: text in its rect, children in a layout group.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// 0 (left) .. 1 (right).
inline float HorizontalFraction(TextAnchor a) {
  return 0.5f * (static_cast<int>(a) % 3);
}
/// 0 (top) .. 1 (bottom).
inline float VerticalFractionFromTop(TextAnchor a) {
  return 0.5f * (static_cast<int>(a) / 3);
}

}  // namespace platform
