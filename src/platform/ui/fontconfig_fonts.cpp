// The system's fonts on the desktop: whatever fontconfig ranks best for Chinese and Latin text.
#include <fontconfig/fontconfig.h>

#include "platform/core/log.h"
#include "platform/ui/font_library.h"

namespace platform {

namespace {

constexpr char32_t kLatinProbe = FontLibrary::kLatinProbe;
constexpr char32_t kChineseProbe = FontLibrary::kChineseProbe;
constexpr size_t kMaxFaces = FontLibrary::kMaxFaces;

struct FontconfigConfig {
  // Either branch yields a configuration this object owns. It stays set even when parsing fails,
  // so the destructor still frees it.
  explicit FontconfigConfig(const std::string& file) {
    if (file.empty()) {
      config = FcInitLoadConfigAndFonts();
      return;
    }
    config = FcConfigCreate();
    if (!config) return;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
      Log::Error("fontconfig file '", file, "' could not be loaded");
    }
  }
  ~FontconfigConfig() {
    if (config) FcConfigDestroy(config);
  }
  FcConfig* config = nullptr;
};

// The charset belongs to the pattern and must not be freed here. A font without one counts as
// covering nothing.
bool Covers(FcPattern* font, char32_t cp) {
  FcCharSet* charset = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch &&
         FcCharSetHasChar(charset, cp);
}

}  // namespace

std::vector<FontFile> FontLibrary::SystemFonts() const {
  std::vector<FontFile> files;
  FontconfigConfig cfg(search_.fontconfigFile);
  if (!cfg.config) return files;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (!pattern) return files;
  // Both substitutions have to come before the sort, which expects a pattern with the
  // configuration's rules and the defaults filled in.
  FcConfigSubstitute(cfg.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcTrue trims fonts that add no characters beyond those ranked ahead of them.
  FcFontSet* set = FcFontSort(cfg.config, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!set) return files;

  auto fileOf = [](FcPattern* font, FontFile& out) {
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || !path) return false;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // Copies the path, since the pattern owns the string and the set is destroyed before
    // returning.
    out = {reinterpret_cast<const char*>(path), index};
    return true;
  };
  // The best-ranked font that has Latin and Chinese leads; the others follow in rank order.
  int primary = -1;
  for (int i = 0; i < set->nfont && primary < 0; ++i) {
    if (Covers(set->fonts[i], kLatinProbe) && Covers(set->fonts[i], kChineseProbe)) primary = i;
  }
  // With no font covering both, the best Chinese one leads and Latin is left to the faces behind
  // it. If that fails too, primary stays -1 and the list is plain rank order.
  if (primary < 0) {
    for (int i = 0; i < set->nfont && primary < 0; ++i) {
      if (Covers(set->fonts[i], kChineseProbe)) primary = i;
    }
  }
  FontFile f;
  if (primary >= 0 && fileOf(set->fonts[primary], f)) files.push_back(f);
  for (int i = 0; i < set->nfont && files.size() < kMaxFaces; ++i) {
    // The primary is already in front: if rank 2 leads, the order becomes 2, 0, 1, 3.
    if (i == primary || !fileOf(set->fonts[i], f)) continue;
    bool seen = false;
    // Path and index are compared together, so different faces of one collection file may both be
    // kept.
    for (auto& have : files) seen = seen || (have.path == f.path && have.index == f.index);
    if (!seen) files.push_back(f);
  }
  FcFontSetDestroy(set);
  return files;
}

}  // namespace platform
