// libFuzzer target: any bytes as a scene file, loaded into a world the way the
// game loads a level, over the build's own cooked data (actor templates, terrain
// configurations, materials) with the game's classes, then run and drawn for a
// few engine frames without GL. The terrain build, the actors' set-up and their
// first frames all see the fuzzed scene (a refused one leaves an empty world):
// never a crash, undefined behaviour, an allocation the data cannot justify or a
// mesh larger than its 16-bit indices can reach.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes the
// build's cooked scenes there as seeds and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/RenderState.h"
#include "game/GameClassRegistration.h"
#include "support/DataFolder.h"
#include "support/FuzzTarget.h"
#include "support/RecordingGraphic.h"

#ifndef TAVRIN_DATA_DIR
#error "TAVRIN_DATA_DIR names the build's cooked data folder"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 3;
constexpr float kFrameSec = 1.0f / 60.0f;
// the file the fuzzed scene is written to, and the path that loads it (data files are found by name)
constexpr const char* kSceneFile = "fuzz.isc.ckd";
constexpr const char* kScenePath = "levels/fuzz.isc";
// vertices a 16-bit index reaches: every mesh the engine draws goes through such indices
constexpr std::uint64_t kIndexedVertices = 65536;

/// Vertices kept in memory; a mesh's buffer (a static one) loaded with more
/// vertices than its 16-bit indices reach stops the run: part of it would be
/// drawn with the wrong vertices.
class MeshVertexBuffer final : public TestSupport::MemoryVertexBuffer {
 public:
  using MemoryVertexBuffer::MemoryVertexBuffer;
  void load(std::uint64_t count, const void* data) override {
    if ((getUsage() & Vesk::kUsageStatic) != 0 && count > kIndexedVertices) {
      std::fprintf(stderr, "fuzz_scene_world: a mesh of %llu vertices, drawn through 16-bit indices\n",
                   static_cast<unsigned long long>(count));
      std::abort();
    }
    MemoryVertexBuffer::load(count, data);
  }
};

/// The drawing of the game without GL, keeping no records, its meshes checked:
/// an indexed draw takes indices its index buffer holds, naming vertices its
/// vertex buffer holds.
class MeshCheckingGraphic final : public TestSupport::RecordingGraphic {
 public:
  MeshCheckingGraphic() { keepsRecords = false; }
  Vesk::VertexBuffer* createVertexBuffer(std::uint32_t vertexDecl, std::uint32_t usage) override {
    return new MeshVertexBuffer(vertexDecl, usage);
  }
  /// count primitives of the index buffer's type.
  void drawIndexedPrimitives(int count) override {
    const Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
    const Vesk::IndexBuffer* indices = requested.indexBuffer;
    const Vesk::VertexBuffer* vertices = requested.vertexBuffers[0];
    if (indices == nullptr || vertices == nullptr) fail("an indexed draw without its buffers");
    const std::int64_t drawn = Vesk::primitiveElementCount(indices->getPrimitiveType(), count);
    if (drawn < 0 || std::uint64_t(drawn) > indices->getIndexCount())
      fail("an indexed draw of " + std::to_string(drawn) + " indices from a buffer of " +
           std::to_string(indices->getIndexCount()));
    for (std::int64_t k = 0; k < drawn; ++k) {
      if (indices->getData()[k] >= vertices->getVertexCount())
        fail("an index " + std::to_string(indices->getData()[k]) + " beyond the " +
             std::to_string(vertices->getVertexCount()) + " vertices of its mesh");
    }
  }

 private:
  [[noreturn]] static void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_scene_world: %s\n", what.c_str());
    std::abort();
  }
};

/// The game's engine over a copy of the build's cooked data, in a folder of the
/// run's own that the fuzzed scene joins.
struct Game {
  Game() {
    TestSupport::removeAtExit(folder.root().path());
    for (const fs::path& file : TestSupport::filesEndingWith(TAVRIN_DATA_DIR, ".ckd"))
      fs::copy_file(file, folder.data() / file.filename());
    files = std::make_unique<Vesk::IPFileMgr>();
    Vesk::Graphic::setCurrentGraphic(&graphic);
    // as the game starts its engine: its classes registered before templates load
    ORV::EngineRuntimeOptions options;
    options.graphicsAdapter = true;
    options.enableTemplateLoading = false;
    engine = std::make_unique<ORV::EngineRuntime>(options);
    ORV::registerGameClasses(engine->factoryMaps());
    engine->enableTemplateLoading();
    engine->loadManagerData();
  }

  /// Loads the scene written as kSceneFile into a new active world, plays and
  /// draws the frames, and removes the world.
  void play() {
    ORV::WorldManager& worlds = engine->worlds();
    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString(kScenePath);
    request.noGrid = 1;
    const ORV::ObjectHandle handle = worlds.createAndLoadWorld(request);
    worlds.setActiveWorld(handle);
    ORV::GFXAdapter& graphics = *engine->graphics();
    for (int frame = 0; frame < kFrames; ++frame) {
      engine->advanceFrame();
      worlds.updateWorlds();
      engine->scenes().update();
      worlds.update(kFrameSec);
      engine->animations().endFrame();
      graphics.beginFrame();
      graphics.setCamera(&camera, 0.0f, 0.0f, 15.0f);
      worlds.drawWorlds();
      graphics.drawPrimitiveList();
      graphics.drawScreenLayers();
    }
    worlds.removeWorld(ORV::resolveHandleAs<ORV::World>(handle));
  }

  TestSupport::DataFolder folder;
  MeshCheckingGraphic graphic;
  std::unique_ptr<Vesk::IPFileMgr> files;
  std::unique_ptr<ORV::EngineRuntime> engine;
  ORV::Camera camera;
};

/// The build's cooked scenes.
std::vector<TestSupport::FuzzBytes> seeds() {
  return TestSupport::readFiles(TestSupport::filesEndingWith(TAVRIN_DATA_DIR, ".isc.ckd"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TestSupport::startFuzzTarget(seeds, ".isc.ckd");
  TestSupport::fuzzFixture<Game>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Game& game = TestSupport::fuzzFixture<Game>();
  {
    std::ofstream out(game.folder.data() / kSceneFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  game.play();
  return 0;
}
