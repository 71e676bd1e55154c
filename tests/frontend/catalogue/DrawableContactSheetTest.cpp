// A contact sheet of the front end: every drawable id of the catalogue drawn headless
// into one grid over the real content and renderer, saved as a picture beside the
// build (contact-sheet.png) for a person to look at. The test checks that nearly
// every cell shows something; the picture itself is not compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/views/Drawable.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/support/HeadlessWindow.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"
#include "platform/window/Window.h"
#include "support/ScopedPaths.h"

#ifdef TAVRIN_CONTENT_DIR

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumns = 21;
constexpr int kRows = 20;
constexpr float kCellWidth = static_cast<float>(kWidth) / kColumns;
constexpr float kCellHeight = static_cast<float>(kHeight) / kRows;
// The sheet's background, a colour none of our pictures uses much.
constexpr float kBackground[3] = {0.25f, 0.25f, 0.3f};

}  // namespace

TEST(DrawableContactSheetTest, everyDrawableIdShowsInOneScreenshot) {
  Platform::Window window;
  std::string error;
  if (!TestSupport::openHeadlessWindow(window, kWidth, kHeight, error))
    GTEST_SKIP() << "no offscreen GL context: " << error;

  TestSupport::ScopedPaths paths(TAVRIN_CONTENT_DIR);
  {
    Platform::DeviceInfo info;
    Vesk::IPDeviceMgr device(info);
    Vesk::IPFileMgr files;
    Vesk::OGLGraphic graphic;
    TestSupport::drawInto(window, graphic, kWidth, kHeight);
    graphic.setOrthographic(0, 0, kWidth, kHeight, -1000, 1000);
    graphic.loadMatrix(Vesk::kIdentityMatrix);
    graphic.clearScreen(Vesk::ColorRGBA{kBackground[0], kBackground[1], kBackground[2], 1.0f}, true, false,
                        false);
    {
      Vesk::GAMEFileRepository fileTable;
      GAMETextureRepository textures;
      GAMEDrawableRepository drawables;
      // Every texture stays loaded for the whole sheet: each is decoded once, not once per id.
      for (int t = 0; t < GAMETextureRepository::kTextureCount; ++t) textures.useAndLoad(t);
      for (int id = 0; id < GAMEDrawableRepository::kDrawableCount; ++id) {
        Vesk::View* view = Vesk::createViewForDrawable(id, nullptr);
        ASSERT_NE(view, nullptr) << id;
        Vesk::Resource::loadResource(view);
        view->start();
        // Half a second of play, so generators have emitted and animations moved on.
        for (int step = 0; step < 30; ++step) view->execute(16);
        // Pictures are shrunk to their cell; effects without a size are shown at a fixed scale.
        const Vesk::AARectangle box = drawables.useDrawable(id)->getBoundingAARect();
        drawables.unuseDrawable(id);
        const float w = box.x1 - box.x0;
        const float h = box.y1 - box.y0;
        float scale = 0.12f;
        float centreX = 0.0f;
        float centreY = 0.0f;
        if (w > 1.0f && h > 1.0f) {
          scale = std::min((kCellWidth - 4) / w, (kCellHeight - 4) / h);
          centreX = (box.x0 + box.x1) / 2;
          centreY = (box.y0 + box.y1) / 2;
        }
        graphic.pushState();
        graphic.translate((id % kColumns + 0.5f) * kCellWidth, (id / kColumns + 0.5f) * kCellHeight, 0);
        graphic.scale(scale, scale, 1);
        graphic.translate(-centreX, -centreY, 0);
        view->paint(&graphic);
        graphic.popState();
        view->stopNow();
        Vesk::Resource::release(view);
        Vesk::Resource::unuse(view);
      }
      graphic.commitState();
      Platform::GL::gl().glFinish();
      for (int t = 0; t < GAMETextureRepository::kTextureCount; ++t) textures.unuseAndRelease(t);
    }
    Vesk::Graphic::setCurrentGraphic(nullptr);
  }

  Platform::RgbaImage sheet;
  ASSERT_TRUE(window.readPixels(sheet, error)) << error;
  ASSERT_TRUE(Platform::encodePngFile(TAVRIN_CONTACT_SHEET, sheet, error)) << error;
  window.close();

  // A cell counts as shown when some pixel in it is far from the background.
  int shown = 0;
  for (int id = 0; id < GAMEDrawableRepository::kDrawableCount; ++id) {
    const int x0 = static_cast<int>((id % kColumns) * kCellWidth);
    const int y0 = static_cast<int>((id / kColumns) * kCellHeight);
    bool any = false;
    for (int y = y0; y < y0 + static_cast<int>(kCellHeight) && !any; ++y) {
      for (int x = x0; x < x0 + static_cast<int>(kCellWidth) && !any; ++x) {
        const uint8_t* p = &sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 4];
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += std::abs(p[c] - static_cast<int>(kBackground[c] * 255));
        any = distance > 60;
      }
    }
    if (any) ++shown;
  }
  // Some effects are between emissions or fully faded at the moment of the shot.
  EXPECT_GT(shown, GAMEDrawableRepository::kDrawableCount * 9 / 10) << shown;
}

#endif  // TAVRIN_CONTENT_DIR
