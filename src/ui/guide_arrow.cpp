/*
 * Hides its arrow for good once the target button has been pressed, using a preference key as the
 * memory between runs. Start checks the key and hooks the button; the click handler hides the
 * arrow and writes the key.
 */
#include "ui/guide_arrow.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace velloran {

using platform::Log;

void GuideArrow::Start() {
  if (id.empty()) Log::Error("GuideArrow on '", gameObject().path(), "' has no id");
  if (engine().prefs().HasKey(id)) {
    hasClicked = true;
    gameObject().SetActive(false);
  }
  if (!targetButton) {
    Log::Error("GuideArrow on '", gameObject().path(), "' has no target button");
    return;
  }
  // The listener holds a Ref and checks it, because the button may outlive the arrow.
  platform::Ref<GuideArrow> self(this);
  targetButton->onClick.AddListener([self] {
    if (self) self->OnTargetClicked();
  });
}

void GuideArrow::OnTargetClicked() {
  // The listener is also added to an arrow that Start has just hidden, and it stays after the
  // first press; such clicks end here.
  if (hasClicked) return;
  hasClicked = true;
  gameObject().SetActive(false);
  engine().prefs().SetInt(id, 1);
}

void GuideArrow::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("targetButton", targetButton);
  v.Field("id", id);
}

}  // namespace velloran
