/*
 * Keeps a Text label showing the translation of a source text. OnEnable subscribes to
 * languageChanged and refreshes at once, each later signal refreshes again, and OnDisable
 * unsubscribes.
 */
#include "platform/services/localized_text.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/ui/text.h"

namespace platform {

void LocalizedText::SetSource(std::string text) {
  source = std::move(text);
  Refresh();
}

void LocalizedText::Refresh() {
  Text* label = GetComponent<Text>();
  Localization* loc = engine().GetSubsystem<Localization>();
  if (!label || !loc) {
    if (!warned_)
      Log::Warning("LocalizedText on '", gameObject().path(), "' has no ",
                   label ? "Localization service" : "Text on its object", " to work with");
    warned_ = true;
    return;
  }
  // Adoption has to come before the label is overwritten below: once the label shows "Quit the
  // game?", reading it back would make the translation the source. The flag limits this to the
  // first refresh that has both label and service.
  if (source.empty() && !adopted_) source = label->text;
  adopted_ = true;
  // No source: the label belongs to code that sets (and translates) it itself.
  if (source.empty()) return;
  label->text = loc->TranslateSource(source);
}

void LocalizedText::OnEnable() {
  if (auto* loc = engine().GetSubsystem<Localization>()) {
    subscribed_ = loc;
    Ref<LocalizedText> self(*this);
    listener_ = loc->languageChanged.AddListener([self](const std::string&) {
      if (self) self->Refresh();
    });
  }
  Refresh();
}

void LocalizedText::OnDisable() {
  if (subscribed_) subscribed_->languageChanged.RemoveListener(listener_);
  subscribed_ = nullptr;
}

void LocalizedText::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("source", source);
}

}  // namespace platform
