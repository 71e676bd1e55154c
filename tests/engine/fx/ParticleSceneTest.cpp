// The particle demo scene, cooked from data/scenes/particles.isc.json: a dust cloud, a fan of
// sparks and falling leaves, drawn with our own particle textures on the offscreen context after a
// second and a half, compared with its stored picture.

#include <gtest/gtest.h>

#include <string>

#include "engine/actors/Actor.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "support/CookedSceneFixture.h"

namespace {

class ParticleSceneTest : public TestSupport::CookedSceneFixture {};

TEST_F(ParticleSceneTest, dustSparksAndLeavesMatchTheirPicture) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";

  ORV::Scene* scene = loadScene("scenes/particles.isc");
  ASSERT_NE(scene, nullptr);
  std::uint32_t alive = 0;
  for (const char* name : {"dust", "sparks", "leaves"}) {
    SCOPED_TRACE(name);
    auto* actor = static_cast<ORV::Actor*>(scene->findPickableByName(name));
    ASSERT_NE(actor, nullptr);
    for (int i = 0; i < 120 && !actor->isResourcesReady(); ++i) runFrames(1);
    ASSERT_TRUE(actor->isResourcesReady());
  }
  runFrames(90);
  for (const char* name : {"dust", "sparks", "leaves"}) {
    auto* actor = static_cast<ORV::Actor*>(scene->findPickableByName(name));
    auto* emitter = static_cast<ORV::ParticleGeneratorComponent*>(
        actor->findComponent(ORV::ParticleGeneratorComponent::kClassId));
    ASSERT_NE(emitter, nullptr) << name;
    EXPECT_GT(emitter->getGenerator().getActiveCount(), 0u) << name;
    alive += emitter->getGenerator().getActiveCount();
  }
  EXPECT_GT(alive, 20u);

  const Platform::RgbaImage frame = drawFrame(0.0f, 0.0f, 7.0f);
  int tinted = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    // anything but the sky: the particles are drawn at all
    if (std::abs(int(frame.pixels[i + 2]) - 255) > 30) ++tinted;
  }
  EXPECT_GT(tinted, 40);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/fx/reference/particles_demo.png"));
}

}  // namespace
