#pragma once
// Fixture for headless pictures of cooked scenes: the build's data folder, a
// temporary user folder, the file manager, the engine's graphics adapter over
// the GL test surface and one engine runtime. A scene is loaded through the
// world and scene managers, run a frame at a time and drawn from a camera.
//
// The including test program defines TAVRIN_CONTENT_DIR (the data folder the
// content tool cooked).

#include <memory>
#include <optional>
#include <string>

#include "engine/animation/AnimManager.h"
#include "engine/core/ObjectHandle.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "support/GLTestContext.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace TestSupport {

class CookedSceneFixture : public GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    m_user = std::make_unique<TempDir>();
    m_paths.emplace(TAVRIN_CONTENT_DIR, m_user->path());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    // The adapter outlives the runtime: the textures give their platform textures back through it.
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(kSurfaceSize, kSurfaceSize);
    m_adapter->createPatchBuffers();
    m_engine = std::make_unique<ORV::EngineRuntime>();
  }

  void TearDown() override {
    if (window != nullptr) {
      m_engine.reset();
      m_adapter.reset();
      m_files.reset();
      m_paths.reset();
      m_user.reset();
    }
    GLFixture::TearDown();
  }

  /// Loads the cooked scene at `path` (below the data folder) into a new active
  /// world, without the cell grid; null when it did not load.
  ORV::Scene* loadScene(const char* path) {
    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString(path);
    request.noGrid = 1;
    const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
    m_engine->worlds().setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    return world != nullptr ? world->getFirstScene() : nullptr;
  }

  /// Runs `count` engine frames of 1/60 s.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      m_engine->advanceFrame();
      m_engine->worlds().updateWorlds();
      m_engine->scenes().update();
      m_engine->worlds().update(1.0f / 60.0f);
      // as the game's host: the events linked children take after a delay
      m_engine->delayedLinkEvents().update(1.0f / 60.0f);
      m_engine->animations().endFrame();
    }
  }

  /// The worlds drawn over a sky-blue screen from a camera at (x, y, z).
  Platform::RgbaImage drawFrame(float x, float y, float z) {
    clear(0.43f, 0.78f, 1.0f);
    m_adapter->setCamera(&m_camera, x, y, z);
    m_engine->worlds().drawWorlds();
    m_adapter->drawPrimitiveList();
    return readFrame(graphic, kSurfaceSize, kSurfaceSize);
  }

  std::unique_ptr<TempDir> m_user;
  std::optional<ScopedPaths> m_paths;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  ORV::Camera m_camera;
};

}  // namespace TestSupport
