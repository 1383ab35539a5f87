/*
 * Turns a JSON content file into lookup tables and answers each request for a text from them in
 * the current language. LoadTable fills the language list, the rows by term and an index from
 * source text to term, which the lookups then share. A source text goes through FindTerm to its
 * term, then through Translate to the cell of the current language, and comes back unchanged when
 * either step finds nothing. The table has to be loaded before a language is chosen, since a code
 * is accepted only if the table lists it.
 */
#include "platform/services/localization.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/ads/test_ad_banner.h"
#include "platform/services/ads/test_ad_overlay.h"
#include "platform/services/localization_button.h"
#include "platform/services/localized_text.h"

namespace platform {

namespace {

// Copies the value at once, because the buffer getenv points to belongs to the environment and may
// change later.
std::optional<std::string> ProcessVariable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

}  // namespace

Localization::Localization(Engine& engine, LocalizationOptions options) : engine_(engine) {
  const std::string file = engine_.assets().FilePath(options.tableAsset + ".json");
  if (file.empty()) {
    Log::Error("localisation: no translation table '", options.tableAsset, ".json' under '",
               engine_.assets().root(), "'; texts show in the source language");
  } else {
    // A file that cannot be opened yields empty text, which LoadTable rejects as not being JSON,
    // so that case needs no check here.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    LoadTable(text.str(), file);
  }
  // Keeps the list non-empty after a failed load: ChooseStartLanguage falls back to its first
  // element.
  if (languages_.empty()) languages_ = {kSourceLanguage};
  ChooseStartLanguage(options);
}

// Tries the override, then the stored choice, then the locale; a code the table does not list
// falls through to the next. Only the locale step writes the preference, which also replaces a
// stored code that was refused.
void Localization::ChooseStartLanguage(const LocalizationOptions& options) {
  PrefsStore& prefs = engine_.prefs();
  if (!options.languageOverride.empty()) {
    if (HasLanguage(options.languageOverride)) {
      language_ = options.languageOverride;
      return;
    }
    Log::Error("localisation: language '", options.languageOverride,
               "' asked for is not in the table; ignored");
  }
  // Empty when absent or stored with another type.
  if (const std::string stored = prefs.GetString(kPrefsKey); !stored.empty()) {
    if (HasLanguage(stored)) {
      language_ = stored;
      return;
    }
    // A language code is a few letters; a longer stored text is damaged and not logged whole.
    constexpr std::size_t kShownCodeBytes = 16;
    if (stored.size() <= kShownCodeBytes) {
      Log::Warning("localisation: stored language '", stored,
                   "' is not in the table; choosing from the locale again");
    } else {
      Log::Warning("localisation: the stored language (", stored.size(),
                   " bytes) is damaged; choosing from the locale again");
    }
  }
  std::string fromLocale =
      LanguageFromLocale(options.environment ? options.environment : ProcessVariable);
  // With a table of "fr" and "de" and a locale that gives "en", the choice is "fr", the first
  // listed.
  if (!HasLanguage(fromLocale)) fromLocale = languages_.front();
  language_ = fromLocale;
  prefs.SetString(kPrefsKey, language_);
}

std::string Localization::LanguageFromLocale(
    const std::function<std::optional<std::string>(const std::string&)>& environment) {
  // The first variable with a usable value decides alone. With LC_ALL set to "C" and LANG to
  // "zh_TW.UTF-8", the first is passed over and the result is "zh"; "de_DE" gives "en".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty() || *value == "C" || *value == "POSIX") continue;
    const bool chinese = value->size() >= 2 && ((*value)[0] == 'z' || (*value)[0] == 'Z') &&
                         ((*value)[1] == 'h' || (*value)[1] == 'H');
    return chinese ? "zh" : "en";
  }
  return "en";
}

bool Localization::HasLanguage(std::string_view code) const {
  for (const auto& l : languages_) {
    if (l == code) return true;
  }
  return false;
}

bool Localization::SetLanguage(std::string_view code) {
  if (!HasLanguage(code)) {
    Log::Error("localisation: no language '", code, "' in the table; staying with '", language_,
               "'");
    return false;
  }
  // Stored before the equality test, so that picking a language already active only through the
  // override still makes it the lasting choice.
  engine_.prefs().SetString(kPrefsKey, code);
  if (language_ == code) return true;
  language_ = std::string(code);
  languageChanged.Invoke(language_);
  return true;
}

// The pointer leads into rows_ and holds only until LoadTable replaces the table.
const Localization::Row* Localization::FindRow(std::string_view term) const {
  auto it = rows_.find(term);
  return it == rows_.end() ? nullptr : &it->second;
}

std::string Localization::Translate(std::string_view term) const {
  return Translate(term, language_);
}

// An unknown term, a missing cell and an empty cell all give an empty string, so callers cannot
// tell them apart.
std::string Localization::Translate(std::string_view term, std::string_view language) const {
  const Row* row = FindRow(term);
  if (!row) return {};
  auto it = row->find(language);
  return it == row->end() ? std::string() : it->second;
}

// The term match uses the normalised text, but the fallback index is searched with the text as
// given, because its keys are unnormalised "zh" cells. Without a normaliser, "退出游戏？" is no term in
// the header's sample table, yet its "zh" cell leads to the term "退出游戏".
std::optional<std::string> Localization::FindTerm(std::string_view source) const {
  std::string term = normalizer_ ? normalizer_(source) : std::string(source);
  if (rows_.count(term)) return term;
  if (auto it = bySource_.find(source); it != bySource_.end()) return it->second;
  return std::nullopt;
}

std::string Localization::TranslateSource(std::string_view source) const {
  if (const auto term = FindTerm(source)) {
    std::string text = Translate(*term);
    if (!text.empty()) return text;
  }
  return std::string(source);
}

void Localization::SetTermNormalizer(std::function<std::string(std::string_view)> normalizer) {
  normalizer_ = std::move(normalizer);
  languageChanged.Invoke(language_);
}

bool Localization::LoadTable(std::string_view jsonText, std::string_view origin) {
  using nlohmann::json;
  // The false argument turns parse exceptions off; bad input comes back as a discarded value
  // instead.
  const json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("localisation: '", origin, "' is not a JSON object; the table is unchanged");
    return false;
  }
  const json* langs = doc.contains("languages") ? &doc["languages"] : nullptr;
  const json* rows = doc.contains("rows") ? &doc["rows"] : nullptr;
  if (!langs || !langs->is_array() || langs->empty() || !rows || !rows->is_array()) {
    Log::Error("localisation: '", origin,
               "' needs a \"languages\" array and a \"rows\" array; the table is unchanged");
    return false;
  }
  // Everything is built in locals, so an early return leaves the old table whole. A bad language
  // code rejects the whole text, while a bad row or cell is only logged and skipped.
  std::vector<std::string> languages;
  for (const auto& l : *langs) {
    if (!l.is_string() || l.get<std::string>().empty()) {
      Log::Error("localisation: '", origin, "': every language must be a non-empty code");
      return false;
    }
    languages.push_back(l.get<std::string>());
  }
  std::map<std::string, Row, std::less<>> table;
  std::map<std::string, std::string, std::less<>> bySource;
  for (size_t i = 0; i < rows->size(); ++i) {
    const json& r = (*rows)[i];
    const std::string where = std::string(origin) + " rows[" + std::to_string(i) + "]";
    if (!r.is_object() || !r.contains("term") || !r["term"].is_string() ||
        r["term"].get<std::string>().empty()) {
      Log::Error("localisation: ", where, ": a row needs a non-empty \"term\"; skipped");
      continue;
    }
    const std::string term = r["term"].get<std::string>();
    if (table.count(term)) {
      Log::Error("localisation: ", where, ": term '", term, "' appears twice; the first is kept");
      continue;
    }
    Row row;
    for (const auto& [key, value] : r.items()) {
      if (key == "term" || key == "comment") continue;
      if (std::find(languages.begin(), languages.end(), key) == languages.end()) {
        Log::Error("localisation: ", where, ": column '", key, "' is not a listed language");
        continue;
      }
      if (!value.is_string()) {
        Log::Error("localisation: ", where, ": '", key, "' must be a string");
        continue;
      }
      row[key] = value.get<std::string>();
    }
    // Must read the row before it is moved into the table below. emplace keeps an existing key, so
    // when two rows share one "zh" text, the earlier row's term answers for it.
    if (auto zh = row.find(kSourceLanguage); zh != row.end() && !zh->second.empty())
      bySource.emplace(zh->second, term);
    table.emplace(term, std::move(row));
  }
  languages_ = std::move(languages);
  rows_ = std::move(table);
  bySource_ = std::move(bySource);
  // The new table may lack the current language. The switch to its first one is not stored, so the
  // player's saved choice stays as it was.
  if (!HasLanguage(language_)) language_ = languages_.front();
  languageChanged.Invoke(language_);
  return true;
}

void RegisterServiceComponents(ComponentRegistry& registry) {
  registry.Register<LocalizationButton>("LocalizationButton");
  registry.Register<LocalizedText>("LocalizedText");
  registry.Register<TestAdOverlay>("TestAdOverlay");
  registry.Register<TestAdBanner>("TestAdBanner");
}

}  // namespace platform
