/*
 * Turns a font search into one shared Font and remembers the outcome. DefaultFont runs the search
 * once per library: it first consults a per-thread cache, then tries the files named by the
 * setting and the environment variable, and puts the faces from SystemFonts behind whichever
 * opened. Open builds the Font from that list, and a null result there becomes the text in error_.
 */
#include "platform/ui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <map>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr char32_t kChineseProbe = FontLibrary::kChineseProbe;
constexpr size_t kMaxFaces = FontLibrary::kMaxFaces;

}  // namespace

FontLibrary::FontLibrary(FontSearch search) : search_(std::move(search)) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    Log::Error("FreeType could not be initialised; UI text will not be drawn");
  } else {
    // Each Font made here receives this shared pointer, so FreeType shuts down only after the last
    // holder lets go, which may be later than this object's destruction.
    library_ = Font::Library(lib, [](FT_Library l) { FT_Done_FreeType(l); });
  }
}

FontLibrary::~FontLibrary() = default;

std::shared_ptr<Font> FontLibrary::Open(const std::vector<FontFile>& files,
                                        const std::string& source) {
  if (!library_ || files.empty()) return nullptr;
  auto font = std::make_shared<Font>(library_, files);
  if (!font->ok()) return nullptr;
  // Lacking Chinese only warns; the font is still returned and used.
  if (!font->HasGlyph(kChineseProbe))
    Log::Warning("the UI font '", font->primaryPath(), "' (", source,
                 ") has no Chinese characters; install fonts-wqy-microhei or set \"", kSettingName,
                 "\" to a CJK font");
  return font;
}

std::shared_ptr<Font> FontLibrary::DefaultFont() {
  if (searched_) return font_;
  // Set before the work starts, so a failed search is also remembered and its error logged once
  // per library.
  searched_ = true;
  if (!library_) {
    error_ = "no font for UI text: FreeType could not be initialised";
    Log::Error(error_);
    return nullptr;
  }
  // Every library of a thread with the same search shares the font it found: a game made
  // afresh for each replayed level line searched fontconfig and measured glyphs each time.
  const char* envFont = std::getenv(kEnvironmentVariable);
  // The newlines keep the three parts apart: "a" with "b" must not match "ab" with nothing. An
  // unset variable and an empty one share a key, as neither chooses a file.
  std::string key = search_.path;
  key.append(1, '\n').append(envFont ? envFont : "").append(1, '\n').append(search_.fontconfigFile);
  thread_local std::map<std::string, std::shared_ptr<Font>> found;
  if (auto it = found.find(key); it != found.end()) return font_ = it->second;

  // A chosen file leads; the system's fonts stay behind it for characters it lacks.
  std::vector<FontFile> chosen;
  std::string source;
  auto choose = [&](const std::string& path, const std::string& from) {
    // The first file that opens wins, so a usable setting means the variable's file is never
    // tried.
    if (!chosen.empty() || path.empty()) return;
    if (Font(library_, {{path, 0}}).ok()) {
      chosen.push_back({path, 0});
      source = from;
    } else {
      Log::Error(from, " names '", path,
                 "', which FreeType cannot open as a font; searching the system fonts instead");
    }
  };
  choose(search_.path, "the setting \"" + std::string(kSettingName) + "\"");
  if (envFont) choose(envFont, std::string("the environment variable ") + kEnvironmentVariable);

  std::vector<FontFile> files = chosen;
  for (FontFile& f : SystemFonts()) {
    // The cap counts the chosen file: with kMaxFaces at 4, it leaves room for three system faces.
    if (files.size() >= kMaxFaces) break;
    if (chosen.empty() || f.path != chosen.front().path) files.push_back(std::move(f));
  }
  font_ = Open(files, chosen.empty() ? "found by fontconfig" : source);
  if (!font_) {
    error_ =
        std::string("no font for UI text: fontconfig found no usable font; set the setting \"") +
        kSettingName + "\" or the environment variable " + kEnvironmentVariable +
        " to a TrueType or OpenType font file (one with Chinese characters, such as "
        "WenQuanYi Micro Hei from fonts-wqy-microhei)";
    Log::Error(error_);
  } else {
    Log::Debug("UI font: ", font_->primaryPath(), " with ", font_->faceCount() - 1,
               " fallback faces");
    // Only successes are cached; another library with the same key searches again after a failure.
    found.emplace(key, font_);
  }
  return font_;
}

}  // namespace platform
