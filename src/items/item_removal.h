#pragma once
// How the level's things leave: body and colliders first, so nothing more touches them, then a
// shrink to nothing.
namespace platform {
class GameObject;
}

namespace velloran {

/// Takes the holder's body and every collider under it away (end of frame) and shrinks the
/// holder to scale 0 over `seconds`, then destroys it. `unscaled`: the shrink runs on during
/// pauses.
void RemoveBodyAndShrink(platform::GameObject& holder, float seconds, bool unscaled);

}  // namespace velloran
