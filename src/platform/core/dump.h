#pragma once
#include <string>

namespace platform {

class GameObject;

/// A readable text of an object tree with every component's fields, for debugging and tests:
///   Crate [tag=Untagged layer=0 active]
///     Transform position=(0, 1, 0) ...
///     Rigidbody mass=2 ...
///     - Lid [...]
std::string DumpTree(const GameObject& root);

}  // namespace platform
