// Terrain mesh emission at the limit of 16-bit indices: a static, animated or overlay vertex list
// that 16-bit indices cannot address builds no mesh and says so once, naming the piece.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RecordingAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudMeshEmission.h"
#include "support/LogCapture.h"

namespace {

// Runs the static, animated and overlay emitters on one shared piece, first with the largest
// vertex count 16-bit indices can address and then with one more, and checks the meshes left on
// the piece and the lines logged.
TEST(ZodudMeshTest, aMeshBeyondSixteenBitIndicesIsRefusedWithOneLineNamingThePiece) {
  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  config.m_textures.resize(1);
  ORV::Zodud zodud;
  zodud.setName("long ridge");
  zodud.useConfig(&config);
  const std::vector<ORV::ZodudIndexList> lists(1, ORV::ZodudIndexList{0, 1, 2});
  struct Case {
    const char* name;
    std::size_t vertices;
    bool built;
  };
  // A 16-bit index runs from 0 to 65535, so 65536 vertices all have an index, while the last of
  // 65537 would need index 65536.
  const Case cases[] = {{"every index reachable", 65536, true}, {"one vertex too many", 65537, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::ZodudBuilder builder(zodud);
    builder.start();
    TestSupport::LogCapture log;
    ORV::buildZodudStaticMesh(builder, std::vector<ORV::ZodudVertex>(c.vertices), lists);
    ORV::buildZodudAnimatedMesh(builder, std::vector<ORV::ZodudAnimVertex>(c.vertices), lists);
    std::vector<ORV::ZodudOverlayVertex> overlay(c.vertices);
    std::vector<std::uint16_t> indices{0, 1, 2};
    ORV::buildZodudOverlayMesh(builder, overlay, indices);
    EXPECT_EQ(zodud.staticMesh() != nullptr, c.built);
    EXPECT_EQ(zodud.animatedMesh() != nullptr, c.built);
    EXPECT_EQ(zodud.overlayMesh() != nullptr, c.built);
    // One line from each of the three emitters makes 3; a repeated or missing message changes the
    // count.
    EXPECT_EQ(log.count("terrain piece \"long ridge\""), c.built ? 0 : 3) << log.all();
    EXPECT_EQ(log.count("65537 vertices"), c.built ? 0 : 3);
    // Both cases share the piece, so its meshes are dropped here to keep the null checks of the
    // next case from seeing them.
    zodud.setStaticMesh(nullptr);
    zodud.setAnimatedMesh(nullptr);
    zodud.setOverlayMesh(nullptr);
  }
}

}  // namespace
