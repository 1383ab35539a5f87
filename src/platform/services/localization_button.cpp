/*
 * Ties a click on a Button to a language switch. Awake adds one persistent listener, which calls
 * Choose while the component is active; Choose asks the Localization subsystem to switch and only
 * then closes the surrounding popup.
 */
#include "platform/services/localization_button.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"

namespace platform {

void LocalizationButton::Awake() {
  auto* button = GetComponent<Button>();
  if (!button) {
    Log::Error("LocalizationButton on '", gameObject().path(), "' needs a Button on its object");
    return;
  }
  // Part of the content, so it stays when game code clears the button's own listeners.
  Ref<LocalizationButton> self(*this);
  // Clicks can come while this component is disabled or gone, so the lambda tests its Ref instead
  // of using a captured `this`.
  button->AddPersistentListener([self] {
    if (self && self->isActiveAndEnabled()) self->Choose();
  });
}

void LocalizationButton::Choose() {
  auto* loc = engine().GetSubsystem<Localization>();
  if (!loc) {
    Log::Error("LocalizationButton on '", gameObject().path(), "': no Localization service");
    return;
  }
  // An unknown code makes SetLanguage return false, which leaves the popup open.
  if (!loc->SetLanguage(language) || !closePopup) return;
  if (auto* popup = gameObject().GetComponentInParent<Popup>()) popup->Close();
}

void LocalizationButton::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("language", language);
  v.Field("closePopup", closePopup);
}

}  // namespace platform
