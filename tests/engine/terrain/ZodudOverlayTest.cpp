// The scattered overlay of method 9: cells of the edge texture's atlas laid
// along the edges, deterministic for a given piece, with their flag bytes and
// the wave block of the overlay mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/RecordingAdapter.h"
#include "engine/render/UVAtlas.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudMesh.h"
#include "engine/terrain/build/ZodudBuilder.h"
#include "engine/terrain/build/ZodudEdgePass.h"
#include "engine/terrain/methods/ZodudBuildMethods.h"

using ORV::Vector2;

namespace {

class ZodudOverlayTest : public ::testing::Test {
 protected:
  ZodudOverlayTest() {
    config.m_textures.resize(1);
    config.m_textures[0].m_texturePath = ORV::WideString::fromCString("stones.png");
    config.m_textures[0].m_color = 0x80FFFFFFu;
    config.m_textures[0].m_alpha2 = 0xFF;
    config.m_height = 2.0f;
    config.m_width = 4.0f;
    config.m_buildMethod = 9;
    config.m_overlayScale = 4.0f;
    config.m_vertexAnim.m_waveSpeed = 1.0f;
    config.m_vertexAnim.m_oscillatorStep = {0.5f, 0.25f};
    config.m_vertexAnim.m_oscillatorStep3 = 0.75f;
    atlas.setCell(0, {0.0f, 0.0f, 0.5f, 0.5f});
    atlas.setCell(1, {0.5f, 0.0f, 1.0f, 0.5f});
    atlas.setCell(2, {0.0f, 0.5f, 0.25f, 1.0f});
  }

  ORV::Zodud& piece(std::vector<Vector2> points) {
    auto zodud = std::make_unique<ORV::Zodud>();
    for (Vector2 p : points) zodud->pointList().insertPoint(p);
    zodud->useConfig(&config);
    pieces.push_back(std::move(zodud));
    return *pieces.back();
  }

  /// The overlay of a piece through atlas, as the method 9 pass lays it.
  std::vector<ORV::ZodudOverlayVertex> scatter(ORV::Zodud& zodud, const ORV::UVAtlas& cells) {
    ORV::ZodudBuilder builder(zodud);
    builder.start();
    ORV::ZodudEdgeList edges;
    ORV::makeZodudEdgeList(builder, edges);
    ORV::solveZodudCorners(builder, edges, true);
    std::vector<ORV::ZodudOverlayVertex> vertices;
    std::vector<std::uint16_t> indices;
    ORV::scatterOverlayCells(builder, edges, cells, vertices, indices);
    EXPECT_EQ(indices.size(), vertices.size() / 4 * 6);
    return vertices;
  }

  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  ORV::UVAtlas atlas;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;
};

TEST_F(ZodudOverlayTest, cellsAreLaidHalfACellApartAndRebuildIdentically) {
  ORV::Zodud& zodud = piece({{3, 0}, {23, 0}, {43, 5}});
  const std::vector<ORV::ZodudOverlayVertex> first = scatter(zodud, atlas);
  ASSERT_GE(first.size(), 40u);  // ten cells or more
  const std::vector<ORV::ZodudOverlayVertex> again = scatter(zodud, atlas);
  ASSERT_EQ(again.size(), first.size());
  EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(ORV::ZodudOverlayVertex)), 0);
  // density 1: the first cell starts at the first edge's start bottom, along x
  EXPECT_FLOAT_EQ(first[0].x, 3.0f);
  // top vertices carry the flag byte 1, 2, ..., 8, 1, 2 over the cells
  for (std::size_t cell = 0; cell < 10; ++cell) {
    EXPECT_EQ(first[4 * cell + 1].flag, cell % 8 + 1);
    EXPECT_EQ(first[4 * cell].flag, 0u);
  }
  // bottom vertices take the entry's colour, top vertices its top colour
  EXPECT_EQ(first[0].color, 0x80FFFFFFu);
  EXPECT_EQ(first[1].color, 0xFFFFFFFFu);
}

TEST_F(ZodudOverlayTest, aPieceFarFromTheOriginStillGetsItsCells) {
  // an edge's seed (its start's distance from the axis times its length) beyond 32 bits
  ORV::Zodud& far = piece({{1e9f, 0}, {1e9f + 128.0f, 0}});
  const std::vector<ORV::ZodudOverlayVertex> vertices = scatter(far, atlas);
  EXPECT_GE(vertices.size(), 40u);
  EXPECT_EQ(scatter(far, atlas).size(), vertices.size());
}

TEST_F(ZodudOverlayTest, anAtlasOfOneCellUsesItEverywhere) {
  ORV::UVAtlas single;
  single.setCell(0, {0.25f, 0.25f, 0.75f, 0.5f});
  ORV::Zodud& zodud = piece({{0, 0}, {30, 0}});
  const std::vector<ORV::ZodudOverlayVertex> vertices = scatter(zodud, single);
  ASSERT_FALSE(vertices.empty());
  for (const ORV::ZodudOverlayVertex& v : vertices) {
    // the cell's v range; u is shifted by whole cell widths
    EXPECT_TRUE(v.v == 0.25f || v.v == 0.5f);
    const float cells = (v.u - 0.25f) / 0.5f;
    EXPECT_NEAR(cells, std::round(cells), 1e-3f);
  }
}

TEST_F(ZodudOverlayTest, noVertexAnimationMeansNoOverlay) {
  config.m_vertexAnim.m_waveSpeed = 0.0f;
  ORV::Zodud& zodud = piece({{0, 0}, {30, 0}});
  ORV::buildFrieze(zodud);
  EXPECT_EQ(zodud.overlayMesh(), nullptr);
  EXPECT_FALSE(zodud.collisionData() != nullptr && !zodud.collisionData()->polylines.empty());
  // the generator itself
  EXPECT_EQ(ORV::overlayRandomStep(0u), 1013904223u);
  EXPECT_FLOAT_EQ(ORV::overlayRandomUnit(0x80000000u), 0.5f);
}

TEST_F(ZodudOverlayTest, theWaveBlockFollowsTheOscillatorSteps) {
  ORV::Zodud& zodud = piece({{0, 0}, {30, 0}});
  zodud.setOverlayMesh(std::make_unique<ORV::ZodudOverlayMesh>());
  // a new build starts its waves at phase 0
  ORV::ZodudBuilder builder(zodud);
  ORV::buildOverlayWaves(builder, config.m_vertexAnim);
  const ORV::ZodudOverlayMesh& overlay = *zodud.overlayMesh();
  EXPECT_FLOAT_EQ(overlay.waveBase.x, 1.0f);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(overlay.basePoints[k].x, std::cos(0.5f * k), 1e-5f);
    EXPECT_NEAR(overlay.basePoints[k].y, std::sin(0.25f * k), 1e-5f);
    EXPECT_NEAR(overlay.offsets[k].y, std::sin(0.75f * k), 1e-5f);
  }
  zodud.setOverlayMesh(nullptr);
}

}  // namespace
