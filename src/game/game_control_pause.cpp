// The pause registry and the translation lookup.
#include <algorithm>
#include <array>

#include "game/game_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"
#include "platform/ui/utf8.h"

namespace velloran {

using platform::Log;

namespace {

// Works through the GameControl instance because the pause calls carry no object of their own.
// Without an instance the ids in PauseId still change, but the clock does not.
void SetTimeScale(float scale) {
  if (!GameControl::Instance) {
    Log::Warning("pause: no GameControl in the scene; the time scale stays as it is");
    return;
  }
  GameControl::Instance->engine().clock().timeScale = scale;
}

// Punctuation, brackets and symbols that the translation table's terms never contain.
constexpr std::array<char32_t, 47> kSpecialCharacters = {
    U'\u0020', U'\u005B', U'\u005D', U'\u005E', U'\u002D', U'\u005F', U'\u002A', U'\u00D7',
    U'\u2015', U'\u0028', U'\u0029', U'\u0024', U'\u0025', U'\u007E', U'\u0021', U'\u0040',
    U'\u0023', U'\u2026', U'\u0026', U'\uFFE5', U'\u2014', U'\u002B', U'\u003D', U'\u003C',
    U'\u003E', U'\u300A', U'\u300B', U'\uFF01', U'\u003F', U'\uFF1F', U'\u003A', U'\uFF1A',
    U'\u2022', U'\u0060', U'\u00B7', U'\u3001', U'\u3002', U'\uFF0C', U'\uFF1B', U'\u002C',
    U'\u002E', U'\u003B', U'\u0022', U'\u2018', U'\u2019', U'\u201C', U'\u201D'};

bool IsSpecial(char32_t c) {
  return std::find(kSpecialCharacters.begin(), kSpecialCharacters.end(), c) !=
         kSpecialCharacters.end();
}

// Upper case for the scripts a translation table may hold: Latin (ASCII, Latin-1, Latin
// Extended-A), Greek, Cyrillic and full-width Latin. Everything else, CJK included, has no case.
char32_t ToUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // For example é, 0xE9, becomes 0xC9. 0xF7 is the division sign among the letters; shifting it
  // would give the multiplication sign 0xD7.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0xB5) return 0x39C;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs: even upper, odd lower, except 0x139..0x148 and 0x179..0x17E, where it is the other
    // way round; dotless i and long s have their own.
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    // 0x149 is odd and outside the shifted ranges, so the pair rule below would turn it into
    // 0x148, a different letter.
    if (c == 0x138 || c == 0x149) return c;
    // For example 0x101 is odd and becomes 0x100, while 0x13A lies in a shifted range, is even and
    // becomes 0x139.
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool lower = shifted ? (c % 2 == 0) : (c % 2 == 1);
    return lower ? c - 1 : c;
  }
  // Final sigma, 0x3C2, is left out because 0x3A2 is no letter; it shares the capital 0x3A3 with
  // the ordinary sigma.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x3AC && c <= 0x3AF) {
    static constexpr char32_t kTonos[] = {0x386, 0x388, 0x389, 0x38A};
    return kTonos[c - 0x3AC];
  }
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

bool IsTrailingSpace(char32_t c) {
  return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

void GameControl::GamePause(const std::string& pauseId) {
  PauseId.push_back(pauseId);
  SetTimeScale(0);
}

// Removes one matching entry, so an id pushed twice needs two resumes. An unknown id removes
// nothing, and time runs again only once the list is empty.
void GameControl::GameResume(const std::string& pauseId) {
  if (auto it = std::find(PauseId.begin(), PauseId.end(), pauseId); it != PauseId.end())
    PauseId.erase(it);
  SetTimeScale(PauseId.empty() ? 1.0f : 0.0f);
}

bool GameControl::IsPause() {
  return !PauseId.empty();
}

std::string GameControl::RemoveSpecialCharacter(std::string_view hexData) {
  std::string out;
  out.reserve(hexData.size());
  for (const platform::Utf8Char& ch : platform::DecodeUtf8(hexData)) {
    platform::AppendUtf8(out, IsSpecial(ch.codepoint) ? U' ' : ToUpper(ch.codepoint));
  }
  return out;
}

// Builds the lookup key: symbols become spaces, letters become capitals, and trailing spaces go.
// "Play, now!" gives "PLAY  NOW" with two inner spaces, since runs are not collapsed and leading
// spaces stay.
std::string GameControl::TermOf(std::string_view text) {
  std::string term = RemoveSpecialCharacter(text);
  auto chars = platform::DecodeUtf8(term);
  size_t end = term.size();
  // Steps back over whole code points, as a trailing space may take several bytes. The offset of
  // the earliest one becomes the new length, which is 0 for text made only of spaces.
  for (auto it = chars.rbegin(); it != chars.rend() && IsTrailingSpace(it->codepoint); ++it)
    end = it->offset;
  term.resize(end);
  return term;
}

// Falls back to the text as given, not to its upper-case term, when there is no GameControl, no
// localization service or no translation.
std::string GameControl::GetTranslation(std::string_view text) {
  platform::Localization* localization =
      Instance ? Instance->engine().GetSubsystem<platform::Localization>() : nullptr;
  if (!localization) return std::string(text);
  std::string translation = localization->Translate(TermOf(text));
  return translation.empty() ? std::string(text) : translation;
}

}  // namespace velloran
