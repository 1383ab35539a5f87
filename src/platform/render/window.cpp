/*
 * Decides whether a URL may be opened from its scheme and characters alone; it neither parses the
 * rest nor contacts the host.
 */
#include "platform/render/window.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool IsOpenableUrl(const std::string& url) {
  std::string lower(url.size(), '\0');
  std::transform(url.begin(), url.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool scheme = (lower.starts_with("http://") && lower.size() > 7) ||
                      (lower.starts_with("https://") && lower.size() > 8) ||
                      (lower.starts_with("mailto:") && lower.size() > 7);
  const bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
  return scheme && clean;
}

}  // namespace platform
