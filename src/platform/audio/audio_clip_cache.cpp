/*
 * Looks a path up in the cache, then on disk, and stores the outcome, null included, so a failing
 * path costs one search until Clear().
 */
#include "platform/audio/audio_clip_cache.h"

#include "platform/assets/assets.h"
#include "platform/audio/audio_decoder.h"
#include "platform/core/log.h"

namespace platform {

std::shared_ptr<const AudioClip> AudioClipCache::Load(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::string key(path);
  std::string file = assets_.FilePath(key);
  for (const char* ext : {".ogg", ".wav"}) {
    // The path as given comes first; once a file is found, later extensions are skipped, so ".ogg"
    // wins over ".wav".
    if (file.empty()) file = assets_.FilePath(key + ext);
  }
  std::shared_ptr<const AudioClip> clip;
  if (file.empty()) {
    Log::Error("audio clip '", key, "' not found under the content root");
  } else {
    DecodedAudio decoded = LoadAudioFile(file, key);
    if (!decoded.error.empty()) Log::Error("audio clip '", key, "': ", decoded.error);
    if (!decoded.warning.empty()) Log::Warning("audio clip '", key, "': ", decoded.warning);
    clip = std::move(decoded.clip);
  }
  clips_.emplace(std::move(key), clip);
  return clip;
}

}  // namespace platform
