#pragma once

namespace platform {

/// Anything with an opacity that Tween::Fade can drive (canvas groups, images, texts...).
class FadeTarget {
 public:
  virtual ~FadeTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace platform
