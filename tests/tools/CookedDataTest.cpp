// The build's cooked data folder: the demo scene loads through the scene and
// world managers, its actors resolve their template (three component templates)
// through the template database, and they run frames without a data error.
// Every cooked file of the folder dumps to a description that cooks back to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "game/GameClassRegistration.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

TEST(CookedDataTest, theDemoSceneLoadsIntoAWorldAndItsActorsRunFrames) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths(TAVRIN_DATA_DIR, user.path());
  {
    Vesk::IPFileMgr files;
    ORV::EngineRuntime engine;
    ORV::SceneLoadRequest request;
    request.path = ORV::FilePath::fromCString("scenes/demo.isc");
    request.noGrid = 1;
    const ORV::ObjectHandle handle = engine.worlds().createAndLoadWorld(request);
    engine.worlds().setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    ASSERT_NE(world, nullptr);
    ORV::Scene* scene = world->getFirstScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getZoduds().size(), 1u);
    ASSERT_EQ(scene->getActors().size(), 2u);
    EXPECT_TRUE(engine.templates().isTemplateLoaded(ORV::FilePath::fromCString("actors/crate.act")));

    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) {
      const std::uint32_t frame = engine.advanceFrame();
      engine.worlds().updateWorlds();
      engine.scenes().update();
      engine.worlds().update(1.0f / 60.0f);
      (void)frame;
    }
    for (const char* name : {"crate", "smallCrate"}) {
      SCOPED_TRACE(name);
      auto* actor = static_cast<ORV::Actor*>(scene->findPickableByName(name));
      ASSERT_NE(actor, nullptr);
      EXPECT_FALSE(actor->isDataError());
      ASSERT_NE(actor->getTemplate(), nullptr);
      EXPECT_EQ(actor->getTemplate()->getComponentTemplates().size(), 3u);
      EXPECT_EQ(actor->getComponents().size(), 3u);
      EXPECT_TRUE(actor->isActive());
    }
    auto* crate = static_cast<ORV::Actor*>(scene->findPickableByName("crate"));
    EXPECT_EQ(crate->getLastUpdateFrame(), ORV::engineFrame());
    // the actor's own update type stands beside the template's
    EXPECT_EQ(scene->findPickableByName("smallCrate")->getUpdateType(), ORV::UpdateType(1));
  }
}

TEST(CookedDataTest, everyCookedFileDumpsToADescriptionThatCooksBackToTheSameBytes) {
  ORV::EngineRuntime engine;
  ORV::registerGameClasses(engine.factoryMaps());
  const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAVRIN_DATA_DIR)) {
    if (entry.path().extension() != ".ckd") continue;
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    ++files;
    std::ifstream input(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(input)), {});
    std::string text;
    std::string error;
    ASSERT_TRUE(TavrinCook::dumpFile(*registry, path, "", text, error)) << error;
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(TavrinCook::cookDescription(*registry, TavrinCook::Json::parse(text), again, error)) << error;
    EXPECT_EQ(again, bytes);
  }
  // the scenes, actors, materials, configurations and animation data of the build
  EXPECT_GE(files, 60u);
}
