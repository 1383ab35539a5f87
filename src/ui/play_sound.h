#pragma once
// Plays a clip once through the audio manager on its object's first frame.
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

class PlaySound final : public platform::Behaviour {
 public:
  bool isPlayOnAwake = true;
  /// Content path of the clip.
  std::string clip;

  void Start() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
