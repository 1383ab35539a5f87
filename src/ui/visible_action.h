#pragma once
// Raises events when its object comes into or goes out of every camera's view.
#include "platform/core/behaviour.h"
#include "platform/core/signal.h"

namespace velloran {

class VisibleAction final : public platform::Behaviour {
 public:
  platform::Signal<> OnVisible;
  platform::Signal<> OnInvisible;

  void OnBecameVisible() override { OnVisible.Invoke(); }
  void OnBecameInvisible() override { OnInvisible.Invoke(); }
};

}  // namespace velloran
