#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font.h"

namespace platform {

/// Where the UI font comes from.
struct FontSearch {
  /// A font file chosen by the "font.path" setting; empty: none.
  std::string path;
  /// A fontconfig configuration file to search instead of the system's (tests); empty: the
  /// system configuration.
  std::string fontconfigFile;
};

/// Finds and opens the UI font: the "font.path" setting, else the VELLORAN_FONT environment
/// variable, else the system's fonts through fontconfig, preferring a font that has both Latin
/// and Chinese characters (WenQuanYi Micro Hei, Noto Sans CJK...), with a few more faces behind
/// it for characters it lacks. A file that cannot be opened is logged and the search goes on;
/// when nothing is found the error names the setting and the variable. Main thread only.
class FontLibrary {
 public:
  static constexpr const char* kSettingName = "font.path";
  static constexpr const char* kEnvironmentVariable = "VELLORAN_FONT";
  static constexpr char32_t kLatinProbe = U'A';
  static constexpr char32_t kChineseProbe = U'中';
  /// Faces behind the primary one, for characters it lacks (symbols, other scripts).
  static constexpr size_t kMaxFaces = 4;

  explicit FontLibrary(FontSearch search = {});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The UI font, searched on first use; null when there is none (logged once, see error()).
  std::shared_ptr<Font> DefaultFont();
  /// Why there is no font; empty when there is one or the search has not run yet.
  const std::string& error() const { return error_; }
  /// The font files the system search picks, primary first (empty when none is found): on the
  /// desktop fontconfig's (fontconfig_fonts.cpp), in the browser the ones packed with the
  /// content (packed_fonts.cpp).
  std::vector<FontFile> SystemFonts() const;

 private:
  std::shared_ptr<Font> Open(const std::vector<FontFile>& files, const std::string& source);

  FontSearch search_;
  Font::Library library_;
  std::shared_ptr<Font> font_;
  bool searched_ = false;
  std::string error_;
};

}  // namespace platform
