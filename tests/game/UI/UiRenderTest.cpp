// Each family of screens drawn by the real game in a 576 × 1280 window (under Xvfb in CI): the screenshot's
// pixels show the HUD pill with its label, the win screen's claim button and multiplier bar, the fail menu's
// banner and the message box's button in their colours, where the templates put them.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

constexpr int WIDTH = 576, HEIGHT = 1280;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // x from the left, y from the top.
  [[nodiscard]] Rgb At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// Runs the game in a window with one screen opened by the console, and reads its last frame.
Picture Shoot(const std::string& screen) {
  sky::test::TemporaryFolder folder;
  const std::string file = (folder.path() / "shot.png").string();
  const std::string command = std::string(SKYSTAIRS_BINARY) + " --window 576x1280 --frames 240 --data-dir " +
                              (folder.path() / "data").string() + " --config-dir " +
                              (folder.path() / "config").string() + " --cmd \"ui.show " + screen +
                              "\" --screenshot " + file + " > /dev/null 2>&1";
  Picture picture;
  if (std::system(command.c_str()) != 0) return picture;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data == nullptr) return picture;
  picture.pixels.assign(data, data + size_t(picture.width) * size_t(picture.height) * 3);
  stbi_image_free(data);
  return picture;
}

bool IsWhite(Rgb c) {
  return c.r > 225 && c.g > 225 && c.b > 225;
}

// A white pixel (a glyph) somewhere in the box.
bool HasTextIn(const Picture& p, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (IsWhite(p.At(x, y))) return true;
  return false;
}

class UiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) GTEST_SKIP() << "render tests need a display (xvfb-run)";
  }
};

TEST_F(UiRenderTest, TheHudLabelIsADarkPillWithItsTextInside) {
  Picture p = Shoot("LevelNumberIndicator");
  ASSERT_EQ(p.width, WIDTH);
  ASSERT_EQ(p.height, HEIGHT);
  // The pill is 240 × 66 around (288, 76); its left end is dark navy, its middle holds white glyphs.
  const Rgb pill = p.At(180, 76);
  EXPECT_LT(pill.r, 70);
  EXPECT_LT(pill.g, 80);
  EXPECT_GT(pill.b, pill.r);
  EXPECT_TRUE(HasTextIn(p, 200, 55, 380, 97));
}

bool IsRed(Rgb c) {
  return c.r > 180 && c.r > c.g + 80 && c.r > c.b + 60;
}
bool IsYellow(Rgb c) {
  return c.r > 200 && c.g > 160 && c.b < 120;
}

TEST_F(UiRenderTest, TheWinMenusClaimButtonIsGreenUnderABarOfColouredMultiplierZones) {
  Picture p = Shoot("WinMenu");
  ASSERT_EQ(p.width, WIDTH);
  // The claim button, 390 × 124, is 275 below the centre; its caption is white.
  const Rgb face = p.At(130, 960);
  EXPECT_GT(face.g, face.r + 60) << face.r << "," << face.g << "," << face.b;
  EXPECT_GT(face.g, face.b + 40);
  EXPECT_TRUE(HasTextIn(p, 200, 885, 330, 945)) << "the gems on the claim button";
  // The bar is 125 below the centre: x2 zones red at both ends, x4 zones yellow between; the swinging
  // pointer covers at most one of each pair.
  EXPECT_TRUE(IsRed(p.At(288 - 190, 781)) || IsRed(p.At(288 + 190, 781)));
  EXPECT_TRUE(IsYellow(p.At(288 - 50, 781)) || IsYellow(p.At(288 + 50, 781)));
}

TEST_F(UiRenderTest, TheFailMenuHasACoralBannerAndItsRestartTextWhite) {
  Picture p = Shoot("FailMenu");
  ASSERT_EQ(p.width, WIDTH);
  // The ribbon is 460 × 190 around (288, 335), its title in white glyphs; "Tap to restart" 164 above the
  // bottom. Just after start-up no rewarded ad is ready, so the second chance stays away.
  const Rgb ribbon = p.At(110, 400);
  EXPECT_GT(ribbon.r, ribbon.g + 90) << ribbon.r << "," << ribbon.g << "," << ribbon.b;
  EXPECT_GT(ribbon.r, ribbon.b + 70);
  EXPECT_TRUE(HasTextIn(p, 180, 260, 400, 420)) << "\"Level Failed\"";
  EXPECT_TRUE(HasTextIn(p, 160, 1090, 450, 1140)) << "\"Tap to restart\"";
  const Rgb heart = p.At(262, 800);  // the second chance's red heart, when it is offered
  EXPECT_LT(heart.r, heart.g + 60) << "no second chance: " << heart.r << "," << heart.g << "," << heart.b;
}

TEST_F(UiRenderTest, TheMessageBoxButtonIsBlue) {
  Picture p = Shoot("MessageBox");
  ASSERT_EQ(p.width, WIDTH);
  // The box is centred; its button 106 below the centre, 220 × 88.
  const Rgb face = p.At(210, 760);
  EXPECT_GT(face.b, face.r + 80) << face.r << "," << face.g << "," << face.b;
  EXPECT_TRUE(HasTextIn(p, 250, 725, 330, 770)) << "\"OK\"";
}

}  // namespace

}  // namespace sky::test
