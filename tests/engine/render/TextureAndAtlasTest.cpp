// Texture resources (load through the adapter, placeholder for a file that
// cannot be used) and UV atlases (path rule, cooked file layout, reading,
// sharing, damaged files).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingAdapter.h"
#include "engine/core/NameId.h"
#include "engine/core/SerializeContainers.h"
#include "engine/render/UVAtlas.h"
#include "engine/render/UVAtlasManager.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

// Writes cooked atlas files into a temporary data folder, then asks the atlas manager, or a
// texture loaded through the recording adapter, for the atlas of an image and compares cells,
// names, counts and log lines. atlasBytes builds the file bytes by hand, so the engine's writer
// and reader are each checked against a layout that neither of them produced. An atlas that was
// read stays with the manager, so a test must write its file before the first successful request
// for that image. A refused file is not kept, which lets one test try several bad contents under
// the same path.
std::string narrow(const ORV::WideString& text) {
  auto bytes = text.toNewCString();
  return bytes ? std::string(bytes.get()) : std::string();
}

/// Big-endian bytes of an atlas file: reserved word, count, then index and four floats each.
std::string atlasBytes(const std::vector<std::pair<std::int32_t, ORV::UVRect>>& cells, std::uint32_t count) {
  std::string out;
  auto put = [&out](std::uint32_t word) {
    // Highest byte first whatever the host's byte order: a count of 2 becomes 00 00 00 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((word >> shift) & 0xFF));
  };
  // Copies the bit pattern instead of converting the value, so 0.5f goes out as 3F 00 00 00.
  auto putFloat = [&put](float f) {
    std::uint32_t word;
    std::memcpy(&word, &f, 4);
    put(word);
  };
  put(0);
  // The count is the caller's and is not taken from cells.size(), so a test can claim more cells
  // than the bytes hold.
  put(count);
  for (const auto& [index, rect] : cells) {
    put(static_cast<std::uint32_t>(index));
    putFloat(rect.left);
    putFloat(rect.top);
    putFloat(rect.right);
    putFloat(rect.bottom);
  }
  return out;
}

// Member order matters: m_paths is built from m_dir's path, so m_dir must come first, and it is
// destroyed after everything that uses the folder.
class TextureAndAtlasTest : public ::testing::Test {
 protected:
  /// The data folder is flat: a file is found by its name whatever directory the path names.
  void writeData(const std::string& path, const std::string& bytes) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "textures/rock_atl.atl.ckd" is written as "data/rock_atl.atl.ckd".
    m_dir.write("data/" + path.substr(path.find_last_of('/') + 1), bytes);
  }
  int logLinesWith(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line that names the text twice adds one.
    for (const std::string& line : m_log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_fileMgr;
  TestSupport::LogCapture m_log;
  RenderTest::RecordingAdapter m_adapter;
  ORV::UVAtlasManager m_atlases;
};

}  // namespace

// The name is cut at its first dot, not its last, so "b.c.tga" gives "b_atl.atl"; a leading slash
// is dropped.
TEST_F(TextureAndAtlasTest, atlasPathIsTheImagesBaseNameBesideIt) {
  const struct {
    const char* image;
    const char* atlas;
  } cases[] = {{"textures/rock.tga", "textures/rock_atl.atl"},
               {"rock.tga", "rock_atl.atl"},
               {"a/b.c.tga", "a/b_atl.atl"},
               {"/world/sky/cloud.png", "world/sky/cloud_atl.atl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(narrow(ORV::atlasPathOf(ORV::WideString::fromCString(c.image))), c.atlas);
  }
}

TEST_F(TextureAndAtlasTest, atlasWritesItsCellsInTheFileLayoutAndReadsThemBack) {
  ORV::UVAtlas atlas;
  // Set in the order 7, -1 but expected in the file as -1, 7: cells go out by signed index,
  // whatever order they were added in.
  atlas.setCell(7, {0.5f, 0.0f, 1.0f, 0.5f});
  atlas.setCell(-1, {0.25f, 0.5f, 0.75f, 1.0f});
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(atlas, 0);
  const std::string expected =
      atlasBytes({{-1, {0.25f, 0.5f, 0.75f, 1.0f}}, {7, {0.5f, 0.0f, 1.0f, 0.5f}}}, 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

  // The file on disk carries a further ".ckd", while getAtlas is given the path of the image and
  // derives the rest.
  writeData("textures/rock_atl.atl.ckd", expected);
  const ORV::UVAtlas* read = m_atlases.getAtlas(ORV::WideString::fromCString("textures/rock.tga"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(narrow(read->getName()), "rock_atl");
  EXPECT_EQ(read->getCellCount(), 2u);
  ORV::Vector2 corners[4];
  // Corners run left-top, left-bottom, right-bottom, right-top; code that pairs them with vertices
  // depends on this order.
  read->getUVCorners(-1, corners);
  EXPECT_EQ(corners[0], ORV::Vector2(0.25f, 0.5f));
  EXPECT_EQ(corners[1], ORV::Vector2(0.25f, 1.0f));
  EXPECT_EQ(corners[2], ORV::Vector2(0.75f, 1.0f));
  EXPECT_EQ(corners[3], ORV::Vector2(0.75f, 0.5f));
  // A cell the atlas does not hold is the whole image.
  EXPECT_EQ(read->getUV(3).right, 1.0f);
  EXPECT_EQ(read->getUV(3).left, 0.0f);
}

TEST_F(TextureAndAtlasTest, repeatedCellsKeepTheLastAndAPathIsReadOnce) {
  // Two entries share index 1, so a file count of 2 ends as one cell, holding the second
  // rectangle.
  writeData("rock_atl.atl.ckd", atlasBytes({{1, {0, 0, 0.5f, 0.5f}}, {1, {0.5f, 0.5f, 1, 1}}}, 2));
  const ORV::WideString path = ORV::WideString::fromCString("rock.tga");
  const ORV::UVAtlas* first = m_atlases.getAtlas(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getCellCount(), 1u);
  EXPECT_EQ(first->getUV(1).left, 0.5f);
  // A second read of the same image keeps the first copy.
  writeData("rock_atl.atl.ckd", atlasBytes({{2, {0, 0, 1, 1}}}, 1));
  EXPECT_EQ(m_atlases.getAtlas(path), first);
  EXPECT_EQ(first->getCellCount(), 1u);
  EXPECT_EQ(m_atlases.getAtlasCount(), 1u);
}

TEST_F(TextureAndAtlasTest, missingEmptyOrDamagedAtlasesGiveNone) {
  const ORV::WideString path = ORV::WideString::fromCString("textures/bad.tga");
  EXPECT_EQ(m_atlases.getAtlas(path), nullptr);
  writeData("textures/bad_atl.atl.ckd", "");
  EXPECT_EQ(m_atlases.getAtlas(path), nullptr);
  // A count the bytes cannot hold, and a cell cut short.
  const std::string full = atlasBytes({{1, {0, 0, 1, 1}}, {2, {0, 0, 1, 1}}}, 2);
  // The first file claims a million cells in 28 bytes (8 of header, 20 for one cell). The second
  // has 45 of its 48 bytes, so cell 1 is whole and cell 2 stops 3 bytes short.
  for (const std::string& bytes :
       {atlasBytes({{1, {0, 0, 1, 1}}}, 1000000), full.substr(0, full.size() - 3)}) {
    writeData("textures/bad_atl.atl.ckd", bytes);
    EXPECT_EQ(m_atlases.getAtlas(path), nullptr);
  }
  // Four requests were refused but two lines name the atlas, so a null answer does not by itself
  // mean that something was logged.
  EXPECT_EQ(logLinesWith("textures/bad_atl.atl"), 2);
  EXPECT_EQ(m_atlases.getAtlasCount(), 0u);

  // the reader's record: the file, the byte where the cell ran out, and nothing kept
  ORV::UVAtlas kept;
  // A cell put in beforehand shows whether a failed read touches its target: cell 1 is complete in
  // the cut bytes, and adding it would raise the count to 2.
  kept.setCell(5, {0, 0, 1, 1});
  const std::string cut = full.substr(0, full.size() - 3);
  const Platform::DataError error = ORV::UVAtlasManager::readAtlas(
      reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size(), "bad_atl.atl.ckd", kept);
  EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
  EXPECT_EQ(error.file, "bad_atl.atl.ckd");
  EXPECT_NE(error.offset, Platform::DataError::kNoOffset);
  EXPECT_LE(error.offset, cut.size());
  EXPECT_EQ(kept.getCellCount(), 1u);
}

TEST_F(TextureAndAtlasTest, texturesLoadThroughTheAdapterAndShareTheirAtlas) {
  writeData("textures/rock_atl.atl.ckd", atlasBytes({{0, {0, 0, 1, 1}}}, 1));
  RenderTest::TextureScope textures;
  // load adds the physical user that triggers the adapter's loadTexture, which sets the 64 x 32
  // size checked below; make would leave the texture unloaded.
  ORV::Texture* rock = textures.load("textures/rock.tga");
  EXPECT_EQ(m_adapter.calls.back(), "loadTexture textures/rock.tga");
  EXPECT_TRUE(rock->isDrawable());
  EXPECT_EQ(rock->getWidth(), 64u);
  EXPECT_FLOAT_EQ(rock->getAspectRatio(), 2.0f);
  ASSERT_NE(rock->getAtlas(), nullptr);
  EXPECT_EQ(narrow(rock->getDebugText()), "64x32 textures/rock.tga");
  EXPECT_EQ(rock->getClassId().value(), 0xe54bf2cbu);
  EXPECT_EQ(rock->getType(), 0u);
  ORV::Texture* plain = textures.load("textures/plain.tga");
  EXPECT_EQ(plain->getAtlas(), nullptr);
}

TEST_F(TextureAndAtlasTest, aTextureThatCannotLoadIsReportedOnceAndStandsAsOnePixel) {
  RenderTest::TextureScope textures;
  // "missing" in the path makes the recording adapter return without setting a platform texture.
  ORV::Texture* missing = textures.load("textures/missing.tga");
  // The loaded word is 1 even though there is no picture, so code about to draw has to ask
  // isDrawable instead.
  EXPECT_EQ(missing->getLoadedWord(), 1u);
  EXPECT_EQ(missing->getWidth(), 1u);
  EXPECT_EQ(missing->getHeight(), 1u);
  EXPECT_EQ(logLinesWith("textures/missing.tga"), 1);
  // Nothing to bind: a sprite or mesh element with it is skipped, not drawn with a null texture.
  EXPECT_FALSE(missing->isDrawable());
}
