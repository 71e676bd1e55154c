#pragma once
// Fixture for pictures of the characters the character tool made: the build's data
// folder, a temporary user folder, the file manager, the engine's graphics adapter over
// an offscreen window of kCellSize x kCellSize and one engine runtime, with the scene of
// every character ("scenes/characters.isc") loaded and its resources ready.
//
// The including test program defines TAVRIN_CONTENT_DIR (the data folder of the build).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimManager.h"
#include "engine/core/ObjectHandle.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/OGLGraphic.h"
#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace CharacterTest {

/// The side of one picture of a character, in pixels.
inline constexpr int kCellSize = 160;
/// Where the camera looks from, relative to a character's position (x, y) and how far
/// from him (z): far enough for the whole figure and what his moves reach.
struct CameraPlace {
  float x = 0.0f;
  float y = 0.0f;
  float z = 3.0f;
};

/// The offscreen window of the test program, opened on first use; null without a GL context.
inline Platform::Window* characterWindow() {
  static Platform::Window* window = [] {
    auto* w = new Platform::Window();
    Platform::WindowConfig config;
    config.headless = true;
    config.width = kCellSize;
    config.height = kCellSize;
    std::string error;
    if (!w->open(config, error) || !w->hasContext()) return static_cast<Platform::Window*>(nullptr);
    return w;
  }();
  return window;
}

class CharacterSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = characterWindow();
    if (m_window == nullptr) GTEST_SKIP() << "no offscreen GL context";
    m_window->bindFramebufferAndViewport(0, 0, kCellSize, kCellSize);
    Vesk::OGLGraphic::initRenderState(kCellSize, kCellSize);
    Platform::GL::gl().glDisable(Platform::GL::kAlphaTest);
    Platform::GL::gl().glDisable(Platform::GL::kLighting);
    Vesk::Graphic::setCurrentGraphic(&m_graphic);
    m_graphic.setViewport(0, 0, kCellSize, kCellSize);
    m_graphic.setClearOnBeginFrame(false);

    m_user = std::make_unique<TestSupport::TempDir>();
    m_paths.emplace(TAVRIN_CONTENT_DIR, m_user->path());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    // The adapter outlives the runtime: the textures give their platform textures back through it.
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(kCellSize, kCellSize);
    m_adapter->createPatchBuffers();
    m_engine = std::make_unique<ORV::EngineRuntime>();

    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString("scenes/characters.isc");
    request.noGrid = 1;
    const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
    m_engine->worlds().setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    m_scene = world != nullptr ? world->getFirstScene() : nullptr;
    ASSERT_NE(m_scene, nullptr);
    for (int i = 0; i < 240 && !allReady(); ++i) runFrames(1);
    ASSERT_TRUE(allReady());
  }

  void TearDown() override {
    if (m_window == nullptr) return;
    m_engine.reset();
    m_adapter.reset();
    m_files.reset();
    m_paths.reset();
    m_user.reset();
    Vesk::Graphic::setCurrentGraphic(nullptr);
    Platform::GL::installFunctions(nullptr);
  }

  /// The actor of the scene called name (null when none).
  ORV::Actor* actor(const char* name) const {
    return m_scene != nullptr ? static_cast<ORV::Actor*>(m_scene->findPickableByName(name)) : nullptr;
  }

  bool allReady() const {
    const auto& actors = m_scene->getActors();
    for (std::uint32_t i = 0; i < actors.size(); ++i) {
      auto* a = static_cast<ORV::Actor*>(actors[i]);
      if (a == nullptr || !a->isResourcesReady()) return false;
    }
    return true;
  }

  /// Runs count engine frames of 1/60 s.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      m_engine->advanceFrame();
      m_engine->worlds().updateWorlds();
      m_engine->scenes().update();
      m_engine->worlds().update(1.0f / 60.0f);
      m_engine->animations().endFrame();
    }
  }

  /// The light component of the actor poses sub-animation `animation` at `seconds`
  /// (held there: its play rate is 0).
  void pose(ORV::Actor& a, ORV::NameId animation, float seconds) {
    auto* anim = static_cast<ORV::AnimLightComponent*>(a.getAnimLightComponent());
    anim->setAnim(animation, 0);
    runFrames(1);
    anim->setPlayRate(0.0f);
    anim->setSubAnimTime(0, seconds);
    runFrames(1);
  }

  /// The world drawn over a sky-blue screen, the camera placed before the actor.
  Platform::RgbaImage drawActor(const ORV::Actor& a, const CameraPlace& place) {
    m_graphic.clearScreen(Vesk::ColorRGBA{0.43f, 0.78f, 1.0f, 1.0f}, true, false, false);
    m_adapter->setCamera(&m_camera, a.getPos().x + place.x, a.getPos().y + place.y, place.z);
    m_engine->worlds().drawWorlds();
    m_adapter->drawPrimitiveList();
    return TestSupport::readFrame(m_graphic, kCellSize, kCellSize);
  }

  Platform::Window* m_window = nullptr;
  Vesk::OGLGraphic m_graphic;
  std::unique_ptr<TestSupport::TempDir> m_user;
  std::optional<TestSupport::ScopedPaths> m_paths;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  ORV::Camera m_camera;
  ORV::Scene* m_scene = nullptr;
};

}  // namespace CharacterTest
