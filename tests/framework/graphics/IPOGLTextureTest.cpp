// The platform texture on the offscreen GL context: images written by the test
// are loaded, drawn and read back; unusable files give a logged placeholder;
// empty textures get the sampling their size allows; the PVR variant of a file
// entry is chosen when the device supports it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/device/DeviceMgr.h"
#include "framework/files/FileRepository.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/TextureLoadBatch.h"
#include "framework/graphics/TextureRepository.h"
#include "framework/resources/Resource.h"
#include "platform/Log.h"
#include "platform/image/Png.h"
#include "support/AssertCatcher.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

using TestSupport::colorNear;
using Rgb = std::array<int, 3>;

class FakeDevice final : public Vesk::DeviceMgr {
 public:
  explicit FakeDevice(bool pvrtc) : m_pvrtc(pvrtc) {}
  void detect() override {}
  uint64_t getFreeMemory() const override { return 0; }
  bool isPVRTCSupported() override { return m_pvrtc; }

 private:
  bool m_pvrtc;
};

class OneFileRepository final : public Vesk::FileRepository {
 public:
  explicit OneFileRepository(const char* name) : FileRepository(1), m_name(name) {}
  const char* getFileName(int) override { return m_name; }

 private:
  const char* m_name;
};

class IPOGLTextureTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (IsSkipped()) return;
    fileMgr = std::make_unique<Vesk::IPFileMgr>();
  }
  void TearDown() override {
    fileMgr.reset();
    GLFixture::TearDown();
  }

  void writePng(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
    std::string error;
    ASSERT_TRUE(Platform::encodePngFile(data.file(name).string(), rgba.data(), w, h, error)) << error;
  }
  bool logged(const std::string& part) const {
    for (const auto& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  /// Draws the whole texture over the 64 x 64 surface, nearest sampling.
  void drawFull(Vesk::Texture& texture) {
    clear(0, 0, 1);
    graphic.setColor(1, 1, 1);
    graphic.setAlpha(1.0f);
    graphic.setBlendMode(Vesk::BlendMode::kNone);
    graphic.drawQuad(&texture, 0, 0, 64, 64, 0, 0, texture.getWidth(), texture.getHeight());
  }

  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths{data.path(), data.path() / "user"};
  std::unique_ptr<Vesk::IPFileMgr> fileMgr;
  TestSupport::LogCapture logLines;
};

Vesk::TextureParameters nearest() {
  Vesk::TextureParameters p;
  p.minFilter = Vesk::TextureParameters::kFilterNearest;
  p.magFilter = Vesk::TextureParameters::kFilterNearest;
  return p;
}

TEST_F(IPOGLTextureTest, imageFileIsLoadedDrawnAndReadBack) {
  // 2 x 2: red, green / blue, and a half-transparent pixel drawn premultiplied as (100, 50, 25)
  writePng("quads.png", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 199, 99, 49, 128});
  Vesk::IPOGLTexture texture(std::string("textures/quads.png"));
  texture.setParameters(nearest());
  texture.load();
  ASSERT_TRUE(texture.isLoaded());
  EXPECT_FALSE(texture.isPlaceholder());
  EXPECT_EQ(texture.getWidth(), 2);
  EXPECT_EQ(texture.getHeight(), 2);
  EXPECT_NE(texture.getTextureId(), 0u);
  EXPECT_TRUE(texture.isTranslucent());

  drawFull(texture);
  EXPECT_TRUE(colorNear(pixel(16, 16), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 16), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 48), {0, 0, 255}));
  // blending off: the stored colour itself, un-premultiplied
  EXPECT_TRUE(colorNear(pixel(48, 48), {199, 99, 49}, 1));

  texture.release();
  EXPECT_FALSE(texture.isLoaded());
  EXPECT_EQ(texture.getTextureId(), 0u);
}

TEST_F(IPOGLTextureTest, inABatchAnImageTakesItsSizeAtOnceAndItsPixelsWhenFirstNeeded) {
  writePng("quads.png", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 199, 99, 49, 128});
  writePng("dropped.png", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
  writePng("later.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
  writePng("last.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
  std::vector<uint8_t> good;
  std::string error;
  ASSERT_TRUE(Platform::encodePng(std::vector<uint8_t>(8 * 8 * 4, 200).data(), 8, 8, good, error));
  // the pixel data garbled past its header
  const std::string idat = "IDAT";
  const auto at = std::search(good.begin(), good.end(), idat.begin(), idat.end());
  ASSERT_NE(at, good.end());
  at[4 + 2] ^= 0x5a;
  data.write("garbled.png", std::string(good.begin(), good.end()));

  Vesk::IPOGLTexture quads(std::string("textures/quads.png"));
  Vesk::IPOGLTexture dropped(std::string("dropped.png"));
  Vesk::IPOGLTexture garbled(std::string("garbled.png"));
  Vesk::IPOGLTexture absent(std::string("absent.png"));
  Vesk::IPOGLTexture later(std::string("later.png"));
  Vesk::IPOGLTexture last(std::string("last.png"));
  auto deleted = std::make_unique<Vesk::IPOGLTexture>(std::string("later.png"));
  quads.setParameters(nearest());
  {
    Vesk::TextureLoadBatch batch;
    {
      Vesk::TextureLoadBatch inner;
      for (Vesk::IPOGLTexture* texture : {&quads, &dropped, &garbled, &absent, deleted.get(), &later, &last})
        texture->load();
    }
    // the inner batch's end is not the last one's
    EXPECT_TRUE(Vesk::TextureLoadBatch::isOpen());
  }
  EXPECT_TRUE(quads.isLoaded());
  EXPECT_TRUE(quads.isWaitingForPixels());
  EXPECT_EQ(quads.getWidth(), 2);
  EXPECT_EQ(quads.getHeight(), 2);
  EXPECT_EQ(garbled.getWidth(), 8);
  // a file without a readable header is refused at once, as outside a batch
  EXPECT_FALSE(absent.isWaitingForPixels());
  EXPECT_TRUE(absent.isPlaceholder());
  EXPECT_TRUE(logged("absent.png"));
  EXPECT_FALSE(logged("garbled.png"));
  // released or deleted first: never brought in (the pump below would reach a deleted one first)
  dropped.release();
  EXPECT_FALSE(dropped.isWaitingForPixels());
  EXPECT_FALSE(dropped.isLoaded());
  deleted.reset();
  EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 4u);

  // a draw brings its pixels in
  drawFull(quads);
  EXPECT_FALSE(quads.isWaitingForPixels());
  EXPECT_TRUE(colorNear(pixel(16, 16), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 16), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 48), {0, 0, 255}));
  EXPECT_TRUE(colorNear(pixel(48, 48), {199, 99, 49}, 1));
  EXPECT_TRUE(quads.isTranslucent());
  // the pump, in load order: 64 pixels take the garbled 8 x 8 alone, then 20 the 4 x 4 and the last
  Vesk::TextureLoadBatch::takeSome(64);
  EXPECT_FALSE(garbled.isWaitingForPixels());
  EXPECT_TRUE(later.isWaitingForPixels());
  // damaged pixels give the placeholder when they are taken in, logged with the file's name
  EXPECT_TRUE(garbled.isPlaceholder());
  EXPECT_EQ(garbled.getWidth(), 1);
  EXPECT_TRUE(logged("garbled.png"));
  Vesk::TextureLoadBatch::takeSome(20);
  EXPECT_FALSE(later.isWaitingForPixels());
  EXPECT_FALSE(later.isPlaceholder());
  EXPECT_FALSE(last.isWaitingForPixels());
  EXPECT_NE(last.getTextureId(), 0u);
  EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 0u);
  EXPECT_FALSE(dropped.isLoaded());
  EXPECT_EQ(dropped.getTextureId(), 0u);
  drawFull(garbled);
  EXPECT_TRUE(colorNear(pixel(32, 32), {255, 0, 255}));
}

TEST_F(IPOGLTextureTest, underAHoldWaitingTexturesDrawWithoutTheirPixelsAndTheirAlphaFactsNeedNoUpload) {
  // rows: clear, opaque red twice, half-transparent blue
  std::vector<uint8_t> rows(8, 0);
  for (int k = 0; k < 4; ++k) rows.insert(rows.end(), {255, 0, 0, 255});
  for (int k = 0; k < 2; ++k) rows.insert(rows.end(), {0, 0, 255, 128});
  writePng("layer.png", 2, 4, rows);
  writePng("freed.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
  Vesk::IPOGLTexture layer(std::string("layer.png"));
  auto freed = std::make_unique<Vesk::IPOGLTexture>(std::string("freed.png"));
  layer.setParameters(nearest());
  {
    Vesk::TextureLoadBatch batch;
    layer.load();
    freed->load();
  }
  {
    Vesk::TextureLoadBatch::Hold hold;
    // the decode's facts, its pixels left waiting
    EXPECT_TRUE(layer.isTranslucent());
    const Vesk::TextureAlphaRows facts = layer.getAlphaRows();
    EXPECT_TRUE(layer.hasAlphaRowsAtHand());
    EXPECT_EQ(facts.height, 4u);
    EXPECT_EQ(facts.clearFirst, 0u);
    EXPECT_EQ(facts.clearEnd, 1u);
    EXPECT_EQ(facts.opaqueFirst, 1u);
    EXPECT_EQ(facts.opaqueEnd, 3u);
    // drawn with the clear stand-in (black with blending off), and the pump takes nothing
    drawFull(layer);
    EXPECT_TRUE(colorNear(pixel(16, 24), {0, 0, 0}));
    drawFull(*freed);
    Vesk::TextureLoadBatch::takeSome(1 << 20);
    EXPECT_TRUE(layer.isWaitingForPixels());
    EXPECT_TRUE(freed->isWaitingForPixels());
    EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 2u);
    // freed while it waits: never brought in
    freed.reset();
  }
  EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 1u);
  // the next draw brings the pixels in before it samples them
  drawFull(layer);
  EXPECT_FALSE(layer.isWaitingForPixels());
  EXPECT_TRUE(colorNear(pixel(16, 24), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 56), {0, 0, 255}, 1));
  EXPECT_EQ(layer.getAlphaRows().opaqueEnd, 3u);
  EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 0u);
}

// The spare end of a frame takes in the waiting pictures already decoded, in load order, while
// its time lasts, never under a hold, and never one that would be decoded on the spot (the second
// texture of a file whose decode the first took).
TEST_F(IPOGLTextureTest, aFramesSpareEndTakesInOnlyDecodedPicturesWhileItsTimeLasts) {
  writePng("first.png", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
  writePng("twin.png", 2, 2, std::vector<uint8_t>(2 * 2 * 4, 128));
  Vesk::IPOGLTexture first(std::string("first.png"));
  Vesk::IPOGLTexture twin(std::string("twin.png"));
  Vesk::IPOGLTexture otherTwin(std::string("twin.png"));
  {
    Vesk::TextureLoadBatch batch;
    first.load();
    twin.load();
    otherTwin.load();
  }
  // learning their alpha facts waits for both decodes
  EXPECT_FALSE(first.isTranslucent());
  EXPECT_TRUE(twin.isTranslucent());
  const auto later = std::chrono::steady_clock::now() + std::chrono::hours(1);
  {
    Vesk::TextureLoadBatch::Hold hold;
    Vesk::TextureLoadBatch::takeDecoded(later);
  }
  Vesk::TextureLoadBatch::takeDecoded(std::chrono::steady_clock::now());
  EXPECT_EQ(Vesk::TextureLoadBatch::waitingCount(), 3u);
  Vesk::TextureLoadBatch::takeDecoded(later);
  EXPECT_FALSE(first.isWaitingForPixels());
  EXPECT_FALSE(twin.isWaitingForPixels());
  EXPECT_TRUE(otherTwin.isWaitingForPixels());
  // its picture's decode went to its twin: what it holds is not known before its own upload
  EXPECT_FALSE(otherTwin.hasAlphaRowsAtHand());
  EXPECT_TRUE(twin.hasAlphaRowsAtHand());
  // its own upload decodes it when it is needed
  EXPECT_NE(otherTwin.getTextureId(), 0u);
  EXPECT_FALSE(otherTwin.isWaitingForPixels());
  EXPECT_TRUE(otherTwin.hasAlphaRowsAtHand());
}

TEST_F(IPOGLTextureTest, unusableFilesGiveALoggedOneByOnePlaceholder) {
  std::vector<uint8_t> rgba(8 * 8 * 4, 255);
  writePng("whole.png", 8, 8, rgba);
  std::string bytes;
  {
    std::ifstream in(data.file("whole.png"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  data.write("cut.png", bytes.substr(0, bytes.size() / 2));
  data.write("readme.png", "not a picture at all");
  std::string badPvr(60, '\0');
  data.write("broken.pvr", badPvr);
  // a well-formed header that declares no image data
  std::string emptyPvr(52, '\0');
  emptyPvr[4] = 4, emptyPvr[8] = 4, emptyPvr[16] = 25;
  emptyPvr.replace(44, 4, "PVR!");
  data.write("hollow.pvr", emptyPvr);

  for (const char* name : {"absent.png", "cut.png", "readme.png", "broken.pvr", "hollow.pvr", "..@x.png"}) {
    SCOPED_TRACE(name);
    logLines.clear();
    Vesk::IPOGLTexture texture{std::string(name)};
    texture.load();
    EXPECT_TRUE(texture.isLoaded());
    EXPECT_TRUE(texture.isPlaceholder());
    EXPECT_EQ(texture.getWidth(), 1);
    EXPECT_EQ(texture.getHeight(), 1);
    EXPECT_NE(texture.getTextureId(), 0u);
    EXPECT_TRUE(logged(name));

    drawFull(texture);
    EXPECT_TRUE(colorNear(pixel(32, 32), {255, 0, 255}));
  }
}

TEST_F(IPOGLTextureTest, texturesSampleAsTheirSizeAllows) {
  // an image whose sides are not powers of two still loads, without repeat or mipmaps
  writePng("banner.png", 3, 2, std::vector<uint8_t>(3 * 2 * 4, 255));
  Vesk::IPOGLTexture banner{std::string("banner.png")};
  banner.load();
  EXPECT_FALSE(banner.isPlaceholder());
  EXPECT_EQ(banner.getWidth(), 3);
  EXPECT_EQ(banner.getParameters().wrapS, Vesk::TextureParameters::kWrapClampToEdge);
  EXPECT_EQ(banner.getParameters().minFilter, Vesk::TextureParameters::kFilterLinear);
  // loaded in a batch: settled at the load too, and what its user sets then stands when its pixels come
  Vesk::IPOGLTexture waiting{std::string("banner.png")};
  {
    Vesk::TextureLoadBatch batch;
    waiting.load();
  }
  ASSERT_TRUE(waiting.isWaitingForPixels());
  EXPECT_EQ(waiting.getParameters(), banner.getParameters());
  waiting.setParameters(nearest());
  EXPECT_NE(waiting.getTextureId(), 0u);
  EXPECT_EQ(waiting.getParameters(), nearest());

  Vesk::IPOGLTexture odd(300, 200, Vesk::kPixelFormatRgba);
  odd.load();
  EXPECT_EQ(odd.getParameters().wrapS, Vesk::TextureParameters::kWrapClampToEdge);
  EXPECT_EQ(odd.getParameters().wrapT, Vesk::TextureParameters::kWrapClampToEdge);
  EXPECT_EQ(odd.getParameters().minFilter, Vesk::TextureParameters::kFilterLinear);
  EXPECT_EQ(Platform::GL::gl().glGetError(), Platform::GL::kNoError);

  Vesk::IPOGLTexture square(256, 256, Vesk::kPixelFormatRgba);
  square.load();
  EXPECT_EQ(square.getParameters(), Vesk::TextureParameters{});
  EXPECT_TRUE(square.isLoaded());

  Vesk::IPOGLTexture none(0, 0, Vesk::kPixelFormatRgba);
  TestSupport::AssertCatcher catcher;
  try {
    none.load();
    ADD_FAILURE() << "no assertion fired";
  } catch (const TestSupport::AssertionFired& fired) {
    EXPECT_STREQ(fired.what(), "width != 0 && height != 0");
  }
}

TEST_F(IPOGLTextureTest, pixelsFromTheCallerAreUploaded) {
  // RGB rows of 6 bytes, packed: only right with an unpack alignment of 1
  Vesk::IPOGLTexture texture(2, 2, Vesk::kPixelFormatRgb);
  texture.setParameters(nearest());
  const uint8_t rgb[] = {0, 0, 255, 255, 255, 0, 255, 0, 0, 0, 255, 0};
  texture.loadFromPixels(rgb, Vesk::kPixelFormatRgb);
  ASSERT_TRUE(texture.isLoaded());
  drawFull(texture);
  EXPECT_TRUE(colorNear(pixel(16, 16), {0, 0, 255}));
  EXPECT_TRUE(colorNear(pixel(48, 16), {255, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 48), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 48), {0, 255, 0}));
}

TEST_F(IPOGLTextureTest, textureDrawnBeforeItsLoadKeepsItsImageOnceAnotherBindingIntervenes) {
  // a view may paint before its texture is loaded: the unloaded texture is then
  // the applied one of unit 0 with no GL name, and its load must still bind the
  // fresh name before uploading into it
  writePng("quads.png", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  Vesk::IPOGLTexture texture(std::string("textures/quads.png"));
  texture.setParameters(nearest());
  graphic.setAlpha(1.0f);
  graphic.drawQuad(&texture, 0, 0, 8, 8, 0, 0, 1, 1);
  texture.load();
  ASSERT_TRUE(texture.isLoaded());
  graphic.fillRect(0, 0, 8, 8);  // binds no texture on unit 0

  drawFull(texture);
  EXPECT_TRUE(colorNear(pixel(16, 16), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 16), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 48), {0, 0, 255}));
}

TEST_F(IPOGLTextureTest, fileEntryPrefersItsPvrVariantOnlyWhenTheDeviceSupportsIt) {
  writePng("title.png", 2, 2, std::vector<uint8_t>(16, 255));
  // a valid 4 x 4 PVRTC file; this GL has no PVRTC, so its upload is refused
  std::string pvr(52, '\0');
  pvr[4] = 4, pvr[8] = 4, pvr[16] = 25, pvr[20] = 32;
  pvr.replace(44, 4, "PVR!");
  pvr.append(32, '\x55');
  data.write("title.pvr", pvr);
  OneFileRepository files("menu/title.png");

  {
    FakeDevice device(true);
    Vesk::IPOGLTexture texture(0);
    texture.load();
    EXPECT_NE(texture.getLoadedPath().find("title.pvr"), std::string::npos) << texture.getLoadedPath();
    EXPECT_TRUE(logged("Error uploading compressed texture level: 0"));
    EXPECT_TRUE(texture.isPlaceholder());
  }
  {
    FakeDevice device(false);
    Vesk::IPOGLTexture texture(0);
    texture.load();
    EXPECT_NE(texture.getLoadedPath().find("title.png"), std::string::npos) << texture.getLoadedPath();
    EXPECT_FALSE(texture.isPlaceholder());
    EXPECT_EQ(texture.getWidth(), 2);
  }
  // the entry's File was made uncounted by the lookup; the repository keeps what it holds
  files.deleteResource(0);
}

class GameTextures final : public Vesk::TextureRepository {
 public:
  GameTextures() : TextureRepository(2) {}
  /// Entry 0 shows file 1, entry 1 file 0.
  int getFileId(int index) override { return 1 - index; }
};

class GameFiles final : public Vesk::FileRepository {
 public:
  GameFiles() : FileRepository(2) {}
  const char* getFileName(int index) override { return index == 0 ? "menu/red.png" : "menu/green.png"; }
};

// The whole path: a texture asked for by path through the repositories, made by
// the renderer, loaded from its file, dropped and rebuilt with the GL context.
TEST_F(IPOGLTextureTest, repositoryTexturesFollowTheContextThroughReleaseAllAndReloadAll) {
  writePng("red.png", 2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255});
  writePng("green.png", 2, 2, {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
  FakeDevice device(false);
  GameFiles files;
  GameTextures textures;

  Vesk::Texture* green = Vesk::getTextureByPath("elsewhere/green.png");
  ASSERT_NE(green, nullptr);
  EXPECT_NE(dynamic_cast<Vesk::IPOGLTexture*>(green), nullptr);
  EXPECT_EQ(green->getResourceName(), "menu/green.png");
  ASSERT_NE(green->getTextureId(), 0u);
  drawFull(*green);
  EXPECT_TRUE(colorNear(pixel(32, 32), {0, 255, 0}));

  // the red entry is only used: the context walk must not load it
  Vesk::Texture* red = Vesk::useTexture(1);
  ASSERT_NE(red, nullptr);
  textures.releaseAll();
  EXPECT_EQ(green->getTextureId(), 0u);
  textures.reloadAll();
  EXPECT_NE(green->getTextureId(), 0u);
  EXPECT_EQ(red->getTextureId(), 0u);
  drawFull(*green);
  EXPECT_TRUE(colorNear(pixel(32, 32), {0, 255, 0}));

  textures.unuseRes(red);
  Vesk::Resource::releaseUnuse(green);
  EXPECT_EQ(textures.getEntry(0).resource, nullptr);
  // only the loaded texture asked its file entry for a name
  EXPECT_EQ(files.getEntry(0).resource, nullptr);
  files.deleteResource(1);
}

}  // namespace
