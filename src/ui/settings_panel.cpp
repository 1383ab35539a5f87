/*
 * Turns clicks on the two audio buttons into changes of the audio manager's state, and paints the
 * panel from the state it then reads. The buttons are wired in Awake, while the language signal is
 * listened to only between OnEnable and OnDisable. Clicks, language changes and enabling all end
 * in Refresh, so the panel needs no copy of the settings.
 */
#include "ui/settings_panel.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/ui/image.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::Button;
using platform::Log;
using platform::Ref;

void SettingsPanel::Awake() {
  Ref<SettingsPanel> self(*this);
  // The toggle is a plain function pointer, so the lambdas passed to wire must not capture
  // anything.
  auto wire = [&](const Ref<Button>& button, const char* name, void (*toggle)(AudioManager&)) {
    if (!button) {
      Log::Error("SettingsPanel on '", gameObject().path(), "': no ", name);
      return;
    }
    // Part of the content: the switch works wherever the popup is opened from.
    button->AddPersistentListener([self, toggle] {
      if (!self) return;
      if (AudioManager* audio = AudioManager::Instance.get()) {
        toggle(*audio);
      } else {
        Log::Warning("SettingsPanel: no AudioManager; the switch changes nothing");
      }
      self->Refresh();
    });
  };
  wire(musicButton, "musicButton", [](AudioManager& a) { a.SetMusicOn(!a.IsMusicOn()); });
  wire(soundButton, "soundButton", [](AudioManager& a) { a.SetSoundOn(!a.IsSoundOn()); });
}

void SettingsPanel::OnEnable() {
  if (auto* loc = engine().GetSubsystem<platform::Localization>()) {
    // Remembered so that OnDisable removes the listener from the very object it was added to; it
    // stays null without a localization service.
    subscribed_ = loc;
    Ref<SettingsPanel> self(*this);
    listener_ = loc->languageChanged.AddListener([self](const std::string&) {
      if (self) self->Refresh();
    });
  }
  // Catches up with changes made while the panel was disabled and not listening.
  Refresh();
}

void SettingsPanel::OnDisable() {
  if (subscribed_) subscribed_->languageChanged.RemoveListener(listener_);
  subscribed_ = nullptr;
}

void SettingsPanel::Refresh() {
  const AudioManager* audio = AudioManager::Instance.get();
  // Without an audio manager both switches show as on.
  ShowSwitch(musicButton, !audio || audio->IsMusicOn());
  ShowSwitch(soundButton, !audio || audio->IsSoundOn());
  const auto* loc = engine().GetSubsystem<platform::Localization>();
  // Without the service "zh" is shown as chosen. Any language other than "zh" and "en" leaves both
  // buttons in offColor.
  const std::string language = loc ? loc->language() : "zh";
  ShowChosen(chineseButton, language == "zh");
  ShowChosen(englishButton, language == "en");
}

void SettingsPanel::ShowSwitch(const Ref<Button>& button, bool on) const {
  if (!button) return;
  ShowChosen(button, on);
  // Said in words as well as by colour.
  if (auto* child = button->gameObject().Find("On")) child->SetActive(on);
  if (auto* child = button->gameObject().Find("Off")) child->SetActive(!on);
}

void SettingsPanel::ShowChosen(const Ref<Button>& button, bool chosen) const {
  if (!button) return;
  if (auto* image = button->GetComponent<platform::Image>())
    image->color = chosen ? onColor : offColor;
}

void SettingsPanel::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("musicButton", musicButton);
  v.Field("soundButton", soundButton);
  v.Field("chineseButton", chineseButton);
  v.Field("englishButton", englishButton);
  v.Field("onColor", onColor);
  v.Field("offColor", offColor);
}

}  // namespace velloran
