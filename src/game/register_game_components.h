#pragma once

namespace platform {
class ComponentRegistry;
}

namespace velloran {

/// Registers every component of the game under its class name. Call once at start-up, before
/// content is loaded.
void RegisterGameComponents(platform::ComponentRegistry& registry);

}  // namespace velloran
