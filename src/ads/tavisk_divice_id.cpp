/*
 * Awake finds the label and hooks up the button, OnEnable writes the label from the static
 * diviceId, and a tap copies the bare id without the "DiviceID: " prefix. An id assigned while the
 * object is enabled appears at the next OnEnable.
 */
#include "ads/tavisk_divice_id.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/services/clipboard.h"
#include "platform/ui/button.h"

namespace velloran {

std::string TaviskDiviceId::diviceId;

void TaviskDiviceId::Awake() {
  if (!text) text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  if (auto* button = GetComponent<platform::Button>()) {
    platform::Ref<TaviskDiviceId> self(this);
    button->AddPersistentListener([self] {
      if (self) self->CopyDiviceId();
    });
  }
}

void TaviskDiviceId::OnEnable() {
  if (!text) return;
  // all_of is true for an empty string, so no id and an id of spaces both count as blank.
  const bool blank = std::all_of(diviceId.begin(), diviceId.end(),
                                 [](unsigned char c) { return std::isspace(c); });
  // Without an id there is nothing to show or copy: the label stays empty and takes no tap.
  text->text = blank ? "" : "DiviceID: " + diviceId;
  text->raycastTarget = !blank;
}

void TaviskDiviceId::CopyDiviceId() {
  if (auto* clipboard = engine().GetSubsystem<platform::Clipboard>()) clipboard->SetText(diviceId);
}

void TaviskDiviceId::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("text", text);
}

}  // namespace velloran
