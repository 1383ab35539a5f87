#pragma once
// A real preference store (a SQLite file in a fresh temporary folder) and the catalogue's shared
// entries put back to their table grades, so every test starts from a new installation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"
#include "room/room.h"

namespace velloran::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velloran-room-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline void ResetCatalogue() {
  for (Room& room : Room::GetAllRooms()) room.grade = room.id == 0 ? 0 : -1;
}

inline std::unique_ptr<platform::PrefsStore> OpenStore(const TempFolder& folder) {
  auto store = platform::OpenPrefs(folder.str());
  if (!store) ADD_FAILURE() << "no preference store in " << folder.str();
  return store;
}

}  // namespace velloran::testing
