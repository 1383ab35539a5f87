/*
 * Hands the base fields, then both gradient colours, to a visitor.
 */
#include "platform/render/sky_gradient.h"

namespace platform {

void SkyGradient::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("top", top);
  v.Field("horizon", horizon);
}

}  // namespace platform
