// UV atlases through the content tool: a description cooked to the file the
// engine reads beside its image, dumped back to the same description, and bad
// descriptions refused with their path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookAtlas.h"
#include "cook/CookRegistry.h"
#include "engine/render/UVAtlasManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using TavrinCook::Json;

namespace {

// Cell 3 is listed before cell 0 and the indices between are left out, so the test sees both the
// sorting and the lookup by index instead of by position.
const char* kAtlas = R"({
  "NAME": "UVAtlas",
  "cells": [
    {"index": 3, "left": 0.5, "top": 0, "right": 1, "bottom": 0.5},
    {"index": 0, "left": 0, "top": 0, "right": 0.5, "bottom": 0.5}
  ]
})";

class CookAtlasTest : public ::testing::Test {
 protected:
  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data", m_dir.path() / "user"};
  Vesk::IPFileMgr m_files;
  ORV::EngineRuntime m_engine;
  // Made last because forRunningEngine needs the engine above to exist already; it is also
  // destroyed before it.
  std::unique_ptr<TavrinCook::CookRegistry> m_registry = TavrinCook::CookRegistry::forRunningEngine();
};

}  // namespace

TEST_F(CookAtlasTest, aCookedAtlasIsReadBesideItsImageAndDumpsBack) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, Json::parse(kAtlas), bytes, error)) << error;
  // reserved word, count, then the cells in ascending index order
  ASSERT_EQ(bytes.size(), 8u + 2 * 20u);
  // Words are four bytes with the lowest byte last, so the count in bytes 4 to 7 shows in byte 7.
  // The first cell starts at 8 and its index ends at 11; a cell is an index and four floats, 20
  // bytes, which puts the second index's last byte at 31.
  EXPECT_EQ(bytes[7], 2u);
  EXPECT_EQ(bytes[11], 0u);
  EXPECT_EQ(bytes[31], 3u);
  m_dir.write("data/rock_atl.atl.ckd", std::string(bytes.begin(), bytes.end()));

  // The atlas is asked for by its image: textures/rock.tga has to lead to rock_atl.atl.ckd.
  const ORV::UVAtlas* atlas = m_engine.atlases().getAtlas(ORV::WideString::fromCString("textures/rock.tga"));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getCellCount(), 2u);
  EXPECT_EQ(atlas->getUV(3).left, 0.5f);
  EXPECT_EQ(atlas->getUV(0).bottom, 0.5f);

  const TavrinCook::CookRegistry::Format* format = m_registry->findFormatByFileName("rock_atl.atl.ckd");
  ASSERT_NE(format, nullptr);
  Json dumped;
  ASSERT_TRUE(TavrinCook::dumpCooked(*m_registry, *format, bytes, dumped, error)) << error;
  std::vector<std::uint8_t> again;
  // No format is passed here, so the dump must name its own class in NAME to be cooked again.
  ASSERT_TRUE(TavrinCook::cookDescription(*m_registry, dumped, again, error)) << error;
  EXPECT_EQ(again, bytes);
}

TEST_F(CookAtlasTest, badDescriptionsAreRefusedWithTheirPath) {
  const struct {
    const char* name;
    const char* text;
    const char* where;
  } cases[] = {
      {"unknown field", R"({"NAME": "UVAtlas", "cells": [{"index": 1, "width": 2}]})", "width"},
      {"wrong type", R"({"NAME": "UVAtlas", "cells": [{"index": "one"}]})", "index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(TavrinCook::cookDescription(*m_registry, Json::parse(c.text), bytes, error));
    // The message has to mention the faulty field, so a refusal for some other reason does not
    // pass.
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}
