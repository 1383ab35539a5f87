#pragma once
// The translation table and the current language. Every user-visible text of the game is a
// Chinese source text; the table maps it, as a term, to each language's text.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/subsystem.h"

namespace platform {

class ComponentRegistry;
class Engine;

struct LocalizationOptions {
  /// Content path of the table, without extension.
  std::string tableAsset = "Localization/translations";
  /// A language code that wins over the stored choice for this run (not stored); empty: none.
  std::string languageOverride;
  /// Reads LC_ALL, LC_MESSAGES and LANG for the first run's choice; empty: the process's.
  std::function<std::optional<std::string>(const std::string& name)> environment;
};

/// The localisation service: the translation table from content/, the current language (chosen
/// from the system locale on the first run, then persisted under the preference key "Language")
/// and the languageChanged signal that every LocalizedText follows. Add it to the engine as a
/// subsystem; reach it with Engine::GetSubsystem<Localization>(). Main thread only.
///
/// The table (content/Localization/translations.json) holds one row per term:
///   { "languages": ["zh", "en"],
///     "rows": [ { "term": "退出游戏", "zh": "退出游戏？", "en": "Quit the game?" } ] }
/// `term` is the key the game looks up (its normalised source text); the "zh" column holds the
/// source text exactly as written in content, so a source can also be found by its text.
class Localization final : public Subsystem {
 public:
  /// The preference key of the chosen language.
  static constexpr const char* kPrefsKey = "Language";
  /// The source language, shown when nothing else is known.
  static constexpr const char* kSourceLanguage = "zh";

  /// Loads the table and picks the language. A missing or broken table is logged and leaves an
  /// empty one (every lookup then falls back to the source text).
  explicit Localization(Engine& engine, LocalizationOptions options = {});

  /// The language codes of the table's columns, in order ("zh", "en").
  const std::vector<std::string>& languages() const { return languages_; }
  bool HasLanguage(std::string_view code) const;
  /// The current language code.
  const std::string& language() const { return language_; }
  /// Switches to `code`, stores the choice and raises languageChanged. An unknown code is logged
  /// and changes nothing (returns false). Choosing the current language raises nothing.
  bool SetLanguage(std::string_view code);

  /// The current language's text for `term`, looked up exactly as given; empty when the table
  /// has no row for it or the row's cell is empty (the caller then shows its source text).
  std::string Translate(std::string_view term) const;
  /// As Translate, in a given language.
  std::string Translate(std::string_view term, std::string_view language) const;
  /// What to show for a source text: its row is found by the normalised term (see
  /// SetTermNormalizer), else by the source text itself in the "zh" column; without a
  /// non-empty translation the source comes back unchanged.
  std::string TranslateSource(std::string_view source) const;
  /// The table's term for a source text (by the normalised text, else by the "zh" column);
  /// nullopt when the table has no row for it.
  std::optional<std::string> FindTerm(std::string_view source) const;
  /// The game's source-text normalisation, used by TranslateSource (default: none). Raises
  /// languageChanged so shown texts follow.
  void SetTermNormalizer(std::function<std::string(std::string_view)> normalizer);

  /// Replaces the table from JSON text (see above); `origin` names it in log lines. Returns
  /// false (keeping the old table) when the text is not a table. Raises languageChanged so
  /// shown texts follow.
  bool LoadTable(std::string_view jsonText, std::string_view origin);
  /// The number of rows.
  size_t termCount() const { return rows_.size(); }

  /// zh* gives "zh", any other locale "en"; LC_ALL wins over LC_MESSAGES over LANG, and an
  /// empty or "C"/"POSIX" value counts as unset.
  static std::string LanguageFromLocale(
      const std::function<std::optional<std::string>(const std::string&)>& environment);

  /// Raised with the current language code whenever shown texts may change: a language switch,
  /// a new table or a new normaliser.
  Signal<const std::string&> languageChanged;

 private:
  using Row = std::map<std::string, std::string, std::less<>>;  // language → text
  const Row* FindRow(std::string_view term) const;
  void ChooseStartLanguage(const LocalizationOptions& options);

  Engine& engine_;
  std::vector<std::string> languages_;
  std::map<std::string, Row, std::less<>> rows_;              // term → row
  std::map<std::string, std::string, std::less<>> bySource_;  // zh text → term
  std::string language_ = kSourceLanguage;
  std::function<std::string(std::string_view)> normalizer_;
};

/// Registers the components of the platform services (LocalizedText, LocalizationButton, the
/// test ad network's overlay and banner) with `registry`.
void RegisterServiceComponents(ComponentRegistry& registry);

}  // namespace platform
