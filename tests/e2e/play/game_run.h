#pragma once
// Runs the real executable from a fresh data directory and reads back what it stored, what it
// logged and the screenshots it took.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

namespace velloran::e2e {

namespace fs = std::filesystem;

/// One stored preference: its type code and value as text.
struct Stored {
  int type = 0;
  std::string value;
  bool operator==(const Stored&) const = default;
};
using StoredPrefs = std::map<std::string, Stored>;

/// Every row of the preference store in `dataDir`; empty when there is none.
inline StoredPrefs ReadStore(const fs::path& dataDir) {
  StoredPrefs out;
  const fs::path file = dataDir / "prefs.sqlite3";
  if (!fs::exists(file)) return out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        out[key ? key : ""] = {sqlite3_column_int(st, 1), value ? value : ""};
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

inline void PrintTo(const Stored& s, std::ostream* os) {
  *os << s.value << " (type " << s.type << ")";
}

/// A fresh data directory under the test's build folder.
inline fs::path FreshDataDir(const std::string& name) {
  const fs::path dir = fs::path(VELLORAN_TEST_BINARY_DIR) / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir;
}

/// Runs velloran with `args` and the data directory, its output into `log`; the exit status.
/// It runs in the folder of `log`, where the screenshots a script names are written; `env` is
/// put before the command ("NAME=value ...").
inline int RunGame(const fs::path& dataDir, const std::string& args, const fs::path& log,
                   const std::string& env = "") {
  // The GL driver is unloaded when the game exits, so a leak checker in a sanitizer build could
  // no longer tell its allocations from ours; the unit tests check our own code for leaks.
  const std::string command = "cd \"" + log.parent_path().string() +
                              "\" && ASAN_OPTIONS=detect_leaks=0 " + env + " \"" +
                              VELLORAN_EXECUTABLE + "\" --data-dir \"" + dataDir.string() + "\" " +
                              args + " > \"" + log.string() + "\" 2>&1";
  return std::system(command.c_str());
}

/// Every scripted line found what it taps: the game logs each one it skips, with the reason.
inline void ExpectNoSkippedLines(const fs::path& log) {
  SCOPED_TRACE("every scripted tap found its control");
  std::ifstream in(log);
  ASSERT_TRUE(in) << log;
  std::string line;
  while (std::getline(in, line)) EXPECT_EQ(line.find("skipped"), std::string::npos) << line;
}

/// A screenshot read back as RGB; no pixels when the file is missing or unreadable.
struct Image {
  explicit Image(const fs::path& file) {
    pixels.reset(stbi_load(file.c_str(), &width, &height, &channels, 3));
  }
  /// Origin top-left.
  glm::ivec3 At(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
  /// Pixels of the box [x0, x1) x [y0, y1) within `tolerance` of `color` on every channel.
  int Count(int x0, int y0, int x1, int y1, glm::ivec3 color, int tolerance = 14) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::ivec3 d = glm::abs(At(x, y) - color);
        count += d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
      }
    return count;
  }
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels;
  int width = 0, height = 0, channels = 0;
};

inline std::string Script(const char* name) {
  return "\"" + (fs::path(VELLORAN_E2E_SCRIPTS) / name).string() + "\"";
}

}  // namespace velloran::e2e
