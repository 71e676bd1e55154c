// A test menu drawn headless through the OpenGL ES renderer and compared with
// stored pictures: two buttons with labels in the bitmap font the build generates,
// then the same menu under a confirm popup.
//
// To refresh the stored pictures after an intended change of look, run the test
// with TAVRIN_UPDATE_REFERENCES=1 and check the new files in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/TextureRepository.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Menu.h"
#include "framework/ui/TextView.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"
#include "platform/window/Window.h"
#include "support/ReferencePicture.h"

using namespace Vesk;

namespace {

// Window, logical screen and viewport all take this size, so one layout unit is one pixel of the
// picture.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// ---- the generated font ---------------------------------------------------------------------

/// The game's small Latin font as the build made it (a description and one page
/// picture in the content folder); the page is uploaded from the picture.
const std::string kFontName = "TQ1_eu_arial";

#ifdef TAVRIN_CONTENT_DIR
// Lets the file compile without the content folder; SetUp reads the flag and skips the test.
constexpr bool kHasContent = true;
std::string contentFile(const std::string& name) { return std::string(TAVRIN_CONTENT_DIR) + "/" + name; }
#else
constexpr bool kHasContent = false;
std::string contentFile(const std::string& name) { return name; }
#endif

/// The font's page, uploaded from its picture; named as the repository knows it.
class PageTexture final : public OGLTexture {
 public:
  // Copies the pixels, because the decoded image is a local of createResource and is gone by the
  // time load uploads them.
  PageTexture(std::string name, const Platform::RgbaImage& image)
      : OGLTexture(static_cast<int>(image.width), static_cast<int>(image.height), kPixelFormatRgba),
        m_name(std::move(name)),
        m_pixels(image.pixels) {}
  std::string getResourceName() const override { return m_name; }
  void load() override { loadFromPixels(m_pixels.data(), kPixelFormatRgba); }
  // Ignores the format argument and reads the data as RGBA, so the caller must pass width x height
  // x 4 bytes.
  void loadFromPixels(const void* pixels, int) override {
    // A second load frees the old texture first; otherwise glGenTextures would overwrite its id
    // and nothing could delete it.
    if (m_loaded) release();
    const Platform::GL::Functions& gl = Platform::GL::gl();
    gl.glGenTextures(1, &m_textureId);
    // glTexImage2D fills whichever texture is bound, so this one has to be bound before the
    // upload.
    OGLGraphic::currentOrDefault().applyTexture(0, this, true);
    gl.glTexImage2D(Platform::GL::kTexture2D, 0, Platform::GL::kRgba, m_width, m_height, 0,
                    Platform::GL::kRgba, Platform::GL::kUnsignedByte, pixels);
    m_loaded = 1;
  }

 private:
  std::string m_name;
  std::vector<uint8_t> m_pixels;
};

class PageTextures final : public TextureRepository {
 public:
  PageTextures() : TextureRepository(1) {}
  std::string getFilePath(int) override { return kFontName + "_0.png"; }
  Resource* createResource(int, const ResourceArgs&) override {
    Platform::RgbaImage page;
    // The error object tests true on failure. ADD_FAILURE marks the test failed and lets the
    // function go on to return null, which a fatal assertion could not do in a function that
    // returns a value.
    if (const Platform::DataError error = Platform::decodePngFile(contentFile(kFontName + "_0.png"), page)) {
      ADD_FAILURE() << error.message();
      return nullptr;
    }
    return new PageTexture(getFilePath(0), page);
  }
};

class GeneratedFonts final : public AbstractResourceRepository {
 public:
  // Registers itself as the process-wide font repository for as long as it lives. The destructor
  // clears the entry only if it still points here, so a repository set later is left in place.
  GeneratedFonts() : AbstractResourceRepository(1) { setFontRepository(this); }
  ~GeneratedFonts() override {
    if (getFontRepository() == this) setFontRepository(nullptr);
  }
  Resource* createResource(int, const ResourceArgs&) override {
    auto* font = new ABFGFont(kFontName + ".fnt", "", "");
    std::ifstream in(contentFile(kFontName + ".fnt"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(font->loadFromContent(bytes.data(), bytes.size())) << kFontName;
    return font;
  }
  std::string getResourceName(int) override { return kFontName; }
};

// ---- the window and the comparison ---------------------------------------------------------

Platform::Window* screenshotWindow() {
  // Opened on the first call and shared by later ones, with no deletion. A failed open is
  // remembered as null too, so it is not tried again.
  static Platform::Window* window = [] {
    auto* w = new Platform::Window();
    Platform::WindowConfig config;
    config.headless = true;
    config.width = kWidth;
    config.height = kHeight;
    std::string error;
    // The cast gives both returns the type Window*; a bare nullptr would break the lambda's return
    // type deduction.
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
    // OpenGL returns the bottom row first while the stored pictures start at the top, so the rows
    // are turned over: y 0 takes row 239. A row is 320 x 4 = 1,280 bytes, a multiple of four, so
    // the default pack alignment adds no padding.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * row), row,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return image;
}

/// Within 8 per channel on all but 0.5 % of the colour values.
::testing::AssertionResult matchesStoredPicture(const Platform::RgbaImage& shot, const std::string& name) {
  return TestSupport::matchesReferencePicture(
      shot, std::string(TAVRIN_SOURCE_DIR) + "/tests/framework/ui/data/" + name);
}

class MenuScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body does not run, so no GL call below is
    // reached without a context. TearDown still runs after a skip.
    if (!kHasContent) GTEST_SKIP() << "built without the generated content";
    window = screenshotWindow();
    if (!window) GTEST_SKIP() << "no GL context";
    setLogicalScreenSize(kWidth, kHeight);
    window->bindFramebufferAndViewport(0, 0, kWidth, kHeight);
    OGLGraphic::initRenderState(kWidth, kHeight);
    Graphic::setCurrentGraphic(&graphic);
    graphic.setViewport(0, 0, kWidth, kHeight);
  }
  // The graphic is a member of the fixture, so the global pointer to it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { Graphic::setCurrentGraphic(nullptr); }

  UiTest::UiWorld world;
  PageTextures textures;
  GeneratedFonts fonts;
  Platform::Window* window = nullptr;
  OGLGraphic graphic;
};

// The caller owns the new button. The test keeps it in a unique_ptr and hands the menu a plain
// pointer.
Button* labelledButton(int drawableId, const char32_t* text, float x, float y) {
  auto* button = new Button(nullptr, drawableId, 0, text, true);
  button->setTextLayout(TextView::kFitShrink, 20, {100, 40});
  button->setPosition2D(x, y);
  return button;
}

}  // namespace

TEST_F(MenuScreenshotTest, menuOfLabelledButtonsAndItsConfirmPopup) {
  // The buttons are declared before the menu, and the menu before the popup that has it as parent,
  // so each outlives what points to it.
  std::unique_ptr<Button> play(labelledButton(1, U"PLAY", 160, 70));
  std::unique_ptr<Button> options(labelledButton(2, U"OPTIONS", 160, 125));
  Menu menu;
  menu.addChild(play.get());
  menu.addChild(options.get());
  menu.enter();
  ConfirmPopup popup(U"QUIT?", &menu, nullptr, 0, 3, -1);
  popup.enter();

  graphic.clearScreen(ColorRGBA{0.15f, 0.15f, 0.2f, 1.0f}, true, false, false);
  // The popup has been entered by now but not painted, so the first picture shows the menu alone.
  menu.paint(&graphic);
  EXPECT_TRUE(matchesStoredPicture(readScreen(), "menu.png"));

  // Fade in, then one painted frame to place the buttons.
  for (int i = 0; i < 6; ++i) {
    popup.paint(&graphic);
    popup.execute(16);
  }
  // Stops the test here if the fade is unfinished, since a dimming still under way would make the
  // second comparison meaningless.
  ASSERT_EQ(popup.getState(), ConfirmPopup::kStateShown);
  // The loop has painted the translucent dimming over the screen several times. Clearing and
  // drawing the menu again leaves a single layer of it in the picture.
  graphic.clearScreen(ColorRGBA{0.15f, 0.15f, 0.2f, 1.0f}, true, false, false);
  menu.paint(&graphic);
  popup.paint(&graphic);
  EXPECT_TRUE(matchesStoredPicture(readScreen(), "menu_popup.png"));

  popup.leave();
  menu.leave();
}
