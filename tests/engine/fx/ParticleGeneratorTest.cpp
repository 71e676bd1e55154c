// Particle templates (cooked form, defaults, mirroring), the particle random generators, the
// generator's sizing, emission, phases and frames, hand placement, and the generator pool.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "ParticleTestSupport.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/fx/ParticleRandom.h"

namespace {

using ORV::ORV_ParticleGenerator_Template;
using ORV::ParticleGenerator;
using ParticleTest::GeneratorScope;
using ParticleTest::makeTemplate;

// Checks the data and arithmetic behind particle generators: the template's byte layout, the
// random sequences, how many particles a time step owes, how long they live, and how pool indices
// are handed out. A typical generator test changes a few template fields, makes a generator in a
// scope and steps update with chosen times, reading the state between steps. Where the emit count
// is 1, later updates cannot refill the slot, so one particle can be followed to its end. This
// helper serializes a template into memory and copies the bytes out before the writer is gone.
std::vector<std::uint8_t> writeTemplate(ORV_ParticleGenerator_Template& t) {
  ORV::CSerializerObjectBinary writer(new ORV::MemoryArchive(), true);
  t.serialize(writer, ORV::SerializeFlags::kData);
  const ORV::MemoryArchive& archive = *writer.getArchive();
  return {archive.getData(), archive.getData() + archive.getSize()};
}

// ---- template -------------------------------------------------------------------------------

TEST(ParticleTemplateTest, cookedBlockIs344BytesPlus72PerPhaseAndReadsBackFieldForField) {
  ORV_ParticleGenerator_Template defaults;
  // Seven 4-byte fields, the 344-byte block, one phase and a closing 4 bytes: 28 + 344 + 72 + 4 =
  // 448. Three phases make it 592.
  EXPECT_EQ(writeTemplate(defaults).size(), 448u);

  ORV_ParticleGenerator_Template t;
  t.m_loopPhases = 1;
  t.m_firstFrame = 2;
  t.m_lastFrame = 5;
  t.m_screenSpace = 1;
  auto& p = t.m_parameters;
  p.m_maxParticles = 40;
  p.m_emitAngleMin = -1.25f;
  p.m_spawnBox = ORV::BoundingBox2({-1.0f, -2.0f}, {3.0f, 4.0f});
  p.m_blendMode = 21;
  p.m_updateMode = 0;
  p.m_phases.resize(3);
  p.m_phases[2].m_duration = 0.25f;
  p.m_phases[2].m_colorMax = ORV::ColorRGBA(0.5f, 0.25f, 0.125f, 1.0f);
  const std::vector<std::uint8_t> bytes = writeTemplate(t);
  ASSERT_EQ(bytes.size(), 7 * 4 + 344 + 3 * 72 + 4u);

  ORV_ParticleGenerator_Template back;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "particles"), true);
  back.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  // Writing the copy again and comparing bytes covers every serialized field, also those with no
  // check of their own below.
  EXPECT_EQ(writeTemplate(back), bytes);
  EXPECT_EQ(back.m_parameters.m_phases.size(), 3u);
  EXPECT_EQ(back.m_parameters.m_phases[2].m_colorMax, p.m_phases[2].m_colorMax);
  EXPECT_EQ(back.m_parameters.m_spawnBox, p.m_spawnBox);
  EXPECT_EQ(back.m_screenSpace, 1);
}

TEST(ParticleTemplateTest, aTruncatedBlockFailsItsReadInsteadOfReadingPastTheEnd) {
  ORV_ParticleGenerator_Template t;
  t.m_parameters.m_phases.resize(4);
  std::vector<std::uint8_t> bytes = writeTemplate(t);
  // Four phases make 28 + 344 + 288 + 4 = 664 bytes, so the reader gets 564 and runs out before
  // the template is complete.
  bytes.resize(bytes.size() - 100);
  ORV_ParticleGenerator_Template back;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "cut.bin"), true);
  back.serialize(reader, ORV::SerializeFlags::kData);
  EXPECT_TRUE(reader.hasFailed());
  EXPECT_NE(reader.getError().find("cut.bin"), std::string::npos) << reader.getError();
}

TEST(ParticleTemplateTest, mirroringOncePerFlipChangeAndBackRestores) {
  ORV::ParticleGeneratorParameters p;
  p.m_acceleration = ORV::Vector3(2.0f, -1.0f, 0.0f);
  p.m_angularSpeed = 0.5f;
  p.m_initAngle = 0.3f;
  p.m_pivot = ORV::Vector2(0.25f, 0.5f);
  p.m_spawnBox = ORV::BoundingBox2({-1.0f, 0.0f}, {3.0f, 1.0f});
  p.m_emitAngleMin = -0.5f;
  p.m_emitAngleMax = 1.5f;
  p.m_flipMode = 2;
  const ORV::ParticleGeneratorParameters original = p;

  p.mirror(false);  // the flip state is already 0: nothing
  EXPECT_EQ(p.m_spawnBox, original.m_spawnBox);
  p.mirror(true);
  EXPECT_FLOAT_EQ(p.m_acceleration.x, -2.0f);
  EXPECT_FLOAT_EQ(p.m_angularSpeed, -0.5f);
  EXPECT_FLOAT_EQ(p.m_initAngle, -0.3f);
  EXPECT_FLOAT_EQ(p.m_pivot.x, -0.25f);
  // Negating x turns the range -1..3 into 1..-3, so the ends also trade places to keep the minimum
  // first; the emission angles go the same way, -0.5..1.5 becoming -1.5..0.5.
  EXPECT_EQ(p.m_spawnBox, ORV::BoundingBox2({-3.0f, 0.0f}, {1.0f, 1.0f}));
  EXPECT_NEAR(p.m_emitAngleMin, -1.5f, 1e-6f);
  EXPECT_NEAR(p.m_emitAngleMax, 0.5f, 1e-6f);
  EXPECT_EQ(p.m_flipMode, 3);
  const ORV::ParticleGeneratorParameters once = p;
  p.mirror(true);  // same value again: unchanged
  EXPECT_EQ(p.m_spawnBox, once.m_spawnBox);
  EXPECT_EQ(p.m_initAngle, once.m_initAngle);
  p.mirror(false);
  EXPECT_EQ(p.m_spawnBox, original.m_spawnBox);
  EXPECT_EQ(p.m_acceleration, original.m_acceleration);
  EXPECT_EQ(p.m_initAngle, original.m_initAngle);
  EXPECT_NEAR(p.m_emitAngleMin, original.m_emitAngleMin, 1e-6f);
  EXPECT_NEAR(p.m_emitAngleMax, original.m_emitAngleMax, 1e-6f);
  EXPECT_EQ(p.m_flipMode, 2);
}

// ---- random generators ----------------------------------------------------------------------

TEST(ParticleRandomTest, parkMillerSteps) {
  ORV::RandomLCG r;
  r.setSeed(1);
  EXPECT_EQ(r.nextInt(), 16807u);
  EXPECT_EQ(r.nextInt(), 282475249u);
  EXPECT_EQ(r.nextInt(), 1622650073u);
  r.setSeed(2147483646);
  EXPECT_EQ(r.nextInt(), 2147466840u);  // 16807 x (m - 1) mod m = m - 16807
  // Zero maps to itself, so a generator seeded with 0 never leaves it; a useful seed lies between
  // 1 and 2147483646.
  r.setSeed(0);
  EXPECT_EQ(r.nextInt(), 0u);
  r.setSeed(1);
  EXPECT_FLOAT_EQ(r.nextFloat(), 16807.0f / 2147483648.0f);

  ORV::WanderRandom w;
  EXPECT_EQ(w.getState(), 666u);
  const float first = w.next();
  EXPECT_EQ(w.getState(), 666u * 1664525u + 1013904223u);
  // The nine low bits are dropped and the remaining 23 fit a float exactly, so dividing by 2^23
  // gives a value from 0 up to but not including 1.
  EXPECT_FLOAT_EQ(first, static_cast<float>(w.getState() >> 9) / 8388608.0f);
  const ORV::Vector3 d = w.nextDirection();
  EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
}

// ---- generator: sizing and emission ---------------------------------------------------------

TEST(ParticleGeneratorTest, capacityFollowsMaximumPeriodAndPhaseDurations) {
  GeneratorScope scope;
  struct Case {
    std::uint32_t maxParticles;
    float period;
    float duration;
    std::uint32_t capacity;
  } cases[] = {
      {100, 0.05f, 1.0f, 20},  // one emission every period, each living 1 s
      {10, 0.05f, 1.0f, 10},    {0, 0.05f, 1.0f, 1},
      {100, 0.0f, 1.0f, 100},  // no period: no phase-based sizing
      {5000, 0.0f, 1.0f, 1000},
  };
  // Capacity is the number that can be alive together, 1 s / 0.05 s = 20, limited by the clamped
  // maximum. With a period of 0 there is no such quotient, and the maximum, held to 1 through
  // 1000, decides alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxParticles);
    auto t = makeTemplate(c.maxParticles, c.period, c.duration);
    auto g = scope.make(*t);
    EXPECT_EQ(g->getCapacity(), c.capacity);
    // The parameter is clamped but not cut down to the capacity: the first case keeps 100 beside
    // 20 slots.
    EXPECT_EQ(g->m_params.m_maxParticles, std::min<std::uint32_t>(std::max(c.maxParticles, 1u), 1000u));
  }
}

// A depth spread doubles the quads of the clamped capacity, whatever maximum the template asks.
TEST(ParticleGeneratorTest, aDepthSpreadIsSizedFromTheClampedCapacity) {
  GeneratorScope scope;
  // Eight vertices for each of 0xFFFFFFFF particles would wrap in 32 bits, so the clamp to 1000
  // has to come before the multiplication.
  for (std::uint32_t maxParticles : {100u, 20000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(maxParticles);
    auto t = makeTemplate(maxParticles, 0.0f);
    t->m_parameters.m_depthSpread = 1;
    auto g = scope.make(*t);
    const std::uint32_t capacity = std::min(maxParticles, 1000u);
    EXPECT_EQ(g->getCapacity(), capacity);
    ASSERT_NE(g->getMesh().vertexBuffers[0], nullptr);
    EXPECT_EQ(g->getMesh().vertexBuffers[0]->vertexCount, 8 * capacity);
  }
}

TEST(ParticleGeneratorTest, aFrameOwingThreeAndAFifthEmitsThreeAndCarriesTheFifth) {
  GeneratorScope scope;
  auto t = makeTemplate(100, 0.05f);
  auto g = scope.make(*t);
  g->update(false, 0.16f);
  EXPECT_EQ(g->getActiveCount(), 3u);
  EXPECT_EQ(g->getSpawnedCount(), 3u);
  // 0.16 / 0.05 is 3.2: three start now and 0.2 waits. The carry counts periods, not seconds, so
  // it stands for 0.01 s.
  EXPECT_NEAR(g->getEmissionCarry(), 0.2f, 1e-4f);
  EXPECT_EQ(g->getVisibleCount(), 3u);
}

TEST(ParticleGeneratorTest, emitCountAndStoppingLimitEmission) {
  GeneratorScope scope;
  auto once = makeTemplate(10, 0.05f);
  once->m_parameters.m_emitCount = 1;
  auto g = scope.make(*once);
  for (int i = 0; i < 10; ++i) g->update(false, 0.05f);
  EXPECT_EQ(g->getSpawnedCount(), 1u);
  g->reset();  // the spawned count stays: no second particle
  for (int i = 0; i < 10; ++i) g->update(false, 0.05f);
  EXPECT_EQ(g->getSpawnedCount(), 1u);
  EXPECT_EQ(g->getActiveCount(), 0u);

  auto unlimited = makeTemplate(100, 0.05f, 10.0f);
  auto s = scope.make(*unlimited);
  s->update(false, 0.2f);
  const std::uint32_t alive = s->getActiveCount();
  ASSERT_GT(alive, 0u);
  // True stops emission. The extra second stays well inside the 10 s phase, so an unchanged count
  // means that nothing was added, not that births made up for deaths.
  for (int i = 0; i < 5; ++i) s->update(true, 0.2f);
  EXPECT_EQ(s->getActiveCount(), alive);  // kept, none added
}

TEST(ParticleGeneratorTest, aZeroPeriodEmitsUpToTheFreeSlotsInsteadOfAnEndlessCount) {
  GeneratorScope scope;
  auto t = makeTemplate(8, 0.0f);
  auto g = scope.make(*t);
  g->update(false, 1.0f / 60.0f);
  EXPECT_EQ(g->getActiveCount(), 8u);
  // Dividing a time step by a period of 0 gives infinity, and a carry holding that would spoil the
  // count in later frames.
  EXPECT_TRUE(std::isfinite(g->getEmissionCarry()));
}

TEST(ParticleGeneratorTest, aTextureReadyLateReleasesTheOwedEmissionsAtOnceWithinTheSlots) {
  GeneratorScope scope;
  scope.texture.ready = false;
  auto t = makeTemplate(5, 0.1f, 1.0f);
  auto g = scope.make(*t);
  // Time runs on without the texture: 30 steps of 0.1 s at a 0.1 s period leave 30 emissions owed
  // and none made.
  for (int i = 0; i < 30; ++i) g->update(false, 0.1f);
  EXPECT_EQ(g->getActiveCount(), 0u);
  EXPECT_NEAR(g->getTime(), 3.0f, 1e-4f);
  scope.texture.ready = true;
  g->update(false, 0.1f);
  EXPECT_EQ(g->getActiveCount(), 5u);  // 31 owed, 5 slots
}

TEST(ParticleGeneratorTest, threePhasesEndTheParticleUnlessItLoops) {
  GeneratorScope scope;
  for (std::uint32_t loop : {0u, 1u}) {
    SCOPED_TRACE(loop);
    auto t = makeTemplate(1, 0.0f);
    t->m_parameters.m_emitCount = 1;
    t->m_parameters.m_phases.resize(3);
    t->m_parameters.m_phaseCount = 3;
    for (auto& phase : t->m_parameters.m_phases) phase.m_duration = 0.25f;
    t->m_loopPhases = loop;
    auto g = scope.make(*t);
    g->update(false, 0.001f);
    ASSERT_EQ(g->getActiveCount(), 1u);
    std::vector<std::uint32_t> phases;
    for (int i = 0; i < 4; ++i) {
      // Each step crosses one phase boundary: about 0.3, 0.6, 0.9 and 1.2 s lie in phases 1, 2, 0
      // and 1 of the loop, while without looping the particle ends at 0.75 s.
      g->update(false, 0.3f);
      phases.push_back(g->getActiveCount() != 0 ? g->getParticles()[0].phaseIndex : 99u);
    }
    if (loop != 0) {
      EXPECT_EQ(phases, (std::vector<std::uint32_t>{1, 2, 0, 1}));
    } else {
      EXPECT_EQ(phases, (std::vector<std::uint32_t>{1, 2, 99, 99}));
    }
  }
}

TEST(ParticleGeneratorTest, packedColoursBlendInSevenTerms) {
  EXPECT_EQ(ParticleGenerator::blendPackedColors(0x00000000u, 0xFFFFFFFFu, 0.5f), 0x7F7F7F7Fu);
  // Three quarters is a half plus a quarter, each cut to whole numbers: 127 + 63 = 190, or 0xBE. A
  // single multiplication would give 191.25 and so 0xBF.
  EXPECT_EQ(ParticleGenerator::blendPackedColors(0x00000000u, 0xFFFFFFFFu, 0.75f), 0xBEBEBEBEu);
  EXPECT_EQ(ParticleGenerator::blendPackedColors(0x00000000u, 0x80808080u, 0.25f), 0x20202020u);
}

TEST(ParticleGeneratorTest, phaseColoursBlendTowardTheNextPhaseAndHoldWhenEqual) {
  GeneratorScope scope;
  auto t = makeTemplate(1, 0.0f);
  t->m_parameters.m_emitCount = 1;
  t->m_parameters.m_phases.resize(2);
  t->m_parameters.m_phaseCount = 2;
  t->m_parameters.m_phases[0].m_colorMin = t->m_parameters.m_phases[0].m_colorMax =
      ORV::ColorRGBA(0, 0, 0, 0);
  t->m_parameters.m_phases[0].m_sizeMin = t->m_parameters.m_phases[0].m_sizeMax = ORV::Vector2(0.0f, 0.0f);
  t->m_parameters.m_phases[1].m_sizeMin = t->m_parameters.m_phases[1].m_sizeMax = ORV::Vector2(2.0f, 4.0f);
  auto g = scope.make(*t);
  // A step of 0 emits the particle without aging it, so the next step lands at exactly half of the
  // 1 s phase and the size is halfway between (0, 0) and (2, 4).
  g->update(false, 0.0f);
  g->update(false, 0.5f);
  const ORV::ParticleState& p = g->getParticles()[0];
  EXPECT_EQ(p.startColor, 0u);
  EXPECT_EQ(p.targetColor, 0xFFFFFFFFu);
  EXPECT_EQ(p.color, 0x7F7F7F7Fu);
  EXPECT_FLOAT_EQ(p.size.x, 1.0f);
  EXPECT_FLOAT_EQ(p.size.y, 2.0f);

  auto same = makeTemplate(1, 0.0f);
  same->m_parameters.m_emitCount = 1;
  same->m_parameters.m_phases.resize(2);
  same->m_parameters.m_phaseCount = 2;
  auto h = scope.make(*same);
  h->update(false, 0.0f);
  h->update(false, 0.5f);
  EXPECT_EQ(h->getParticles()[0].color, 0xFFFFFFFFu);
}

TEST(ParticleGeneratorTest, aBackwardFrameRangeRunsBackwards) {
  GeneratorScope scope;
  auto t = makeTemplate(1, 0.0f, 100.0f);
  t->m_parameters.m_emitCount = 1;
  t->m_firstFrame = 3;
  t->m_lastFrame = 1;
  t->m_frameRate = 2.0f;
  auto g = scope.make(*t);
  g->update(false, 0.0f);
  std::vector<std::int32_t> frames;
  for (int i = 0; i < 5; ++i) {
    // The first pass adds no time and so reads the starting frame. At 2 frames per second each
    // later 0.5 s moves on one frame, and after the last frame, 1, the range starts over at 3.
    g->update(false, i == 0 ? 0.0f : 0.5f);
    frames.push_back(g->getParticles()[0].frame);
  }
  EXPECT_EQ(frames, (std::vector<std::int32_t>{3, 2, 1, 3, 2}));
}

TEST(ParticleGeneratorTest, ringEmissionCyclesThroughTheSameDirections) {
  GeneratorScope scope;
  auto t = makeTemplate(8, 0.0f, 100.0f);
  t->m_parameters.m_spawnShape = ORV::ParticleSpawnShape::kCircle;
  t->m_parameters.m_ringDirections = 4;
  t->m_parameters.m_speedVariation = 0.0f;
  t->m_parameters.m_radiusMin = t->m_parameters.m_radiusMax = 1.0f;
  auto g = scope.make(*t);
  g->update(false, 0.01f);
  ASSERT_EQ(g->getActiveCount(), 8u);
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    const ORV::Vector3& a = g->getParticles()[i].position;
    // With four directions, particles i and i + 4 leave along the same one.
    const ORV::Vector3& b = g->getParticles()[i + 4].position;
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    // Rounding to hundredths keeps float noise from counting one direction twice.
    seen.insert({int(std::lround(a.x * 100)), int(std::lround(a.y * 100))});
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(ParticleGeneratorTest, handPlacedParticlesStayInTheirLastPhaseAndFollowTheirOwner) {
  GeneratorScope scope;
  auto t = makeTemplate(4, 0.05f, 0.1f);
  t->m_parameters.m_phases.resize(2);
  t->m_parameters.m_phaseCount = 2;
  auto g = scope.make(*t);
  g->m_params.m_updateMode = ORV::ParticleUpdateMode::kHandPlaced;
  g->spawnHandPlaced(3, 0.0f);
  EXPECT_EQ(g->getActiveCount(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) g->setParticleEnabled(i, true);
  g->setParticleEnabled(7, true);  // past the placed count: ignored
  g->setHandPlacedParticle(1, ORV::Vector3(4.0f, 5.0f, 0.0f), ORV::Vector3(1.0f, 0.0f, 0.0f), 0.5f);
  g->setParticleAlpha(1, 0x40);
  // Two seconds are twenty times the first phase, enough to show that the particles neither run
  // past the last phase nor leave the list.
  for (int i = 0; i < 20; ++i) g->update(false, 0.1f);
  int count = 0;
  for (const ORV::ParticleState* p = g->getHandPlacedList(); p != nullptr; p = p->next) {
    ++count;
    EXPECT_LT(p->phaseIndex, 2u);
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(g->getVisibleCount(), 3u);
  EXPECT_TRUE(g->m_params.m_boundingBox.contains(ORV::Vector2(4.0f, 5.0f)));
}

// ---- pool -----------------------------------------------------------------------------------

TEST(ParticleGeneratorPoolTest, the513thAcquireFailsAndAReleasedIndexReturnsAfterThreeUpdates) {
  ORV::ParticleGeneratorPool pool;
  std::int32_t index = 0;
  ParticleGenerator* first = pool.acquire(index);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(index, 511);
  for (int i = 1; i < 512; ++i) ASSERT_NE(pool.acquire(index), nullptr);
  EXPECT_EQ(pool.acquire(index), nullptr);
  // A failed acquire also overwrites the index with -1, so the caller must not expect an earlier
  // value to survive there.
  EXPECT_EQ(index, -1);

  pool.release(first, 0);  // the wrong index: nothing
  EXPECT_EQ(pool.getReleasedCount(), 0u);
  pool.release(first, -1);  // searched
  EXPECT_EQ(pool.getReleasedCount(), 1u);
  pool.update();
  pool.update();
  // Release parks the index instead of freeing it: it counts as released at once, yet after two
  // updates the pool still has none to give, and the third makes it available.
  EXPECT_EQ(pool.acquire(index), nullptr);
  pool.update();
  ParticleGenerator* again = pool.acquire(index);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(index, 511);
}

}  // namespace
