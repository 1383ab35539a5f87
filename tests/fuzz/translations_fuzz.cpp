// Feeds arbitrary text to the localisation service as its translation table, then looks texts up
// through it and switches languages. A table that is refused keeps the one before; whatever was
// accepted, a lookup never fails and a source without a translation comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/localization.h"

namespace {

platform::Localization& TheLocalization() {
  static platform::Engine* engine = new platform::Engine();
  static platform::Localization* localization = [] {
    platform::LocalizationOptions options;
    options.tableAsset = "Fuzz/NoTable";
    options.environment = [](const std::string&) { return std::optional<std::string>(); };
    return new platform::Localization(*engine, options);
  }();
  return *localization;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  TheLocalization();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto& l10n = TheLocalization();
  const size_t before = l10n.termCount();
  const bool loaded = l10n.LoadTable(text, "Fuzz/Input");
  if (!loaded && l10n.termCount() != before) __builtin_trap();

  // A source no table row can hold comes back as it is.
  const std::string unknown = "\x01no such term\x02";
  if (l10n.TranslateSource(unknown) != unknown) __builtin_trap();
  // Look up the input's own pieces, and switch through every language the table names.
  l10n.TranslateSource(text.substr(0, 64));
  l10n.FindTerm(text.substr(size / 2));
  const auto languages = l10n.languages();
  for (const auto& code : languages) {
    if (!l10n.SetLanguage(code) || l10n.language() != code) __builtin_trap();
    l10n.Translate(text.substr(0, 16));
  }
  return 0;
}
