#pragma once

namespace platform {

class ComponentRegistry;

/// Registers every UI component type under its class name ("Canvas", "RectTransform", "Image",
/// "Text", "Button"...) so content JSON can build interfaces. Call once per engine at start-up.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
