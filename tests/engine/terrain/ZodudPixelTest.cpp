// The demo terrain scenes, cooked at build time into the data folder, loaded
// through the world manager and drawn through the graphics adapter and the
// real renderer on an offscreen context: grass edges, cliff sides and rock
// fills show, every build method draws its piece, and the frames match the
// stored pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudFluid.h"
#include "engine/terrain/ZodudMesh.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"
#include "platform/window/Window.h"
#include "support/DataErrorCheck.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace GL = Platform::GL;

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 160;

/// One offscreen window of the picture's size for this test program.
Platform::Window* terrainWindow() {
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

/// The window bound, the renderer current, the build's data folder and a
/// temporary user folder; a scene loads into a fresh engine drawn through the
/// adapter with an orthographic view of the given world rectangle.
class ZodudPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Window* window = terrainWindow();
    if (window == nullptr) GTEST_SKIP() << "no GL context";
    window->bindFramebufferAndViewport(0, 0, kWidth, kHeight);
    Vesk::OGLGraphic::initRenderState(kWidth, kHeight);
    Vesk::Graphic::setCurrentGraphic(&m_graphic);
    m_graphic.setViewport(0, 0, kWidth, kHeight);
    m_graphic.setClearOnBeginFrame(false);
    m_user = std::make_unique<TestSupport::TempDir>();
    m_paths.emplace(TAVRIN_CONTENT_DIR, m_user->path());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(kWidth, kHeight);
    m_adapter->setTransform(0, ORV::Matrix44::identity());
    m_engine = std::make_unique<ORV::EngineRuntime>();
  }

  void TearDown() override {
    if (m_engine == nullptr) return;
    m_engine.reset();
    m_adapter.reset();
    m_files.reset();
    Vesk::Graphic::setCurrentGraphic(nullptr);
  }

  /// Loads the cooked scene at `path` into the active world, viewed over
  /// x left..right and y bottom..top; null when it did not load.
  ORV::Scene* loadScene(const char* path, float left, float right, float bottom, float top) {
    ORV::Matrix44 ortho;
    ORV::buildOrthoMatrix(ortho, left, right, bottom, top, -10.0f, 10.0f);
    m_adapter->setTransform(1, ortho);
    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString(path);
    request.noGrid = 1;
    const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
    m_engine->worlds().setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    return world != nullptr ? world->getFirstScene() : nullptr;
  }

  /// The only terrain piece of a loaded scene, its textures loaded and built; null when
  /// the scene did not load or has another number of pieces.
  ORV::Zodud* builtOnlyPiece(ORV::Scene* scene) {
    if (scene == nullptr || scene->getZoduds().size() != 1u) return nullptr;
    ORV::Zodud* piece = scene->getZoduds()[0];
    m_engine->resources().addPhysicalUser(piece->getResourceGroup());
    piece->update(1.0f / 60.0f);
    return piece;
  }

  /// Draws every terrain piece of `scene` over the sky colour and reads the frame back.
  Platform::RgbaImage drawPieces(ORV::Scene& scene) {
    m_graphic.clearScreen(Vesk::ColorRGBA{0.43f, 0.78f, 1.0f, 1.0f}, true, false, false);
    for (ORV::Zodud* piece : scene.getZoduds()) piece->draw();
    m_adapter->drawPrimitiveList();
    return TestSupport::readFrame(m_graphic, kWidth, kHeight);
  }

  /// The pixels of the frame (whose top left corner shows the world point (left, top), at
  /// `scale` pixels a unit) inside the ground's outline and a fifth of a unit or more under
  /// its line that show the sky colour (110, 199, 255): a missing fill, or a fill that cuts
  /// a corner the grass rounds.
  struct SkyUnderGround {
    int count = 0;
    ORV::Vector2 first;
  };
  static SkyUnderGround skyUnderGround(ORV::Zodud& ground, const Platform::RgbaImage& frame, float left,
                                       float top, float scale) {
    // the ground's own outline, as the scene gives it
    std::vector<ORV::Vector2> outline;
    for (const ORV::PolyLineEdge& point : ground.pointList().m_edges) outline.push_back(point.m_pos);
    auto inside = [&](ORV::Vector2 p) {
      bool in = false;
      for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const ORV::Vector2 a = outline[i];
        const ORV::Vector2 b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
      }
      return in;
    };
    auto depth = [&](ORV::Vector2 p) {
      float nearest = 1e9f;
      for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const ORV::Vector2 a = outline[i];
        const ORV::Vector2 ab = outline[i + 1] - a;
        const float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
        nearest = std::min(nearest, (a + ab * t - p).length());
      }
      return nearest;
    };
    SkyUnderGround sky;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const ORV::Vector2 world{left + (x + 0.5f) / scale, top - (y + 0.5f) / scale};
        if (!inside(world) || depth(world) < 0.2f) continue;
        const std::uint8_t* rgba = &frame.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
        if (std::abs(rgba[0] - 110) < 24 && std::abs(rgba[1] - 199) < 24 && std::abs(rgba[2] - 255) < 24) {
          if (sky.count++ == 0) sky.first = world;
        }
      }
    }
    return sky;
  }

  Vesk::OGLGraphic m_graphic;
  std::unique_ptr<TestSupport::TempDir> m_user;
  std::optional<TestSupport::ScopedPaths> m_paths;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  // The adapter outlives the runtime: the textures give their platform textures back through it.
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
};

TEST_F(ZodudPixelTest, theDemoTerrainShowsItsEdgesAndFillsAndMatchesItsPicture) {
  // world x -17..15 and y -10..10 over the 256 x 160 surface
  ORV::Scene* scene = loadScene("scenes/terrain.isc", -17.0f, 15.0f, -10.0f, 10.0f);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getZoduds().size(), 4u);
  for (ORV::Zodud* piece : scene->getZoduds()) {
    SCOPED_TRACE(piece->getName().cStr());
    ASSERT_NE(piece->getConfig(), nullptr);
    // the textures the configuration names load with the piece's resources
    m_engine->resources().addPhysicalUser(piece->getResourceGroup());
    piece->update(1.0f / 60.0f);
    EXPECT_NE(piece->staticMesh(), nullptr);
  }
  // a piece naming a missing configuration stands on the default one
  auto* unnamed = static_cast<ORV::Zodud*>(scene->findPickableByName("unnamed"));
  ASSERT_NE(unnamed, nullptr);
  EXPECT_STREQ(unnamed->getConfig()->getPath().name(), "defaultzodudconfig.fcg");
  // the open hill and the two closed pieces have a fill; the default configuration has none
  auto* hill = static_cast<ORV::Zodud*>(scene->findPickableByName("hill"));
  EXPECT_TRUE(hill->hasFill());
  EXPECT_FALSE(unnamed->hasFill());
  const Platform::RgbaImage frame = drawPieces(*scene);

  // grass (green), rock and cliff (grey or brown) all show, and the sky stays above
  int green = 0;
  int stone = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    const int r = frame.pixels[i];
    const int g = frame.pixels[i + 1];
    const int b = frame.pixels[i + 2];
    if (g > r + 40 && g > b + 40) ++green;
    if (std::abs(r - g) < 25 && std::abs(g - b) < 30 && r < 190 && r > 60) ++stone;
  }
  EXPECT_GT(green, 600);
  EXPECT_GT(stone, 2000);

  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/terrain/reference/terrain_demo.png"));
}

TEST_F(ZodudPixelTest, everyBuildMethodDrawsItsPieceOfTheMethodsScene) {
  // world x -20..20 and y -12.5..12.5 over the 256 x 160 surface
  ORV::Scene* scene = loadScene("scenes/terrain_methods.isc", -20.0f, 20.0f, -12.5f, 12.5f);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getZoduds().size(), 10u);
  bool seen[10] = {};
  for (ORV::Zodud* piece : scene->getZoduds()) {
    SCOPED_TRACE(piece->getName().cStr());
    ASSERT_NE(piece->getConfig(), nullptr);
    m_engine->resources().addPhysicalUser(piece->getResourceGroup());
    piece->update(1.0f / 60.0f);
    const ORV::ZodudBuildMethod method = piece->getConfig()->buildMethod();
    seen[std::size_t(method)] = true;
    if (method == ORV::ZodudBuildMethod::Overlay) {
      EXPECT_NE(piece->overlayMesh(), nullptr);
      continue;
    }
    EXPECT_TRUE(piece->staticMesh() != nullptr || piece->animatedMesh() != nullptr);
    if (ORV::isFluidMethod(method)) {
      ASSERT_NE(piece->fluid(), nullptr);
      EXPECT_FALSE(piece->fluid()->edges.empty());
    }
    // every piece but the picture stands characters on its collision
    const bool collides = piece->collisionData() != nullptr && !piece->collisionData()->polylines.empty();
    EXPECT_EQ(collides, method != ORV::ZodudBuildMethod::Picture);
  }
  for (bool s : seen) EXPECT_TRUE(s);

  const Platform::RgbaImage frame = drawPieces(*scene);

  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/terrain/reference/terrain_methods.png"));
}

// The ground of world 1 around two plateaus: a ramp into a leaning wall, a
// step down, a ramp into a wall that overhangs its base, a step down. Where
// the ground turns up (the foot of a ramp or of a step) the grass rounds the
// corner, and the earth fill must round it too. The loop starts at the first
// plateau's edge, a corner the grass turns last.
TEST_F(ZodudPixelTest, worldOneGroundShowsNoSkyUnderItsWallsAndSteps) {
  // world x -8..8 and y -4..6 over the 256 x 160 surface: 16 pixels a unit
  ORV::Scene* scene = loadScene("scenes/terrain_w1.isc", -8.0f, 8.0f, -4.0f, 6.0f);
  ORV::Zodud* ground = builtOnlyPiece(scene);
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->hasFill());
  const Platform::RgbaImage frame = drawPieces(*scene);

  const SkyUnderGround sky = skyUnderGround(*ground, frame, -8.0f, 6.0f, 16.0f);
  EXPECT_EQ(sky.count, 0) << "the first at (" << sky.first.x << ", " << sky.first.y << ")";

  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/terrain/reference/terrain_w1.png"));
}

// A ground of two plateaus on one base line, their corners rounded, as level 1-5 has:
// many corners of its fill's outline lie on the line under the bumps, and earth must
// show under all of its grass, on the plateaus and between them.
TEST_F(ZodudPixelTest, aGroundOfTwoPlateausOnOneBaseLineShowsEarthUnderAllItsGrass) {
  // world x 26..58 and y -6..14 over the 256 x 160 surface: 8 pixels a unit
  ORV::Scene* scene = loadScene("scenes/terrain_w1_plateaus.isc", 26.0f, 58.0f, -6.0f, 14.0f);
  ORV::Zodud* ground = builtOnlyPiece(scene);
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->hasFill());
  const Platform::RgbaImage frame = drawPieces(*scene);
  const SkyUnderGround sky = skyUnderGround(*ground, frame, 26.0f, 14.0f, 8.0f);
  EXPECT_EQ(sky.count, 0) << "the first at (" << sky.first.x << ", " << sky.first.y << ")";
}

// A narrow valley: a wall down to a floor too short for the grass to run along it, then a
// ramp that turns sharply into a wall overhanging its foot. The floor's two corners draw
// as one, and the grass over them keeps its blades as wide as along the wall and the ramp;
// squeezed into the ramp, they made a dark streak of outline along it.
TEST_F(ZodudPixelTest, aRampIntoAnOverhangKeepsItsGrassBladesWide) {
  // world x -5.4..7.4 and y -2..6 over the 256 x 160 surface: 20 pixels a unit
  ORV::Scene* scene = loadScene("scenes/terrain_w1_overhang.isc", -5.4f, 7.4f, -2.0f, 6.0f);
  ORV::Zodud* ground = builtOnlyPiece(scene);
  ASSERT_NE(ground, nullptr);
  const Platform::RgbaImage frame = drawPieces(*scene);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/terrain/reference/terrain_w1_overhang.png"));
}

}  // namespace
