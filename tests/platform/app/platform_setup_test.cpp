// Setting up the platform with a store handed in: throwaway games (the level checker) keep their
// preferences in it and leave no file in the data directory.
#include "platform/app/platform_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PlatformSetupTest : public ::testing::Test {
 protected:
  PlatformSetupTest() {
    std::string pattern = (fs::temp_directory_path() / "velloran-setup-XXXXXX").string();
    if (mkdtemp(pattern.data())) dataDir_ = pattern;
  }
  ~PlatformSetupTest() override {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  CommandLine Headless() const {
    CommandLine cl;
    cl.headless = true;
    cl.dataDir = dataDir_.string();
    return cl;
  }
  bool DataDirIsEmpty() const { return fs::is_empty(dataDir_); }

  fs::path dataDir_;
};

TEST_F(PlatformSetupTest, AStoreHandedInIsUsedAndNothingIsWrittenToTheDataDirectory) {
  ASSERT_FALSE(dataDir_.empty());
  {
    Engine engine;
    SetUpPlatform(engine, Headless(), MakeMemoryPrefs());
    engine.prefs().SetInt("Coin", 30);
    EXPECT_EQ(engine.prefs().GetInt("Coin"), 30);
  }
  EXPECT_TRUE(DataDirIsEmpty());
  // Without one, the game's own store lives in the data directory and keeps what was written.
  {
    Engine engine;
    SetUpPlatform(engine, Headless());
    EXPECT_FALSE(engine.prefs().HasKey("Coin")) << "the handed-in store kept nothing on disk";
    engine.prefs().SetInt("Coin", 12);
  }
  EXPECT_FALSE(DataDirIsEmpty());
  Engine engine;
  SetUpPlatform(engine, Headless());
  EXPECT_EQ(engine.prefs().GetInt("Coin"), 12);
}

}  // namespace
}  // namespace platform
