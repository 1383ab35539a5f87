/*
 * Writes the version into a label: Awake looks one up on the same object if none was set, and
 * OnEnable skips a missing one.
 */
#include "ui/verson_text.h"

#include <string>

#include "platform/app/application.h"
#include "platform/core/game_object.h"  // the body of GetComponent

namespace velloran {

void VersonText::Awake() {
  if (!text) text = GetComponent<platform::Text>();
}

void VersonText::OnEnable() {
  if (text) text->text = std::string("V") + platform::Application::version();
}

void VersonText::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("text", text);
}

}  // namespace velloran
