#pragma once
#include <string_view>

namespace platform {

/// True for the URLs the game may hand to the system's opener: http:// or https:// with a host,
/// no spaces or control characters (which would let one URL look like two). Every opener (the
/// application's and the windows') asks this one check. Any thread.
bool IsOpenableUrl(std::string_view url);

/// True when `url` starts with http:// or https://, in any case: the only URLs the HTTP clients
/// send. Any thread.
bool HasHttpScheme(std::string_view url);

}  // namespace platform
