// The engine runtime: every singleton and hook installed while it lives,
// nothing left once it is gone (a second runtime starts from the same state),
// and no second runtime or engine singleton beside a live one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/IdServer.h"
#include "engine/events/EventManager.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/gameplay/LinkManager.h"
#include "engine/render/CameraRegistry.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/spawn/SpawnPool.h"
#include "engine/spawn/SubSceneActorAccess.h"
#include "engine/spawn/SubSceneComponent.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/terrain/Zodud.h"
#include "support/AssertCatcher.h"
#include "support/EngineSessionParts.h"

namespace {

/// A template source that knows no template.
class NoTemplates final : public ORV::IActorTemplateSource {
 public:
  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath&) override { return nullptr; }
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template&) override { return {}; }
  void addClient(ORV::NameId, const void*) override {}
  void removeClient(ORV::NameId, const void*) override {}
};

bool subSceneAccessInstalled() {
  return dynamic_cast<const ORV::SubSceneActorAccess*>(&ORV::SceneActorAccess::get()) != nullptr;
}

void expectNothingInstalled() {
  EXPECT_FALSE(ORV::EngineRuntime::isRunning());
  EXPECT_EQ(ORV::IdServer::instance(), nullptr);
  EXPECT_EQ(ORV::BaseObjectFactory::instance(), nullptr);
  EXPECT_EQ(ORV::EventManager::instance(), nullptr);
  EXPECT_EQ(ORV::TemplateDatabase::instance(), nullptr);
  EXPECT_EQ(ORV::ResourceManager::instance(), nullptr);
  EXPECT_EQ(ORV::SceneManager::instance(), nullptr);
  EXPECT_EQ(ORV::WorldManager::instance(), nullptr);
  EXPECT_EQ(ORV::ActorsManager::instance(), nullptr);
  EXPECT_EQ(ORV::SpawnPool::instance(), nullptr);
  const ORV::ActorServices& services = ORV::actorServices();
  EXPECT_EQ(services.host, nullptr);
  EXPECT_EQ(services.registry, nullptr);
  EXPECT_EQ(services.templates, nullptr);
  EXPECT_EQ(services.resources, nullptr);
  EXPECT_EQ(services.componentFactory, nullptr);
  EXPECT_EQ(services.eventFactory, nullptr);
  EXPECT_FALSE(subSceneAccessInstalled());
  // nothing stands in for the session's frames, draws and views: asking for them stops the program
  {
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(ORV::engineFrame(), TestSupport::AssertionFired);
    EXPECT_THROW(ORV::cameraRegistry(), TestSupport::AssertionFired);
    EXPECT_THROW(ORV::nextEngineRandomU32(), TestSupport::AssertionFired);
    EXPECT_THROW(ORV::particleEmissionRandom(), TestSupport::AssertionFired);
  }
  EXPECT_EQ(ORV::WorldManager::mainCameraRectangle().min.x, ORV::WorldManager::unboundedRectangle().min.x);
  EXPECT_EQ(ORV::WorldManager::screenRectangle().max.y, ORV::WorldManager::unboundedRectangle().max.y);
  EXPECT_EQ(ORV::SceneFileSettings::current().deviceTier, ORV::SceneFileSettings().deviceTier);
}

TEST(EngineRuntimeTest, twoRuntimesInARowLeaveNothingBehind) {
  expectNothingInstalled();
  std::uint32_t firstWorldHandle = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    NoTemplates templates;
    {
      ORV::EngineRuntime engine({&templates});
      EXPECT_TRUE(ORV::EngineRuntime::isRunning());
      EXPECT_EQ(ORV::IdServer::instance(), &engine.ids());
      EXPECT_EQ(ORV::SceneManager::instance(), &engine.scenes());
      EXPECT_EQ(ORV::WorldManager::instance(), &engine.worlds());
      EXPECT_EQ(ORV::ActorsManager::instance(), &engine.actors());
      const ORV::ActorServices& services = ORV::actorServices();
      EXPECT_NE(services.host, nullptr);
      EXPECT_EQ(services.registry, &engine.actors());
      EXPECT_EQ(services.templates, &templates);
      EXPECT_EQ(services.componentFactory, &engine.actors().getComponentFactory());
      EXPECT_EQ(services.eventFactory, &engine.actors().getEventFactory());
      EXPECT_TRUE(subSceneAccessInstalled());
      EXPECT_TRUE(engine.templates().isLoadingEnabled());
      // the session's views, frames and culling hold are its own: each run starts them anew
      EXPECT_EQ(&ORV::cameraRegistry(), &engine.views());
      EXPECT_TRUE(engine.views().getViews().empty());
      EXPECT_EQ(&ORV::engineFrameCounter(), &engine.frames());
      EXPECT_EQ(engine.worlds().getCullingCountdown(), 0);
      // the engine classes are registered where their data is read
      EXPECT_TRUE(engine.objects().getMap().contains(ORV::Actor::kClassId));
      EXPECT_TRUE(engine.factoryMaps().components->contains(ORV::SubSceneComponent::kClassId));
      EXPECT_TRUE(engine.templates().getComponentTemplateFactory().contains(
          ORV::SubSceneComponent_Template::kClassId));

      // the first object of each run gets the same handle: the first run left no slot in use
      const ORV::ObjectHandle worldHandle = engine.worlds().createEmptyWorld(true);
      if (run == 0) firstWorldHandle = worldHandle.value();
      EXPECT_EQ(worldHandle.value(), firstWorldHandle);

      // content and process-wide state the shut-down must take back
      engine.worlds().setActiveWorld(worldHandle);
      ORV::Scene* scene = ORV::resolveHandleAs<ORV::World>(worldHandle)->getFirstScene();
      ASSERT_NE(scene, nullptr);
      EXPECT_NE(engine.actors().spawnActor({}, scene, ORV::FilePath::fromCString("a.act"), false, nullptr),
                nullptr);
      ORV::SpawnPool::create();
      EXPECT_EQ(engine.advanceFrame(), 1u);
      EXPECT_EQ(ORV::engineFrame(), 1u);
      engine.views().createCamera(*engine.views().createView(ORV::CameraRegistry::kMainViewName, true, 0));
      EXPECT_NE(ORV::cameraRegistry().getCurrentCamera(), nullptr);
      engine.worlds().holdCullingFor(30);
      engine.worlds().setMainCameraRectangle({{0, 0}, {10, 10}});
      engine.worlds().setScreenRectangle({{0, 0}, {10, 10}});
      ORV::SceneFileSettings::current().deviceTier = 1;
    }
    expectNothingInstalled();
  }
}

// The session's generator is the runtime's: seeded once from the options, drawn from by
// the engine's free functions, and started again by the next runtime.
TEST(EngineRuntimeTest, eachRuntimeSeedsItsOwnGeneratorThatTheEngineDrawsFrom) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    NoTemplates templates;
    ORV::EngineRuntimeOptions options;
    options.templateSource = &templates;
    options.randomSeed = 77u;
    ORV::EngineRuntime engine(options);
    ORV::EngineRandom expected(77u);
    EXPECT_EQ(ORV::nextEngineRandomU32(), expected.nextU32());
    EXPECT_EQ(engine.random().nextU32(), expected.nextU32()) << "one sequence for both";
    EXPECT_EQ(ORV::nextEngineRandomFloat(), expected.nextFloat());
  }
}

// Sounds, animations, music and the level's mechanisms and particles draw from streams of their
// own, seeded with the session: a draw on one never moves the gameplay draws, the same seed gives
// the same streams in every runtime, and the default seed starts the particles where their
// effects were tuned.
TEST(EngineRuntimeTest, theStreamsAndParticlesStartFromTheSessionsSeedApartFromTheGameplayDraws) {
  struct Run {
    std::uint32_t seed;
    std::vector<std::uint32_t> draws;
  };
  std::vector<Run> runs = {{ORV::EngineRandom::kDefaultSeed, {}}, {77u, {}}, {77u, {}}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.seed);
    NoTemplates templates;
    ORV::EngineRuntimeOptions options;
    options.templateSource = &templates;
    options.randomSeed = run.seed;
    ORV::EngineRuntime engine(options);
    for (std::size_t i = 0; i < ORV::kEngineRandomStreamCount; ++i) {
      run.draws.push_back(ORV::engineRandomStream(static_cast<ORV::EngineRandomStream>(i)).nextU32());
    }
    run.draws.push_back(ORV::particleEmissionRandom().nextInt());
    run.draws.push_back(ORV::particlePhaseRandom().nextInt());
    run.draws.push_back(ORV::particleWanderRandom().getState());
    EXPECT_EQ(ORV::nextEngineRandomU32(), ORV::EngineRandom(run.seed).nextU32())
        << "the gameplay draws untouched";
  }
  ORV::RandomLCG emission(ORV::ParticleRandoms::kEmissionFirstState);
  ORV::RandomLCG phase(ORV::ParticleRandoms::kPhaseFirstState);
  EXPECT_EQ(runs[0].draws[ORV::kEngineRandomStreamCount], emission.nextInt());
  EXPECT_EQ(runs[0].draws[ORV::kEngineRandomStreamCount + 1], phase.nextInt());
  EXPECT_EQ(runs[0].draws[ORV::kEngineRandomStreamCount + 2], ORV::ParticleRandoms::kWanderFirstState);
  EXPECT_EQ(runs[1].draws, runs[2].draws) << "one seed, the same streams";
  for (std::size_t i = 0; i < runs[0].draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(runs[0].draws[i], runs[1].draws[i]) << "another seed moves every stream";
  }
}

// A terrain piece's waves start from a phase that is its own, never from the clock nor
// from how many pieces came before it: two runs of one script draw the same waves.
TEST(EngineRuntimeTest, everyRuntimeGivesItsTerrainPiecesTheSameWaves) {
  float phases[2] = {};
  for (int run = 0; run < 2; ++run) {
    NoTemplates templates;
    ORV::EngineRuntime engine({&templates});
    // the second run makes other pieces first
    std::vector<ORV::Zodud> before(std::size_t(run) * 3);
    phases[run] = ORV::Zodud().getAnimPhaseOffset();
  }
  EXPECT_EQ(phases[0], phases[1]);
}

// Outside a runtime each part of a session is asked for only once a test has installed it: with
// none installed every way in stops the program, and an installed one is the one answered.
TEST(EngineRuntimeTest, aSessionPartAskedForWithNoneInstalledStopsTheProgram) {
  const struct {
    const char* name;
    std::function<void()> ask;
  } ways[] = {
      {"frame counter", [] { ORV::engineFrameCounter(); }},
      {"frame", [] { ORV::engineFrame(); }},
      {"camera registry", [] { ORV::cameraRegistry(); }},
      {"gameplay generator", [] { ORV::engineRandom(); }},
      {"gameplay draw", [] { ORV::nextEngineRandomFloat(); }},
      {"gameplay seed", [] { ORV::seedEngineRandom(7u); }},
      {"stream", [] { ORV::engineRandomStream(ORV::EngineRandomStream::kFluidWaves); }},
      {"particle emissions", [] { ORV::particleEmissionRandom(); }},
      {"particle phases", [] { ORV::particlePhaseRandom(); }},
      {"particle wander", [] { ORV::particleWanderRandom(); }},
  };
  {
    TestSupport::AssertCatcher catcher;
    for (const auto& way : ways) EXPECT_THROW(way.ask(), TestSupport::AssertionFired) << way.name;
  }
  TestSupport::EngineSessionParts session(77u);
  ORV::ParticleGeneratorPool pool;
  session.frames.set(5u);
  EXPECT_EQ(ORV::engineFrame(), 5u);
  EXPECT_EQ(&ORV::cameraRegistry(), &session.views);
  EXPECT_EQ(&ORV::engineRandom(), &session.random.gameplay());
  EXPECT_EQ(ORV::nextEngineRandomU32(), ORV::EngineRandom(77u).nextU32());
  EXPECT_EQ(&ORV::particleWanderRandom(), &pool.random().wander);
}

// The stop is the assertion's own, on in every build: the child prints what was asked for with
// nothing installed and aborts (the log line goes to stdout, handed to stderr for the check).
TEST(EngineRuntimeDeathTest, aSessionPartAskedForWithNoneInstalledPrintsWhatAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* printed;
    std::function<void()> ask;
  } ways[] = {
      {"engineFrameCounter\\(\\) with no counter installed", [] { ORV::engineFrame(); }},
      {"cameraRegistry\\(\\) with no registry installed", [] { ORV::cameraRegistry(); }},
      {"an engine random draw with no generators installed", [] { ORV::nextEngineRandomU32(); }},
      {"a particle random draw with no particle pool", [] { ORV::particleEmissionRandom(); }},
  };
  for (const auto& way : ways) {
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          way.ask();
        },
        ::testing::KilledBySignal(SIGABRT), std::string("ASSERT: ") + way.printed)
        << way.printed;
  }
}

TEST(EngineRuntimeTest, aSecondRuntimeOrEngineSingletonBesideALiveOneStopsTheProgram) {
  ORV::EngineRuntime engine;
  {
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW({ ORV::EngineRuntime second; }, TestSupport::AssertionFired);
    EXPECT_THROW({ ORV::IdServer second; }, TestSupport::AssertionFired);
    EXPECT_THROW({ ORV::WorldManager second; }, TestSupport::AssertionFired);
    EXPECT_THROW({ ORV::ActorsManager second; }, TestSupport::AssertionFired);
  }
  // the live ones are untouched
  EXPECT_EQ(ORV::IdServer::instance(), &engine.ids());
  EXPECT_EQ(ORV::WorldManager::instance(), &engine.worlds());
  EXPECT_EQ(ORV::actorServices().registry, &engine.actors());
}

TEST(EngineRuntimeTest, aServiceLeftInstalledBeforeStartUpStopsTheProgram) {
  NoTemplates templates;
  ORV::actorServices().templates = &templates;
  {
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW({ ORV::EngineRuntime engine; }, TestSupport::AssertionFired);
  }
  ORV::actorServices().templates = nullptr;
  expectNothingInstalled();
}

}  // namespace

TEST(EngineRuntimeTest, actorsKeepTheirResourcesInGroupsOfTheRuntimesResourceManager) {
  {
    ORV::EngineRuntime engine;
    ASSERT_NE(ORV::actorServices().resources, nullptr);
    ORV::Actor actor;
    ORV::ResourceGroup* group = actor.getResourceGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getType(), ORV::ResourceType::kGroup);
    // an empty group is ready once the actor asks for its resources
    EXPECT_FALSE(ORV::actorServices().resources->isGroupReady(group));
    actor.requestResources();
    EXPECT_TRUE(ORV::actorServices().resources->isGroupReady(group));
    actor.releaseResources();
  }
  EXPECT_EQ(ORV::actorServices().resources, nullptr);
  {
    ORV::EngineRuntimeOptions options;
    options.withoutActorResources = true;
    ORV::EngineRuntime engine(options);
    EXPECT_EQ(ORV::actorServices().resources, nullptr);
    ORV::Actor actor;
    EXPECT_EQ(actor.getResourceGroup(), nullptr);
  }
}

// An application's manager handed to the runtime: notes, as it goes, which engine
// managers still exist.
struct GoingProbe {
  GoingProbe(std::vector<std::string>* seenBy, const char* probeName) : seen(seenBy), name(probeName) {}
  GoingProbe(const GoingProbe&) = delete;
  GoingProbe& operator=(const GoingProbe&) = delete;
  std::vector<std::string>* seen;
  const char* name;
  ~GoingProbe() {
    std::string line = name;
    if (ORV::LinkManager::instance() != nullptr) line += " links";
    if (ORV::WorldManager::instance() != nullptr) line += " worlds";
    if (ORV::SoundManager::instance() != nullptr) line += " sounds";
    if (ORV::ResourceManager::instance() != nullptr) line += " resources";
    seen->push_back(line);
  }
};

TEST(EngineRuntimeTest, adoptedManagersGoAtTheirPlacesInTheShutDownOrder) {
  using ORV::AdoptedManager;
  std::vector<std::string> seen;
  {
    ORV::EngineRuntime engine;
    // adopted in another order than they go
    for (auto [place, name] :
         {std::pair{AdoptedManager::kMetronomes, "metronomes"},
          std::pair{AdoptedManager::kAvoidance, "avoidance"}, std::pair{AdoptedManager::kGameRules, "rules"},
          std::pair{AdoptedManager::kPowerUps, "power-ups"},
          std::pair{AdoptedManager::kGameConfiguration, "configuration"},
          std::pair{AdoptedManager::kCameraDirector, "camera director"}}) {
      engine.adopt(place, std::make_unique<GoingProbe>(&seen, name));
    }
    // a place taken twice stops the program; the refused manager is not kept
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(engine.adopt(AdoptedManager::kGameRules, std::make_unique<GoingProbe>(&seen, "twice")),
                 TestSupport::AssertionFired);
    seen.clear();  // the refused one
  }
  const std::vector<std::string> expected = {
      "rules links worlds sounds resources", "camera director sounds resources",
      "configuration sounds resources",      "avoidance sounds resources",
      "power-ups sounds resources",          "metronomes resources",
  };
  EXPECT_EQ(seen, expected);
}

TEST(EngineRuntimeTest, templateLoadingWaitsForTheApplicationWhenItAsks) {
  ORV::EngineRuntimeOptions options;
  options.enableTemplateLoading = false;
  ORV::EngineRuntime engine(options);
  EXPECT_FALSE(engine.templates().isLoadingEnabled());
  engine.enableTemplateLoading();
  EXPECT_TRUE(engine.templates().isLoadingEnabled());
}
