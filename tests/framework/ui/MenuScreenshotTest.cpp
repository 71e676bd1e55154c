// A test menu drawn headless through the OpenGL ES renderer and compared with
// stored pictures: two buttons with labels in a pixel font generated here from a
// 5 x 7 glyph table, then the same menu under a confirm popup.
//
// To refresh the stored pictures after an intended change of look, run the test
// with TAVRIN_UPDATE_SCREENSHOTS=1 and check the new files in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Menu.h"
#include "framework/ui/TextView.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"
#include "platform/window/Window.h"

using namespace Vesk;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// ---- the generated pixel font ------------------------------------------------------------

/// Glyphs of 5 x 7 pixels drawn as runs of filled rectangles: 6 pixels of advance,
/// 8 of line height.
class PixelFont final : public Font {
 public:
  PixelFont() {
    const std::map<char32_t, std::vector<const char*>> table = {
        {U'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {U'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
        {U'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {U'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
        {U'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {U'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {U'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {U'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {U'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {U'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
        {U'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {U'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {U'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {U'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {U'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    };
    // Each row of each glyph becomes its runs of lit pixels (start, length).
    for (const auto& [character, rows] : table) {
      auto& runs = m_glyphs[character];
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5;) {
          if (rows[static_cast<size_t>(row)][column] != '#') {
            ++column;
            continue;
          }
          int end = column;
          while (end < 5 && rows[static_cast<size_t>(row)][end] == '#') ++end;
          runs.push_back({column, row, end - column});
          column = end;
        }
      }
    }
  }
  void load() override {}
  void release() override {}
  int32_t getLineHeight() const override { return 8; }
  int32_t getTextWidth(const char32_t* text) const override {
    int32_t n = 0;
    for (const char32_t* c = text; *c; ++c) ++n;
    return n * 6;
  }
  int32_t getTextHeight(const char32_t* text) const override {
    int32_t lines = 1;
    for (const char32_t* c = text; *c; ++c) lines += *c == U'\n' ? 1 : 0;
    return lines * 8;
  }
  void drawRawText(Graphic* graphic, const char32_t* text, float x, float y, float) override {
    for (const char32_t* c = text; *c; ++c, x += 6.0f) {
      auto glyph = m_glyphs.find(*c);
      if (glyph == m_glyphs.end()) continue;
      for (const Run& run : glyph->second) {
        graphic->fillRect(x + static_cast<float>(run.column), y + static_cast<float>(run.row),
                          static_cast<float>(run.length), 1.0f);
      }
    }
  }

 private:
  struct Run {
    int column;
    int row;
    int length;
  };
  std::map<char32_t, std::vector<Run>> m_glyphs;
};

class PixelFontRepository final : public AbstractResourceRepository {
 public:
  PixelFontRepository() : AbstractResourceRepository(1) { setFontRepository(this); }
  ~PixelFontRepository() override {
    if (getFontRepository() == this) setFontRepository(nullptr);
  }
  Resource* createResource(int, const ResourceArgs&) override { return new PixelFont(); }
  std::string getResourceName(int) override { return "pixel font"; }
};

// ---- the window and the comparison ---------------------------------------------------------

Platform::Window* screenshotWindow() {
  static Platform::Window* window = [] {
    auto* w = new Platform::Window();
    Platform::WindowConfig config;
    config.headless = true;
    config.width = kWidth;
    config.height = kHeight;
    std::string error;
    if (!w->open(config, error) || !w->hasContext()) return static_cast<Platform::Window*>(nullptr);
    return w;
  }();
  return window;
}

Platform::RgbaImage readScreen() {
  Platform::RgbaImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<uint8_t> bottomUp(image.pixels.size());
  const Platform::GL::Functions& gl = Platform::GL::gl();
  gl.glFinish();
  gl.glReadPixels(0, 0, kWidth, kHeight, Platform::GL::kRgba, Platform::GL::kUnsignedByte, bottomUp.data());
  const size_t row = static_cast<size_t>(kWidth) * 4;
  for (int y = 0; y < kHeight; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * row), row,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return image;
}

/// Within 8 per channel on all but 0.5 % of the pixels.
::testing::AssertionResult matchesStoredPicture(const Platform::RgbaImage& shot, const std::string& name) {
  const std::filesystem::path stored =
      std::filesystem::path(TAVRIN_SOURCE_DIR) / "tests/framework/ui/data" / name;
  std::string error;
  const char* update = std::getenv("TAVRIN_UPDATE_SCREENSHOTS");
  if (update && std::string(update) == "1") {
    if (!Platform::encodePngFile(stored.string(), shot, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
  }
  Platform::RgbaImage expected;
  if (!Platform::decodePngFile(stored.string(), expected, error)) {
    const std::string got = (std::filesystem::temp_directory_path() / name).string();
    Platform::encodePngFile(got, shot, error);
    return ::testing::AssertionFailure()
           << "no stored picture " << stored << " (this run's is " << got << ")";
  }
  if (expected.width != shot.width || expected.height != shot.height) {
    return ::testing::AssertionFailure()
           << "stored picture is " << expected.width << " x " << expected.height;
  }
  size_t differing = 0;
  for (size_t i = 0; i < shot.pixels.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(shot.pixels[i + c]) - int(expected.pixels[i + c])) > 8) {
        ++differing;
        break;
      }
    }
  }
  const size_t allowed = shot.pixels.size() / 4 / 200;
  if (differing > allowed) {
    const std::string got = (std::filesystem::temp_directory_path() / name).string();
    Platform::encodePngFile(got, shot, error);
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << stored << " (this run's is " << got << ")";
  }
  return ::testing::AssertionSuccess();
}

class MenuScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = screenshotWindow();
    if (!window) GTEST_SKIP() << "no GL context";
    setLogicalScreenSize(kWidth, kHeight);
    window->bindFramebufferAndViewport(0, 0, kWidth, kHeight);
    OGLGraphic::initRenderState(kWidth, kHeight);
    Graphic::setCurrentGraphic(&graphic);
    graphic.setViewport(0, 0, kWidth, kHeight);
  }
  void TearDown() override { Graphic::setCurrentGraphic(nullptr); }

  UiTest::UiWorld world;
  PixelFontRepository fonts;
  Platform::Window* window = nullptr;
  OGLGraphic graphic;
};

Button* labelledButton(int drawableId, const char32_t* text, float x, float y) {
  auto* button = new Button(nullptr, drawableId, 0, text, true);
  button->setTextLayout(TextView::kFitShrink, 16, {100, 40});
  button->setPosition2D(x, y);
  return button;
}

}  // namespace

TEST_F(MenuScreenshotTest, menuOfLabelledButtonsAndItsConfirmPopup) {
  std::unique_ptr<Button> play(labelledButton(1, U"PLAY", 160, 70));
  std::unique_ptr<Button> options(labelledButton(2, U"OPTIONS", 160, 125));
  Menu menu;
  menu.addChild(play.get());
  menu.addChild(options.get());
  menu.enter();
  ConfirmPopup popup(U"QUIT?", &menu, nullptr, 0, 3, -1);
  popup.enter();

  graphic.clearScreen(ColorRGBA{0.15f, 0.15f, 0.2f, 1.0f}, true, false, false);
  menu.paint(&graphic);
  EXPECT_TRUE(matchesStoredPicture(readScreen(), "menu.png"));

  // Fade in, then one painted frame to place the buttons.
  for (int i = 0; i < 6; ++i) {
    popup.paint(&graphic);
    popup.execute(16);
  }
  ASSERT_EQ(popup.getState(), ConfirmPopup::kStateShown);
  graphic.clearScreen(ColorRGBA{0.15f, 0.15f, 0.2f, 1.0f}, true, false, false);
  menu.paint(&graphic);
  popup.paint(&graphic);
  EXPECT_TRUE(matchesStoredPicture(readScreen(), "menu_popup.png"));

  popup.leave();
  menu.leave();
}
