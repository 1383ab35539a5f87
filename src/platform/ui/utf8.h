#pragma once
// Small UTF-8 helpers for text fields and text layout.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One decoded character and where its bytes start.
struct Utf8Char {
  char32_t codepoint;
  size_t offset;
};

/// Decodes `text`; each malformed byte becomes U+FFFD, so nothing is silently dropped.
std::vector<Utf8Char> DecodeUtf8(std::string_view text);
/// Appends the UTF-8 bytes of `codepoint` (U+FFFD for invalid ones).
void AppendUtf8(std::string& out, char32_t codepoint);
/// Number of characters (code points).
size_t Utf8Length(std::string_view text);
/// The byte length of the first `characters` characters (all of it when shorter).
size_t Utf8Prefix(std::string_view text, size_t characters);
/// Removes the last character; false when `text` is empty.
bool PopLastUtf8(std::string& text);

}  // namespace platform
