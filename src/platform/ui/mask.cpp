/*
 * Exposes the mask's showMaskGraphic setting after the base behaviour's fields.
 */
#include "platform/ui/mask.h"

namespace platform {

void Mask::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("showMaskGraphic", showMaskGraphic);
}

}  // namespace platform
