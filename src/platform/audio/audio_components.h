#pragma once

namespace platform {

class ComponentRegistry;

/// Adds the audio component types ("AudioSource") to `registry`, so content can name them.
/// The application calls it once at start-up, before loading content.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace platform
