/*
 * Raises the walker's onPlace flag when a "Player" object touches the marker, then deactivates the
 * marker's own object.
 */
#include "items/trigger_on_target.h"

#include "platform/physics/collider.h"

namespace velloran {

void TriggerOnTarget::Update() {
  if (planet) transform().LookAt(planet->transform().position());
}

void TriggerOnTarget::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // An unset player still lets the marker switch itself off.
  if (player) player->onPlace = true;
  gameObject().SetActive(false);
}

void TriggerOnTarget::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("player", player);
  v.Field("planet", planet);
}

}  // namespace velloran
