// Runs the real executable in a window on a small scene, takes a screenshot and checks that the
// cube, the panel, its text and the button are drawn where they must be.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

class Screenshot {
 public:
  explicit Screenshot(const std::string& file) {
    pixels_.reset(stbi_load(file.c_str(), &width_, &height_, &channels_, 3));
  }
  bool ok() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// Origin top-left, as the PNG is stored.
  Rgb At(int x, int y) const {
    const unsigned char* p = pixels_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels_;
  int width_ = 0, height_ = 0, channels_ = 0;
};

bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

class RenderUiEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Each case is its own process and runs the game; the cases may run side by side, so each
    // has its own folder (one shared picture was read while another case was rewriting it).
    dir_ = fs::path(VELLORAN_TEST_BINARY_DIR) / ("render-ui-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    shot_ = (dir_ / "render_ui_e2e.png").string();
    // The GL driver is unloaded when the game exits, so a leak checker in a sanitizer build could
    // no longer tell its allocations from ours; the unit tests check our own code for leaks.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 \"") +
                                VELLORAN_EXECUTABLE + "\" --content \"" + VELLORAN_E2E_CONTENT +
                                "\" --data-dir \"" + (dir_ / "data").string() +
                                "\" --screenshot \"" + shot_ + "\" --at-frame 10 --frames 10";
    exitCode_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static inline fs::path dir_;
  static inline std::string shot_;
  static inline int exitCode_ = -1;
};

TEST_F(RenderUiEndToEnd, TheGameWroteAScreenshotOfItsWindow) {
  ASSERT_EQ(exitCode_, 0) << "the game failed; is there a display (xvfb-run)?";
  Screenshot png(shot_);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 720);
  EXPECT_EQ(png.height(), 1280);
}

TEST_F(RenderUiEndToEnd, CubeSkyAndGroundAreDrawn) {
  Screenshot png(shot_);
  ASSERT_TRUE(png.ok());
  const Rgb crate = png.At(360, 640);
  EXPECT_TRUE(crate.r > 150 && crate.r > crate.g && crate.g > crate.b)
      << "wood at the centre, got " << crate.r << "," << crate.g << "," << crate.b;
  const Rgb grass = png.At(60, 1000);
  EXPECT_TRUE(grass.g > grass.r && grass.g > grass.b) << "grass below the cube";
  const Rgb sky = png.At(20, 330);
  EXPECT_TRUE(sky.b > sky.r && sky.b > 200) << "sky above the horizon";
}

TEST_F(RenderUiEndToEnd, PanelWithTextAndButtonAreDrawnOverTheWorld) {
  Screenshot png(shot_);
  ASSERT_TRUE(png.ok());
  // The panel spans x 60..660 and y 53..293 at this window size (a 2/3 canvas scale).
  EXPECT_TRUE(Near(png.At(90, 90), {0xFF, 0xF4, 0xE0}, 12)) << "cream panel";
  int ink = 0;
  for (int y = 80; y < 270; ++y) {
    for (int x = 80; x < 640; ++x) {
      if (Near(png.At(x, y), {0x3D, 0x35, 0x52}, 40)) ++ink;
    }
  }
  EXPECT_GT(ink, 1500) << "the two lines of text leave ink on the panel";
  // The button: x 200..520, y 1093..1200 (from the top); its label sits in the middle.
  EXPECT_TRUE(Near(png.At(215, 1150), {0xFF, 0xD1, 0x66}, 12)) << "lemon button";
  int label = 0;
  for (int y = 1110; y < 1190; ++y) {
    for (int x = 280; x < 440; ++x) {
      if (Near(png.At(x, y), {0x3D, 0x35, 0x52}, 40)) ++label;
    }
  }
  EXPECT_GT(label, 150) << "the button's label";
}

}  // namespace
