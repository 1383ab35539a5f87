#pragma once
// Small helpers for scene references that content may leave empty: an unset reference is
// skipped, never dereferenced.
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace velloran {

inline void SetActiveIfSet(const platform::Ref<platform::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

inline void SetLabel(const platform::Ref<platform::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace velloran
