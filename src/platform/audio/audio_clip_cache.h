#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace platform {

class Assets;

/// Clips by content path, each file loaded once and shared (long music streamed, see
/// LoadAudioFile). Main thread only.
class AudioClipCache {
 public:
  explicit AudioClipCache(const Assets& assets) : assets_(assets) {}

  /// `path` is relative to the content root, with its extension ("Sounds/Pop.ogg") or without
  /// one (".ogg", then ".wav" is tried). Null when the file is missing or cannot be decoded; that
  /// is logged once per path and remembered, so callers may ask every time they play.
  std::shared_ptr<const AudioClip> Load(std::string_view path);
  /// Forgets every clip (sources keep the ones they hold).
  void Clear() { clips_.clear(); }

 private:
  const Assets& assets_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace platform
