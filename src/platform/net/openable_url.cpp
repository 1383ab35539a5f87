/*
 * Both checks take the scheme as the text before the first colon and read the URL in place,
 * without copying or decoding it.
 */
#include "platform/net/openable_url.h"

namespace platform {
namespace {

// Folds only `scheme`, and only ASCII letters, so `expected` must already be lower case.
bool SchemeIs(std::string_view scheme, std::string_view expected) {
  if (scheme.size() != expected.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = scheme[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != expected[i]) return false;
  }
  return true;
}

}  // namespace

bool HasHttpScheme(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || url.substr(colon + 1, 2) != "//") return false;
  const std::string_view scheme = url.substr(0, colon);
  return SchemeIs(scheme, "http") || SchemeIs(scheme, "https");
}

bool IsOpenableUrl(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!SchemeIs(scheme, "http") && !SchemeIs(scheme, "https")) return false;
  const std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  // The host is what follows any user info, up to a port.
  const std::string_view host = authority.substr(authority.rfind('@') + 1);
  return !host.empty() && host.front() != ':';
}

}  // namespace platform
