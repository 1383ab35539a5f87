#pragma once
#include <string>

#include "stereo_buffer.h"

namespace velloran::soundgen {

/// Writes 16-bit stereo PCM at kRate. False (with a message on stderr) when the file cannot be
/// written.
bool WriteWav(const std::string& file, const StereoBuffer& buffer);

}  // namespace velloran::soundgen
