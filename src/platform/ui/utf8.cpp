/*
 * Converts between UTF-8 bytes and code points, and counts, cuts and trims text by whole
 * characters. Decoding, counting and prefix cutting all step through DecodeOne, so they agree on
 * character boundaries even in malformed text. Each step consumes at least one byte, so the loops
 * end.
 */
#include "platform/ui/utf8.h"

namespace platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`; returns its byte length (1 for a malformed byte).
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  // Smallest code point that needs this length; a lower result is an overlong form, such as C0 80
  // for zero.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    cp = kReplacement;
    return 1;
  }
  if (i + len > s.size()) {
    cp = kReplacement;
    return 1;
  }
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      cp = kReplacement;
      // Only the lead byte is consumed, so the bytes after it are decoded afresh: E2 41 42 gives
      // U+FFFD, A, B.
      return 1;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = kReplacement;
    return 1;
  }
  return len;
}
}  // namespace

std::vector<Utf8Char> DecodeUtf8(std::string_view text) {
  std::vector<Utf8Char> out;
  // A character takes at least one byte, so this is enough for any input.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t len = DecodeOne(text, i, cp);
    out.push_back({cp, i});
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    // U+00E9 becomes C3 A9.
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    char32_t cp;
    i += DecodeOne(text, i, cp);
  }
  return n;
}

size_t Utf8Prefix(std::string_view text, size_t characters) {
  size_t i = 0;
  for (size_t n = 0; n < characters && i < text.size(); ++n) {
    char32_t cp;
    i += DecodeOne(text, i, cp);
  }
  return i;
}

bool PopLastUtf8(std::string& text) {
  if (text.empty()) return false;
  const auto chars = DecodeUtf8(text);
  // The last character's offset is the length of everything before it.
  text.resize(chars.back().offset);
  return true;
}

}  // namespace platform
