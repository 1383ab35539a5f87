#pragma once
// Opens a configured web address in the system browser or store. On an object with a Button,
// each click opens it.
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

class OpenUrl final : public platform::Behaviour {
 public:
  std::string url;

  void Open();

  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
