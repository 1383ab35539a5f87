/*
 * These tests check how the font library picks its default font: a configured path wins over the
 * environment variable, which wins over what fontconfig finds. The fixture clears the variable and
 * records warnings, so each test starts from the same state and can check what was reported. The
 * fonts come from the machine itself: most tests need at least two installed faces, and one of the
 * installed fonts must cover Chinese.
 */
#include "platform/ui/font_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Captures log lines and restores the environment variable the library reads.
class FontLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv(FontLibrary::kEnvironmentVariable)) saved_ = v;
    // Without this, a variable set on the developer's machine would steer the tests that expect
    // the system font.
    unsetenv(FontLibrary::kEnvironmentVariable);
    // The sink captures this fixture, so TearDown has to take it out before the fixture is
    // destroyed.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
    // The directory stays behind after the run. Opening a stream for writing truncates, so a later
    // run starts with fresh files.
    dir_ = fs::path(VELLORAN_TEST_BINARY_DIR) / "font_library_test";
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Log::SetSink({});
    if (saved_) {
      setenv(FontLibrary::kEnvironmentVariable, saved_->c_str(), 1);
    } else {
      // A test may have set the variable itself. If it was not set before, it has to go again
      // rather than leak into the next test.
      unsetenv(FontLibrary::kEnvironmentVariable);
    }
  }
  // A fontconfig setup that knows no fonts at all, as on a machine without any installed.
  std::string EmptyFontconfig() {
    const fs::path file = dir_ / "no-fonts.conf";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its path is handed out.
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n";
    return file.string();
  }
  // Sets the path alone and leaves the other search options at their defaults.
  static FontSearch WithPath(const std::string& path) {
    FontSearch s;
    s.path = path;
    return s;
  }
  // Matches part of a line. The sink drops everything below Warning, so an informational message
  // does not satisfy this.
  bool Logged(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;
  std::optional<std::string> saved_;
  fs::path dir_;
};

TEST_F(FontLibraryTest, FindsAFontWithChineseThroughFontconfig) {
  FontLibrary fonts;
  auto font = fonts.DefaultFont();
  ASSERT_TRUE(font) << fonts.error();
  EXPECT_TRUE(font->HasGlyph(U'中'));
  EXPECT_TRUE(font->HasGlyph(U'A'));
  EXPECT_TRUE(fonts.error().empty());
  EXPECT_EQ(fonts.DefaultFont(), font);  // searched once
}

// Games made one after another (the level checker's) search once and share the font; another
// search finds its own.
TEST_F(FontLibraryTest, LibrariesWithTheSameSearchShareTheFontTheyFind) {
  // Held outside the block so that the font outlives the first library. A newly loaded font then
  // cannot land on the same address and pass for the shared one.
  std::shared_ptr<Font> first;
  {
    FontLibrary fonts;
    first = fonts.DefaultFont();
    ASSERT_TRUE(first) << fonts.error();
  }
  FontLibrary again;
  EXPECT_EQ(again.DefaultFont(), first);
  const std::vector<FontFile> system = FontLibrary().SystemFonts();
  ASSERT_GE(system.size(), 2u);
  FontLibrary chosen(WithPath(system.back().path));
  ASSERT_TRUE(chosen.DefaultFont());
  EXPECT_NE(chosen.DefaultFont(), first);
  EXPECT_EQ(chosen.DefaultFont()->primaryPath(), system.back().path);
}

TEST_F(FontLibraryTest, NoFontAnywhereGivesAnErrorNamingTheSettingAndTheVariable) {
  FontSearch search;
  // With the variable cleared and no path set, an empty fontconfig leaves no source at all.
  search.fontconfigFile = EmptyFontconfig();
  FontLibrary fonts(search);
  EXPECT_EQ(fonts.DefaultFont(), nullptr);
  // The error is read after DefaultFont, since that call does the search.
  EXPECT_NE(fonts.error().find("\"font.path\""), std::string::npos) << fonts.error();
  EXPECT_NE(fonts.error().find("VELLORAN_FONT"), std::string::npos) << fonts.error();
  EXPECT_TRUE(Logged(fonts.error()));
}

TEST_F(FontLibraryTest, UnreadableSettingIsReportedAndTheSystemFontUsed) {
  const std::string bogus = (dir_ / "not-a-font.ttf").string();
  std::ofstream(bogus) << "definitely not a font";
  FontLibrary fonts(WithPath(bogus));
  auto font = fonts.DefaultFont();
  ASSERT_TRUE(font);
  // The bad path costs a warning, not the font: the search goes on to the system.
  EXPECT_NE(font->primaryPath(), bogus);
  EXPECT_TRUE(Logged("\"font.path\"")) << (lines.empty() ? "" : lines.back());
  EXPECT_TRUE(Logged(bogus));
}

TEST_F(FontLibraryTest, EnvironmentVariableChoosesTheFontWithSystemFacesBehindIt) {
  const std::vector<FontFile> system = FontLibrary().SystemFonts();
  ASSERT_GE(system.size(), 2u);
  const FontFile& other = system.back();  // any installed face that is not the default
  // Set before the library is constructed, so it is in place whenever the library reads it.
  setenv(FontLibrary::kEnvironmentVariable, other.path.c_str(), 1);
  FontLibrary fonts;
  auto font = fonts.DefaultFont();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->primaryPath(), other.path);
  // At least the chosen face plus one fallback. The chosen face alone need not have the Chinese
  // glyph checked next.
  EXPECT_GE(font->faceCount(), 2u);
  EXPECT_TRUE(font->HasGlyph(U'中'));  // from the faces behind it
}

TEST_F(FontLibraryTest, SettingWinsOverTheEnvironment) {
  const std::vector<FontFile> system = FontLibrary().SystemFonts();
  ASSERT_GE(system.size(), 2u);
  // The variable and the setting name different entries of the list, so the primary path tells
  // which of them won.
  setenv(FontLibrary::kEnvironmentVariable, system[1].path.c_str(), 1);
  FontLibrary fonts(WithPath(system[0].path));
  ASSERT_TRUE(fonts.DefaultFont());
  EXPECT_EQ(fonts.DefaultFont()->primaryPath(), system[0].path);
}

}  // namespace
}  // namespace platform
