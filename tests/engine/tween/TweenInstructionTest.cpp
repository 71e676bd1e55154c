// Tween instructions on their own: the speed profile, the pose each kind
// computes from its template, the ballistic flight of a runtime instruction,
// and the two registries that read instruction lists.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenInstructions.h"
#include "engine/tween/TweenRegistries.h"

namespace {

using ORV::TweenTransform;
using ORV::Vector3;

// Absolute bound for each component. The poses here are at most some ten units in size, so it
// leaves room for float rounding in turned and curved moves.
constexpr float kTolerance = 1e-4f;

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// precompute runs after the fields are set. A test that changes a field of the returned
// instruction has to call it again, as the turn and rotateFrame cases below do.
std::unique_ptr<ORV::TweenTranslationLine_Template> line(Vector3 move, float duration = 1.0f) {
  auto instruction = std::make_unique<ORV::TweenTranslationLine_Template>();
  instruction->m_move = move;
  instruction->m_durationSec = duration;
  instruction->precompute();
  return instruction;
}

// The pose comes in by value: the instruction starts from it and writes its result into the copy,
// so a caller can evaluate several times from one start pose.
TweenTransform evaluated(const ORV::TweenInstruction_Template& instruction, float t,
                         TweenTransform pose = {}) {
  instruction.evaluate(t, pose);
  return pose;
}

// Works on a copy like evaluated, but through applyEnd. The tests chain instructions by passing
// the returned pose, with its position and frameAngle, to the next one.
TweenTransform ended(const ORV::TweenInstruction_Template& instruction, TweenTransform pose = {}) {
  instruction.applyEnd(pose);
  return pose;
}

}  // namespace

TEST(TweenInstructionTest, speedProfileCruisesAndFallsBackToTimeWhenItCannotBeSolved) {
  ORV::TweenSpeedProfile profile;
  profile.accelTime = 0.5f;
  profile.decelTime = 0.5f;
  // Easing of 0.5 s at both ends costs half of each in distance: 3 = v * (2 - (0.5 + 0.5) / 2), so
  // the cruise speed v is 2.
  profile.solve(2.0f, 3.0f);
  EXPECT_NEAR(profile.cruiseSpeed, 2.0f, 1e-6f);
  // A fraction of 0.125 is 0.25 s of the 2 s, still within the acceleration of 2 / 0.5 = 4. The
  // distance is 4 * 0.25 * 0.25 / 2 = 0.125, which is divided by the whole 3.
  EXPECT_NEAR(profile.distanceFraction(0.125f), 0.25f * 0.25f * 0.5f * 4.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(profile.distanceFraction(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(profile.distanceFraction(1.0f), 1.0f, 1e-6f);

  // T = (a + d) / 2 leaves no cruise speed: 0/0 without the guard
  ORV::TweenSpeedProfile degenerate;
  degenerate.accelTime = 1.0f;
  degenerate.decelTime = 1.0f;
  degenerate.solve(1.0f, 5.0f);
  // Exact equality holds because the fallback hands back the time fraction itself, with no
  // arithmetic on the distance of 5.
  for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(degenerate.distanceFraction(t), t);
}

TEST(TweenInstructionTest, translationsReachTheirStatedPoses) {
  const auto straight = line({3.0f, 4.0f, 0.0f});
  expectNear(evaluated(*straight, 0.5f).position, {1.5f, 2.0f, 0.0f});

  // a pure rotation is timed by its angle
  auto turn = line({0.0f, 0.0f, 0.0f}, 2.0f);
  // The helper precomputed a line without rotation, so the new angle needs a second precompute.
  // The 0.5 passed to evaluate is a fraction of the 2 s, not seconds, and gives a quarter turn.
  turn->m_rotationRad = ORV::kPi;
  turn->precompute();
  EXPECT_NEAR(evaluated(*turn, 0.5f).angle, ORV::kPi * 0.5f, kTolerance);

  ORV::TweenTranslationCircle_Template circle;
  // The pose starts at the origin, so this centre gives a radius of 1 and a start on the left of
  // the circle. Half a turn ends at the opposite side, (2, 0, 0), where the direction of travel is
  // straight up: pi / 2.
  circle.m_center = {1.0f, 0.0f, 0.0f};
  circle.m_turns = 0.5f;
  circle.precompute();
  const TweenTransform circleEnd = ended(circle);
  expectNear(circleEnd.position, {2.0f, 0.0f, 0.0f});
  EXPECT_NEAR(circleEnd.heading, ORV::kPi - ORV::kPi * 0.5f, kTolerance);
  // counter-clockwise around the centre: below it halfway
  expectNear(evaluated(circle, 0.5f).position, {1.0f, -1.0f, 0.0f});

  ORV::TweenTranslationSine_Template sine;
  sine.m_axisMove = {10.0f, 0.0f, 0.0f};
  sine.precompute();
  // Amplitude and cycles keep their defaults, which put a crest of height 1 a quarter of the way
  // along. The wave is back on its axis at the end.
  expectNear(evaluated(sine, 0.25f).position, {2.5f, 1.0f, 0.0f});
  expectNear(ended(sine).position, {10.0f, 0.0f, 0.0f});
  // a flat wave is a line along its move, also when the move is turned
  ORV::TweenTranslationSine_Template flat;
  flat.m_axisMove = {0.0f, 6.0f, 0.0f};
  flat.m_amplitude = 0.0f;
  flat.precompute();
  const auto sameLine = line({0.0f, 6.0f, 0.0f});
  for (float t : {0.2f, 0.7f}) expectNear(evaluated(flat, t).position, evaluated(*sameLine, t).position);
  // the wave's length is the whole move's, depth included: (3, 0, 4) runs 5 along x and 4 deep
  ORV::TweenTranslationSine_Template deep;
  // The length is sqrt(3 * 3 + 4 * 4) = 5. A quarter of the way gives x = 1.25 and z = 1, with the
  // crest of 1 added in y.
  deep.m_axisMove = {3.0f, 0.0f, 4.0f};
  deep.precompute();
  expectNear(ended(deep).position, {5.0f, 0.0f, 4.0f});
  expectNear(evaluated(deep, 0.25f).position, {1.25f, 1.0f, 1.0f});
  // The test never sets m_move: precompute derives it from m_axisMove, so it has to run before
  // m_move is read.
  expectNear(deep.m_move, {5.0f, 0.0f, 4.0f});
}

TEST(TweenInstructionTest, rotateFrameTurnsTheFollowingMovesAndATeleportResetsTheFrame) {
  auto first = line({3.0f, 4.0f, 0.0f});
  // Set after the helper has precomputed, hence the second precompute.
  first->m_rotateFrame = 1;
  first->precompute();
  const auto second = line({1.0f, 0.0f, 0.0f});
  TweenTransform pose = ended(*first);
  // The first move points along (0.6, 0.8), so the second one's single unit along x turns into
  // that direction: 3 + 0.6 and 4 + 0.8.
  expectNear(evaluated(*second, 1.0f, pose).position, {3.6f, 4.8f, 0.0f});
  // without rotateFrame the frame is reset at its end
  EXPECT_EQ(ended(*second, pose).frameAngle, 0.0f);

  ORV::TweenTeleport_Template teleport;
  teleport.m_position = {-2.0f, 1.0f, 0.0f};
  // The incoming pose still has the turned frame. The teleport replaces the position instead of
  // adding to it, and the next line then moves one unit along plain x, from -2 to -1.
  pose = ended(teleport, pose);
  EXPECT_EQ(pose.frameAngle, 0.0f);
  expectNear(evaluated(*second, 1.0f, pose).position, {-1.0f, 1.0f, 0.0f});
}

TEST(TweenInstructionTest, ballisticFliesAnAutomaticArcAndGuardsItsDuration) {
  ORV::TweenBallistic_Template data;
  data.m_move = {10.0f, 0.0f, 0.0f};
  data.m_tangentMode = 2;
  data.m_disableCollision = 0;
  ORV::TweenBallistic flight;
  // The order matters: init hands over the template, onStart the pose the flight leaves from, and
  // only then are the control points, the duration and the poses read.
  flight.init(nullptr, &data);
  flight.onStart(TweenTransform{});
  // For this chord of 10 the two inner points lie at half and at four fifths of the way, both
  // raised by 5.
  expectNear(flight.controlPoint(1), {5.0f, 5.0f, 0.0f});
  expectNear(flight.controlPoint(2), {8.0f, 5.0f, 0.0f});
  TweenTransform pose;
  flight.applyEnd(pose);
  expectNear(pose.position, {10.0f, 0.0f, 0.0f});
  // applyEnd has moved the pose to the landing point, so the evaluation gets a fresh one.
  pose = TweenTransform{};
  flight.evaluate(0.5f, pose);
  // A cubic Bezier curve with both inner points at height 5 stands at 3/8 * 5 + 3/8 * 5 = 3.75
  // halfway, so the bound of 3 tells an arc from a flat path.
  EXPECT_GT(pose.position.y, 3.0f);

  struct Case {
    const char* name;
    float speed;
    Vector3 move;
    float expectedDuration;
  };
  // The duration is chord over speed: 10 / 5 = 2 s. A negative speed would give -2 s and is held
  // at 0, and a chord of 0 gives 0 s.
  const Case cases[] = {
      {"speed sets the duration from the chord", 5.0f, {10.0f, 0.0f, 0.0f}, 2.0f},
      {"a negative speed lands at once", -5.0f, {10.0f, 0.0f, 0.0f}, 0.0f},
      {"no chord and a speed: no time", 5.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.m_speed = c.speed;
    data.m_move = c.move;
    // The template is changed in place for each row, but the flight is new, so no duration or
    // start pose carries over from the row before.
    ORV::TweenBallistic timed;
    timed.init(nullptr, &data);
    timed.onStart(TweenTransform{});
    EXPECT_NEAR(timed.getDuration(), c.expectedDuration, 1e-6f);
    TweenTransform at;
    timed.evaluate(0.5f, at);
    // Two rows have no duration and one has no chord either. A division by one of them would show
    // up here as NaN or infinity; the pose itself is left open.
    EXPECT_TRUE(std::isfinite(at.position.x) && std::isfinite(at.position.y) && std::isfinite(at.angle));
  }
}

TEST(TweenInstructionTest, namedBallisticKeepsItsTargetWhileAnUnnamedOneMovesByItsMove) {
  ORV::TweenBallistic_Template data;
  data.m_move = {4.0f, 0.0f, 0.0f};
  data.m_disableCollision = 0;
  ORV::TweenBallistic unnamed;
  unnamed.init(nullptr, &data);
  TweenTransform start;
  start.position = {10.0f, 0.0f, 0.0f};
  // Without a name the move is relative to the start: 10 + 4 = 14.
  unnamed.onStart(start);
  TweenTransform pose = start;
  unnamed.applyEnd(pose);
  expectNear(pose.position, {14.0f, 0.0f, 0.0f});

  data.m_name = ORV::NameId::fromCString("jump");
  ORV::TweenBallistic named;
  // The target is in place before init and onStart, and both must leave it alone. Its x and y are
  // absolute, so neither the start at 10 nor the move of 4 shows in the result, and the unset z
  // ends at the start's depth of 0.
  named.m_target = {1.0f, 2.0f, ORV::kTweenUnset};
  named.init(nullptr, &data);
  named.onStart(start);
  pose = start;
  named.applyEnd(pose);
  expectNear(pose.position, {1.0f, 2.0f, 0.0f});
}

TEST(TweenInstructionTest, registriesHoldTheTwelveKindsUnderTheirStatedIds) {
  struct Kind {
    const char* runtime;
    std::uint32_t runtimeId;
    const char* templateName;
    std::uint32_t templateId;
  };
  // The ids are written out rather than taken from the classes, because lists store them in their
  // bytes: a changed id would make existing lists lose elements, and it fails here.
  const Kind kinds[] = {
      {"TweenTranslationLine", 0x137dd2ec, "TweenTranslationLine_Template", 0xe63a5fea},
      {"TweenTranslationSine", 0x5061d6dd, "TweenTranslationSine_Template", 0xa6cfc699},
      {"TweenTranslationCircle", 0xaba19e1e, "TweenTranslationCircle_Template", 0x18724de5},
      {"TweenBallistic", 0x61d21a33, "TweenBallistic_Template", 0x712f3b64},
      {"TweenInstructionWait", 0xb183a017, "TweenInstructionWait_Template", 0x0441b2ad},
      {"TweenInstructionEvent", 0x9d2bc771, "TweenInstructionEvent_Template", 0x1633b282},
      {"TweenInstructionFX", 0xcf6afa8b, "TweenInstructionFX_Template", 0x6699d058},
      {"TweenInstructionInput", 0x54c97896, "TweenInstructionInput_Template", 0xaa2ba0f3},
      {"TweenInstructionAnim", 0x62831525, "TweenInstructionAnim_Template", 0xa7732122},
      {"TweenInstructionFlip", 0xb295de78, "TweenInstructionFlip_Template", 0x608702cf},
      {"TweenInstructionPlaySet", 0x36939cb0, "TweenInstructionPlaySet_Template", 0x025c92cf},
      {"TweenTeleport", 0x0e51c181, "TweenTeleport_Template", 0x647a2951},
  };
  // Together with the lookups below, the sizes prove that the registries hold these kinds and no
  // others.
  EXPECT_EQ(ORV::tweenInstructionRegistry().size(), 12u);
  EXPECT_EQ(ORV::tweenInstructionTemplateRegistry().size(), 12u);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.runtime);
    // The create functions return a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<ORV::TweenInstruction> runtime(ORV::createTweenInstruction(ORV::ClassId(kind.runtimeId)));
    ASSERT_NE(runtime, nullptr);
    EXPECT_STREQ(ORV::tweenInstructionRegistry().find(ORV::ClassId(kind.runtimeId))->className, kind.runtime);
    std::unique_ptr<ORV::TweenInstruction_Template> data(
        ORV::createTweenInstructionTemplate(ORV::ClassId(kind.templateId)));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(ORV::tweenInstructionTemplateRegistry().find(ORV::ClassId(kind.templateId))->className,
                 kind.templateName);
    // A template names its runtime class and also creates it, and the two must agree.
    EXPECT_EQ(data->getInstructionClassId(), ORV::ClassId(kind.runtimeId));
    std::unique_ptr<ORV::TweenInstruction> made(data->createInstruction());
    EXPECT_EQ(made->getClassId(), ORV::ClassId(kind.runtimeId));
    // each registry makes only its own half
    EXPECT_EQ(ORV::createTweenInstruction(ORV::ClassId(kind.templateId)), nullptr);
    EXPECT_EQ(ORV::createTweenInstructionTemplate(ORV::ClassId(kind.runtimeId)), nullptr);
  }
  EXPECT_TRUE(ORV::TweenTranslationLine::isClassKindOf(ORV::TweenTranslation::kClassId));
  EXPECT_FALSE(ORV::TweenInstructionWait::isClassKindOf(ORV::TweenTranslation::kClassId));
}

TEST(TweenInstructionTest, aListDropsAnUnregisteredElementAndKeepsTheRestInOrder) {
  // an element carries no length: a class nobody registered can only be passed over
  // when it has no bytes after its id, as here
  auto elementBytes = [](std::unique_ptr<ORV::TweenInstruction_Template> instruction) {
    // The serializer handles whole lists, so the element is written as a list of one and the
    // 4-byte count is cut off, leaving the class id and the fields.
    std::vector<std::unique_ptr<ORV::TweenInstruction_Template>> one;
    one.push_back(std::move(instruction));
    ORV::MemoryArchive archive;
    {
      ORV::CSerializerObjectBinary writer(&archive, false);
      ORV::serializePolymorphicList(writer, "instructions", one, &ORV::tweenInstructionTemplateRegistry(),
                                    ORV::SerializeFlags::kData);
    }
    return std::vector<std::uint8_t>(archive.getData() + 4, archive.getData() + archive.getSize());
  };
  // The count is stored high byte first and includes the unregistered element, so it says 3
  // although two are kept.
  std::vector<std::uint8_t> bytes = {0, 0, 0, 3};
  for (std::uint8_t b : elementBytes(line({1.0f, 0.0f, 0.0f}, 1.0f))) bytes.push_back(b);
  for (std::uint8_t b : {0x12, 0x34, 0x56, 0x78}) bytes.push_back(b);
  for (std::uint8_t b : elementBytes(line({0.0f, 2.0f, 0.0f}, 3.0f))) bytes.push_back(b);

  std::vector<std::unique_ptr<ORV::TweenInstruction_Template>> read;
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "list"), true);
  ORV::serializePolymorphicList(reader, "instructions", read, &ORV::tweenInstructionTemplateRegistry(),
                                ORV::SerializeFlags::kData);
  EXPECT_FALSE(reader.hasFailed()) << reader.getError();
  // Nothing left over shows that the reader took just the 4 id bytes of the unknown element. One
  // byte more or less would have shifted the element after it.
  EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
  ASSERT_EQ(read.size(), 2u);
  // The durations 1 and 3 tell the two lines apart and so prove their order.
  EXPECT_EQ(read[0]->m_durationSec, 1.0f);
  EXPECT_EQ(read[1]->m_durationSec, 3.0f);

  // runtime lists take runtime kinds only: a template id there is dropped the same way
  std::vector<std::uint8_t> runtimeBytes = {0, 0, 0, 1};
  const std::uint32_t templateId = ORV::TweenInstructionWait_Template::kClassId.value();
  // Shifting from 24 down to 0 writes the id high byte first, the same order as the count.
  for (int shift : {24, 16, 8, 0}) runtimeBytes.push_back(std::uint8_t(templateId >> shift));
  std::vector<std::unique_ptr<ORV::TweenInstruction>> runtime;
  ORV::CSerializerObjectBinary runtimeReader(
      new ORV::MemoryArchive(runtimeBytes.data(), runtimeBytes.size(), "instance"), true);
  ORV::serializePolymorphicList(runtimeReader, "instructions", runtime, &ORV::tweenInstructionRegistry(),
                                ORV::SerializeFlags::kData);
  EXPECT_TRUE(runtime.empty());
}
