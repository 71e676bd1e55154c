// The FX bank component (effects started by name on pooled generators, delays, stopping, events,
// bone placement) and the particle generator component (trigger switching, inputs, mirroring).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ParticleTestSupport.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/fx/ParticleGeneratorPool.h"

namespace {

using ORV::FxBankComponent;
using ORV::NameId;

const NameId kDust = NameId::fromCString("dust");
const NameId kSpark = NameId::fromCString("spark");

class FxBankTest : public ActorTest::ActorFixture {
 protected:
  // The component class is registered before load() makes an actor. Dust must stay the first
  // descriptor, since several tests change it through index 0. It emits without limit, while spark
  // stops after 3 particles.
  FxBankTest() {
    ORV::registerClass<ORV::FxBankComponent>(m_components);
    m_bank.m_descriptors.push_back(descriptor(kDust, ORV::kUnlimitedParticles));
    m_bank.m_descriptors.push_back(descriptor(kSpark, 3));
  }
  // The actor goes first, while the pool, the texture and the templates its components work with
  // still exist.
  ~FxBankTest() override { m_actor.reset(); }

  std::unique_ptr<ORV::FxBankDescriptor> descriptor(NameId name, std::uint32_t emitCount) {
    auto d = std::make_unique<ORV::FxBankDescriptor>();
    d->m_name = name;
    d->m_particles.m_parameters.m_maxParticles = 10;
    d->m_particles.m_parameters.m_emitCount = emitCount;
    // Many tests step by 0.05 s, which is exactly one emission period, and a particle lives 0.3 s,
    // or six such steps. The loop lengths in the tests rest on these two numbers.
    d->m_particles.m_parameters.m_emitPeriod = 0.05f;
    d->m_particles.m_parameters.m_phases[0].m_duration = 0.3f;
    // The handle points at the fixture's own texture, so no file is loaded, and the fixture has to
    // outlive the descriptor.
    d->m_texture = ORV::ResourceHandle(&m_texture);
    return d;
  }

  // The template is registered by address and the actor is built from it here, so a test makes its
  // changes to m_bank before this call. The returned reference is valid as long as m_actor lives.
  FxBankComponent& load() {
    m_templates.add("fx.act", {&m_templateAnim, &m_bank});
    m_actor = makeActor("fx.act");
    return *static_cast<FxBankComponent*>(m_actor->findFxBankComponent());
  }

  RenderTest::RecordingAdapter m_adapter;
  ParticleTest::TestTexture m_texture;
  // No test passes the pool to the bank, yet the bank draws its generators from it: draining it
  // here makes a start fail.
  ORV::ParticleGeneratorPool m_pool;
  ORV::FxBankComponent_Template m_bank;
  std::unique_ptr<ORV::Actor> m_actor;
};

// A bank has 21 slots, numbered 0 to 20 in the order of the starts. The unknown name returns -1
// and takes no slot, otherwise the loop would not begin at 0. Once slot 7 is cleared it is the
// only free one, so the next start must return 7.
TEST_F(FxBankTest, the22ndStartFailsAndAnEndedSlotIsReused) {
  FxBankComponent& bank = load();
  EXPECT_EQ(bank.startFx(NameId::fromCString("nothing")), -1);
  for (int i = 0; i < 21; ++i) ASSERT_EQ(bank.startFx(kDust), i);
  EXPECT_EQ(bank.startFx(kDust), -1);
  EXPECT_EQ(bank.getInstances().size(), 21u);
  // getInstances() gives read-only access, while clearFx changes the instance, hence the cast. The
  // slot is free at once, without an update in between.
  bank.clearFx(const_cast<ORV::FxInstance&>(bank.getInstances()[7]));
  EXPECT_EQ(bank.getFxName(7), NameId());
  EXPECT_EQ(bank.startFx(kSpark), 7);
  EXPECT_EQ(bank.getFxName(7), kSpark);
  EXPECT_FALSE(bank.isFxPlaying(30));  // past the slots: false, not a read past them
}

TEST_F(FxBankTest, anEmptyPoolFailsTheStartAndLeavesTheSlotFree) {
  FxBankComponent& bank = load();
  std::int32_t index = 0;
  // Takes generators until none are left and does not give them back, so the bank finds the pool
  // empty. The failed start must then leave no slot marked as taken.
  while (m_pool.acquire(index) != nullptr) {
  }
  EXPECT_EQ(bank.startFx(kDust), -1);
  EXPECT_FALSE(bank.isPlaying());
}

TEST_F(FxBankTest, aDelayedStartUpdatesItsGeneratorOnlyAfterTheDelay) {
  // Equal bounds take the chance out of the delay. Four frames of 0.125 s add up to exactly 0.5 s,
  // and these values have no rounding error in binary, so the frame in which the delay ends is
  // certain.
  m_bank.m_descriptors[0]->m_startDelayMin = m_bank.m_descriptors[0]->m_startDelayMax = 0.5f;
  FxBankComponent& bank = load();
  const std::int32_t index = bank.startFx(kDust);
  ASSERT_GE(index, 0);
  ORV::ParticleGenerator* g = bank.getFxGenerator(index);
  for (int frame = 0; frame < 4; ++frame) {
    bank.update(0.125f);
    EXPECT_EQ(g->getTime(), 0.0f) << frame;
    // A delayed effect counts as playing while it waits, although its generator has not been
    // updated yet.
    EXPECT_TRUE(bank.isFxPlaying(index));
  }
  bank.update(0.125f);  // the delay ran out in the last frame: this one updates
  EXPECT_GT(g->getTime(), 0.0f);
}

TEST_F(FxBankTest, aStoppedEffectEndsWhenItsLastParticleHasDied) {
  FxBankComponent& bank = load();
  const std::int32_t index = bank.startFx(kDust);
  // Four steps come to 0.2 s, less than the 0.3 s a particle lives, so there are live particles at
  // the moment of the stop.
  for (int i = 0; i < 4; ++i) bank.update(0.05f);
  ORV::ParticleGenerator* g = bank.getFxGenerator(index);
  const std::uint32_t spawned = g->getSpawnedCount();
  ASSERT_GT(g->getActiveCount(), 0u);
  bank.stopFx(index);
  bank.update(0.05f);
  EXPECT_EQ(g->getSpawnedCount(), spawned);  // no new particles
  // The youngest particle dies within 0.3 s, about six steps, so ten are enough. The bound keeps a
  // generator that is never let go from hanging the test.
  for (int i = 0; i < 10 && bank.getInstances()[index].generator != nullptr; ++i) bank.update(0.05f);
  EXPECT_EQ(bank.getInstances()[index].generator, nullptr);
  EXPECT_EQ(m_pool.getReleasedCount(), 1u);

  // a finite effect that has emitted everything stays taken but no longer plays
  const std::int32_t spark = bank.startFx(kSpark);
  // Three sparks are out after about 0.15 s and dead about 0.3 s later, well within the full
  // second run here. Since nobody stopped the effect, its generator stays with the slot.
  for (int i = 0; i < 20; ++i) bank.update(0.05f);
  EXPECT_FALSE(bank.isFxPlaying(spark));
  EXPECT_NE(bank.getFxGenerator(spark), nullptr);
}

// Hand placed particles are not waited for after a stop. Only 0.1 s passes in all, short of the
// 0.3 s phase, so the generator is let go because of the stop and not because the particles ran
// out of time.
TEST_F(FxBankTest, aStoppedHandPlacedEffectEndsOnTheNextUpdate) {
  FxBankComponent& bank = load();
  const std::int32_t index = bank.startFx(kDust);
  ORV::ParticleGenerator* g = bank.getFxGenerator(index);
  g->m_params.m_updateMode = ORV::ParticleUpdateMode::kHandPlaced;
  g->spawnHandPlaced(3, 0.0f);
  for (std::uint32_t i = 0; i < 3; ++i) g->setParticleEnabled(i, true);
  bank.update(0.05f);
  bank.stopFx(index);
  bank.update(0.05f);
  EXPECT_EQ(bank.getFxGenerator(index), nullptr);
}

// No update runs between the events and the checks, so both events act at once. After the die
// event the slots are still held and the bank still counts as playing; the reset event empties
// them without waiting for particles.
TEST_F(FxBankTest, resetFreesEverySlotAtOnceAndDieOnlyStopsThem) {
  FxBankComponent& bank = load();
  bank.startFx(kDust);
  bank.startFx(kSpark);
  ORV::EventDie die;
  bank.onEvent(&die);
  EXPECT_EQ(bank.getInstances()[0].state, FxBankComponent::kStateStopping);
  EXPECT_EQ(bank.getInstances()[1].state, FxBankComponent::kStateStopping);
  EXPECT_TRUE(bank.isPlaying());
  ORV::EventReset reset;
  bank.onEvent(&reset);
  EXPECT_FALSE(bank.isPlaying());
}

TEST_F(FxBankTest, boneOrientedEffectsOnAFlippedActorAddOrSubtractTheOffset) {
  m_bank.m_descriptors[0]->m_angleOffset = 0.25f;
  FxBankComponent& bank = load();
  auto* anim = static_cast<ActorTest::FakeAnimLight*>(m_actor->getAnimLightComponent());
  ASSERT_NE(anim, nullptr);
  anim->m_ready = true;
  // a bone pointing straight down from (1, 2)
  const float state[4] = {1.0f, 2.0f, 1.0f, 1.0f};
  std::copy(state, state + 4, anim->m_state);
  m_actor->setFlipped(true);
  // A quarter turn, about 1.571 in size. With the offset of 0.25 the two cases give sizes of about
  // 1.821 and 1.321, one each, so mixing up adding and subtracting would show even though the
  // signs are dropped below.
  const float bone = ORV::signedAngleBetween(ORV::Vector2(0.0f, -1.0f), ORV::Vector2(1.0f, 0.0f));
  for (std::int32_t flipBoneAngle : {1, 0}) {
    SCOPED_TRACE(flipBoneAngle);
    const std::int32_t index = bank.startFx(kDust, 0, true);
    ASSERT_GE(index, 0);
    ORV::ParticleGenerator* g = bank.getFxGenerator(index);
    // Set on the running generator after the start and before the update, because the update is
    // what places the effect and reads this flag. Each pass starts a new effect, so the angle
    // changed in the first pass does not carry over.
    g->m_params.m_flipBoneAngle = flipBoneAngle;
    bank.update(0.0f);
    const float expected = flipBoneAngle != 0 ? 0.25f + bone : bone - 0.25f;
    // mirroring on the flipped actor negates the initial angle afterwards, once
    EXPECT_NEAR(std::fabs(g->m_params.m_initAngle), std::fabs(expected), 1e-5f);
    EXPECT_FLOAT_EQ(g->m_params.m_pos.x, 1.0f);
    EXPECT_FLOAT_EQ(g->m_params.m_pos.y, 2.0f);
  }
}

// The input maps 0..1 to 0..40 particles a second, so 0.5 means 20 a second and a period of 1 / 20
// = 0.05 s. The input has to be declared in the template under the same name that the descriptor
// and the event use.
TEST_F(FxBankTest, inputEventsDriveTheEmissionRate) {
  const NameId rate = NameId::fromCString("rate");
  ORV::InputDesc input;
  input.m_name = rate;
  m_bank.m_inputs.push_back(input);
  ORV::ProceduralInput& drive = m_bank.m_descriptors[0]->m_inputs[ORV::FxBankDescriptor::kEmissionRate];
  drive.m_input = rate;
  drive.m_inMin = 0.0f;
  drive.m_inMax = 1.0f;
  drive.m_outMin = 0.0f;
  drive.m_outMax = 40.0f;
  FxBankComponent& bank = load();
  ORV::EventSetFloatInput set;
  set.m_input = rate;
  set.m_value = 0.5f;
  // Sent before any effect is started: the bank keeps the value, and an effect started later takes
  // it up at its update.
  m_actor->onEvent(&set);
  ASSERT_EQ(bank.getInputValues().size(), 1u);
  EXPECT_FLOAT_EQ(bank.getInputValues()[0].m_value.f, 0.5f);
  const std::int32_t index = bank.startFx(kDust);
  bank.update(0.01f);
  EXPECT_FLOAT_EQ(bank.getFxGenerator(index)->m_params.m_emitPeriod, 0.05f);
}

// ---- particle generator component ------------------------------------------------------------

class ParticleGeneratorComponentTest : public ActorTest::ActorFixture {
 protected:
  ParticleGeneratorComponentTest() {
    ORV::registerClass<ORV::ParticleGeneratorComponent>(m_components);
    auto& p = m_emitter.m_particles.m_parameters;
    p.m_maxParticles = 20;
    p.m_emitCount = ORV::kUnlimitedParticles;
    p.m_emitPeriod = 0.05f;
    p.m_phases[0].m_duration = 0.5f;
  }
  ~ParticleGeneratorComponentTest() override { m_actor.reset(); }

  ORV::ParticleGeneratorComponent& load() {
    m_templates.add("emitter.act", {&m_emitter});
    m_actor = makeActor("emitter.act");
    auto* component = static_cast<ORV::ParticleGeneratorComponent*>(
        m_actor->findComponent(ORV::ParticleGeneratorComponent::kClassId));
    // The texture is set on the generator of the finished component and not in the template, so
    // this has to come after the actor is made.
    component->getGenerator().m_params.m_texture = ORV::ResourceHandle(&m_texture);
    return *component;
  }

  RenderTest::RecordingAdapter m_adapter;
  ParticleTest::TestTexture m_texture;
  /// The session's particle generators.
  ORV::ParticleGeneratorPool m_pool;
  ORV::ParticleGeneratorComponent_Template m_emitter;
  std::unique_ptr<ORV::Actor> m_actor;
};

// With emission off at the start, 0.25 s pass without a particle. After the switch off the spawned
// count must stand still, but particles already out live on for up to 0.5 s: some remain one step
// later, and the 20 further steps, a full second, outlast them all.
TEST_F(ParticleGeneratorComponentTest, triggersSwitchTheEmissionAndOldParticlesFadeOut) {
  m_emitter.m_emitAtStart = 0;
  ORV::ParticleGeneratorComponent& c = load();
  for (int i = 0; i < 5; ++i) c.update(0.05f);
  EXPECT_EQ(c.getGenerator().getActiveCount(), 0u);
  ORV::EventTrigger on;
  on.setActivated(true);
  c.onEvent(&on);
  for (int i = 0; i < 5; ++i) c.update(0.05f);
  EXPECT_GT(c.getGenerator().getActiveCount(), 0u);
  EXPECT_TRUE(c.isPlaying());
  ORV::EventTrigger off;
  off.setActivated(false);
  c.onEvent(&off);
  const std::uint32_t spawned = c.getGenerator().getSpawnedCount();
  c.update(0.05f);
  EXPECT_GT(c.getGenerator().getActiveCount(), 0u);
  for (int i = 0; i < 20; ++i) c.update(0.05f);
  EXPECT_EQ(c.getGenerator().getSpawnedCount(), spawned);
  EXPECT_EQ(c.getGenerator().getActiveCount(), 0u);
}

// Unlike a trigger that switches off, this event clears the live particles itself: the count is 0
// with no update after it.
TEST_F(ParticleGeneratorComponentTest, aSequenceTakeOverRemovesEveryParticle) {
  ORV::ParticleGeneratorComponent& c = load();
  for (int i = 0; i < 5; ++i) c.update(0.05f);
  ASSERT_GT(c.getGenerator().getActiveCount(), 0u);
  ORV::EventSequenceActorActivate activate;
  c.onEvent(&activate);
  EXPECT_EQ(c.getGenerator().getActiveCount(), 0u);
}

TEST_F(ParticleGeneratorComponentTest, aRateInputOf20GivesAPeriodOfATwentieth) {
  const NameId rate = NameId::fromCString("intensity");
  ORV::InputDesc input;
  input.m_name = rate;
  m_emitter.m_inputs.push_back(input);
  m_emitter.m_rateInput.m_input = rate;
  // Only the upper output bound is set, the other bounds keep their defaults. Half of 40 is 20
  // particles a second, or one every 0.05 s.
  m_emitter.m_rateInput.m_outMax = 40.0f;
  ORV::ParticleGeneratorComponent& c = load();
  ORV::EventSetFloatInput set;
  set.m_input = rate;
  set.m_value = 0.5f;
  m_actor->onEvent(&set);
  c.update(0.0f);
  EXPECT_FLOAT_EQ(c.getGenerator().m_params.m_emitPeriod, 0.05f);
}

// Mirroring negates x and swaps the ends, so the box from 1 to 2 becomes -2 to -1, with y
// unchanged. The second update guards against mirroring on each frame, which would turn the box
// back. The steps of 0 s keep time out of the result.
TEST_F(ParticleGeneratorComponentTest, aFlippedActorMirrorsTheEmitterOncePerChange) {
  m_emitter.m_particles.m_parameters.m_spawnBox = ORV::BoundingBox2({1.0f, 0.0f}, {2.0f, 1.0f});
  m_emitter.m_particles.m_parameters.m_acceleration = ORV::Vector3(3.0f, 0.0f, 0.0f);
  ORV::ParticleGeneratorComponent& c = load();
  m_actor->setFlipped(true);
  c.update(0.0f);
  c.update(0.0f);
  EXPECT_EQ(c.getGenerator().m_params.m_spawnBox, ORV::BoundingBox2({-2.0f, 0.0f}, {-1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(c.getGenerator().m_params.m_acceleration.x, -3.0f);
  m_actor->setFlipped(false);
  c.update(0.0f);
  EXPECT_EQ(c.getGenerator().m_params.m_spawnBox, ORV::BoundingBox2({1.0f, 0.0f}, {2.0f, 1.0f}));
}

}  // namespace
