/*
 * Registers the AudioSource component type by name in the registry it is given.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"

namespace platform {

void RegisterAudioComponents(ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
}

}  // namespace platform
