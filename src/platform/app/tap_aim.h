#pragma once
// Where a scripted or simulated player taps to hit an object: what is drawn there, not where the
// object's pivot happens to project.
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace platform {

class Engine;
class GameObject;

/// A point of the window (pixels, origin bottom-left) where a tap reaches `object`:
/// - an interface object (with a RectTransform): the centre of its rect, provided a touch there
///   reaches the object (or a child of it) when it has graphics that take touches;
/// - a 3D object with colliders (its own, or those of the body it belongs to): a point whose ray
///   from the main camera hits that body first (or, for static scenery, one of the object's own
///   colliders) and that no interface graphic covers; points are tried through each collider's
///   bounds from the middle outwards, so the same scene gives the same point;
/// - a 3D object without colliders: where its pivot is drawn.
/// nullopt, with `whyNot` saying why ("off screen", "covered"), when there is no such point.
/// Main thread, between frames or from a subsystem's frame step.
std::optional<glm::vec2> AimTap(Engine& engine, const GameObject& object, std::string& whyNot);

}  // namespace platform
