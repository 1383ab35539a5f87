// The browser has no font service the game can read: its fonts are the ones packed into the
// download beside the content, under /fonts of its file system, the UI font first.
#include <filesystem>

#include "platform/ui/font_library.h"

namespace platform {

std::vector<FontFile> FontLibrary::SystemFonts() const {
  std::vector<FontFile> files;
  std::error_code error;
  for (const char* file : {"/fonts/ui.ttf", "/fonts/symbols.ttf"}) {
    if (std::filesystem::is_regular_file(file, error)) files.push_back({file, 0});
  }
  return files;
}

}  // namespace platform
