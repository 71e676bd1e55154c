#pragma once
// A fixture for pictures drawn headless over the game's real content (pictures,
// fonts, strings): a 1024 x 768 window with a GL context, the framework services
// the front end reads, and its repositories; `shoot` clears to the menus' backdrop
// blue, paints and reads the frame back. A test without a GL context is skipped.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "platform/input/Gamepads.h"
#include "platform/window/Window.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"

#ifdef TAVRIN_CONTENT_DIR

namespace TestSupport {

class FrontEndPictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  void SetUp() override {
    std::string error;
    if (!openHeadlessWindow(window, kWidth, kHeight, error))
      GTEST_SKIP() << "no offscreen GL context: " << error;
    m_paths.emplace(TAVRIN_CONTENT_DIR);
    audio.setSilentOnly(true);
    audio.init();
    texts.init();
    drawInto(window, graphic, kWidth, kHeight);
  }
  void TearDown() override {
    Vesk::Graphic::setCurrentGraphic(nullptr);
    m_paths.reset();
  }
  /// Clears to the menus' backdrop blue, paints, reads the frame back.
  template <typename Paint>
  Platform::RgbaImage shoot(Paint paint) {
    graphic.setOrthographic(0, 0, kWidth, kHeight, -1000, 1000);
    graphic.loadMatrix(Vesk::kIdentityMatrix);
    graphic.clearScreen(Vesk::ColorRGBA{0.2f, 0.35f, 0.55f, 1.0f}, true, true, false);
    paint(&graphic);
    graphic.commitState();
    return readFrame(graphic, kWidth, kHeight);
  }
  /// A scene of bright stripes over the whole frame, for a box painted over it: whatever of the
  /// scene a box lets through its plate shows in the picture.
  static void paintBusyScene(Vesk::Graphic* graphic) {
    constexpr float kStripe = 24.0f;
    graphic->pushState();
    for (int i = 0; i * kStripe < kWidth; ++i) {
      if (i % 2 == 0) {
        graphic->setColor(1.0f, 0.8f, 0.2f);
      } else {
        graphic->setColor(0.9f, 0.3f, 0.3f);
      }
      graphic->setAlpha(1.0f);
      graphic->fillRect(static_cast<float>(i) * kStripe, 0.0f, kStripe, static_cast<float>(kHeight));
    }
    graphic->popState();
  }
  static std::string reference(const std::string& name) {
    return std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/" + name;
  }

  Platform::Window window;
  Platform::DeviceInfo info;
  Vesk::IPDeviceMgr device{info};
  Platform::Gamepads pads{Platform::Gamepads::Source::VirtualOnly};
  Vesk::IPInputMgr input{pads};
  Vesk::IPTimeMgr time{&TestClock::read};
  Vesk::IPAudioMgr audio;
  Vesk::IPFileMgr files;
  Vesk::IPTextMgr texts;
  Vesk::OGLGraphic graphic;
  Vesk::GAMEFileRepository fileTable;
  GAMETextureRepository textures;
  GAMEDrawableRepository drawables;
  GAMEFontRepository fonts;

 private:
  /// The content folder as the data root while the test runs.
  std::optional<ScopedPaths> m_paths;
};

}  // namespace TestSupport

#endif  // TAVRIN_CONTENT_DIR
