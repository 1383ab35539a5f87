/*
 * Hands the configured address to the Application subsystem when Open is called. Awake hooks Open
 * to the button on the same object, if there is one; otherwise other code has to call it.
 */
#include "ui/open_url.h"

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace velloran {

void OpenUrl::Awake() {
  if (auto* button = GetComponent<platform::Button>()) {
    // Checked in the listener, so a click after this behaviour is gone does nothing.
    platform::Ref<OpenUrl> self(this);
    button->AddPersistentListener([self] {
      if (self) self->Open();
    });
  }
}

void OpenUrl::Open() {
  auto* app = engine().GetSubsystem<platform::Application>();
  if (!app) {
    platform::Log::Warning("OpenUrl on '", gameObject().name, "': no Application, '", url,
                           "' not opened");
    return;
  }
  app->OpenURL(url);
}

void OpenUrl::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("url", url);
}

}  // namespace velloran
