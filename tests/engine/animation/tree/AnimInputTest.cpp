// Anim inputs: criteria by operator and input type, criteria lists with
// sufficient entries, procedural input mapping and its per-array cache.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimTreeHarness.h"
#include "engine/animation/tree/AnimInput.h"

using AnimTreeTest::criterion;
using AnimTreeTest::id;
using ORV::AnimInput;
using ORV::AnimInputVector;

namespace {

// Makes a list with a single input "x" of the given type. One setter runs, picked by type, so the
// value argument meant for the other type is ignored and callers pass 0 for it.
AnimInputVector oneInput(std::uint32_t type, float f, std::uint32_t u) {
  AnimInput input;
  input.m_type = type;
  input.m_name = id("x");
  if (type == ORV::kAnimInputF32) {
    input.setFloat(f);
  } else {
    input.setU32(u);
  }
  return {input};
}

}  // namespace

// One row per operator, each tried just below, at and just above the reference 2. For "<=" the
// inputs 1, 2, 3 give true, true, false.
TEST(AnimInputTest, operatorsAreKnownByTheNameIdOfTheirText) {
  struct Case {
    const char* op;
    std::uint32_t id;
    bool below, equal, above;
  };
  const Case cases[] = {
      {"<", 0x8B2DF96Cu, true, false, false},  {"<=", 0x15285401u, true, true, false},
      {">", 0x8CAECE26u, false, false, true},  {">=", 0x4D07B33Fu, false, true, true},
      {"==", 0x158D0FAFu, false, true, false}, {"!=", 0x0FB9AE83u, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Pins the id that the operator text hashes to. criterion() stores this id and not the text,
    // so a change of the hash shows here by itself, apart from the comparison results.
    EXPECT_EQ(id(c.op).value(), c.id);
    AnimInputVector inputs = oneInput(ORV::kAnimInputF32, 0.0f, 0);
    // The criterion is made once and evaluate() takes no arguments, so it reads the input through
    // what it was bound to here. The vector has to outlive the criterion, and values set later are
    // seen without making it again.
    auto made = ORV::AnimInputCriterion::create(criterion("x", c.op, 2.0f), inputs);
    ASSERT_NE(made, nullptr);
    const float values[] = {1.0f, 2.0f, 3.0f};
    const bool expected[] = {c.below, c.equal, c.above};
    for (int k = 0; k < 3; ++k) {
      inputs[0].setFloat(values[k]);
      EXPECT_EQ(made->evaluate(), expected[k]) << values[k];
    }
  }
  AnimInputVector inputs = oneInput(ORV::kAnimInputF32, 0.0f, 0);
  // An operator text outside the six and a name with no matching input both give a null pointer,
  // so the result of create has to be checked before use.
  EXPECT_EQ(ORV::AnimInputCriterion::create(criterion("x", "=>", 2.0f), inputs), nullptr);
  EXPECT_EQ(ORV::AnimInputCriterion::create(criterion("missing", "<", 2.0f), inputs), nullptr);
  // != holds with a NaN operand
  inputs[0].setFloat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(ORV::AnimInputCriterion::create(criterion("x", "!=", 2.0f), inputs)->evaluate());
  // NaN compares unequal to every number, so == is false in the same state where != is true.
  EXPECT_FALSE(ORV::AnimInputCriterion::create(criterion("x", "==", 2.0f), inputs)->evaluate());
}

// The reference is converted to the type of the input when the criterion is made: for a U32 input
// 2.5 becomes 2 and -3 becomes 0, while an F32 input keeps the fraction.
TEST(AnimInputTest, aU32InputComparesWithTheValueTruncatedAndNegativesAsZero) {
  AnimInputVector u32 = oneInput(ORV::kAnimInputU32, 0.0f, 2);
  // For whole inputs "> 2" and "> 2.5" give the same answers, so the truncation can be seen in the
  // stored reference but not in the two evaluations that follow.
  EXPECT_EQ(ORV::AnimInputCriterion::create(criterion("x", ">", 2.5f), u32)->getReference().m_value.u, 2u);
  EXPECT_FALSE(ORV::AnimInputCriterion::create(criterion("x", ">", 2.5f), u32)->evaluate());
  u32[0].setU32(3);
  EXPECT_TRUE(ORV::AnimInputCriterion::create(criterion("x", ">", 2.5f), u32)->evaluate());
  // Converting -3.0f straight to an unsigned type is undefined in C++, so the result is pinned to
  // 0. As a consequence an input of 0 counts as equal to -3.
  EXPECT_EQ(ORV::AnimInputCriterion::create(criterion("x", "==", -3.0f), u32)->getReference().m_value.u, 0u);
  u32[0].setU32(0);
  EXPECT_TRUE(ORV::AnimInputCriterion::create(criterion("x", "==", -3.0f), u32)->evaluate());

  AnimInputVector f32 = oneInput(ORV::kAnimInputF32, 2.6f, 0);
  EXPECT_TRUE(ORV::AnimInputCriterion::create(criterion("x", ">", 2.5f), f32)->evaluate());
  // 2.4 tells the two conversions apart: it is not above 2.5, but it would be above a reference
  // truncated to 2.
  f32[0].setFloat(2.4f);
  EXPECT_FALSE(ORV::AnimInputCriterion::create(criterion("x", ">", 2.5f), f32)->evaluate());
}

// The entries are checked in order. A plain entry that is false fails the list, a sufficient entry
// that is true decides it, and a sufficient entry that is false passes to the next. When the
// entries run out, the last result stands, which is why "A true, S false" ends false.
TEST(AnimInputTest, criteriaListsHoldByPlainAndSufficientEntries) {
  AnimInputVector inputs;
  for (const char* name : {"a", "b"}) {
    AnimInput in;
    in.m_name = id(name);
    inputs.push_back(in);
  }
  struct Case {
    const char* name;
    bool firstSufficient, secondSufficient;
    float a, b;
    bool expected;
  };
  // each criterion holds when its input is 1
  const Case cases[] = {
      {"plain+sufficient: A true, B false gives the last result", false, true, 1, 0, false},
      {"plain+sufficient: A false fails at once", false, true, 0, 1, false},
      {"plain+sufficient: both true", false, true, 1, 1, true},
      {"sufficient+plain: S true decides", true, false, 1, 0, true},
      {"sufficient+plain: S false passes to P", true, false, 0, 1, true},
      {"plain+plain: one false", false, false, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both inputs are already in the vector when the criteria are bound to them; their values are
    // set afterwards and are read when the list is checked.
    auto list = ORV::createCriteria(
        {criterion("a", "==", 1.0f, c.firstSufficient), criterion("b", "==", 1.0f, c.secondSufficient)},
        inputs);
    ASSERT_EQ(list.size(), 2u);
    inputs[0].setFloat(c.a);
    inputs[1].setFloat(c.b);
    EXPECT_EQ(ORV::checkCriteria(list), c.expected);
  }
  // An empty list holds, so having no criteria means no restriction.
  EXPECT_TRUE(ORV::checkCriteria({}));
  // records naming no input are dropped
  EXPECT_EQ(ORV::createCriteria({criterion("a", "==", 1.0f), criterion("zz", "==", 1.0f)}, inputs).size(),
            1u);
}

// The value is mapped to (value - min) / (max - min) and clamped to 0..1. Wrap folds a value above
// the range first: 25 on 0..10 becomes 5, giving 0.5, yet -5 still gives 0. Absolute turns -5 into
// 5. Scale then gives a + m * b, here 2 + 0.5 * 4 = 4. An empty range returns 0 before scaling,
// where scaling would have given 2.
TEST(AnimInputTest, proceduralInputMapsRangesWithWrapAbsoluteAndScale) {
  struct Case {
    const char* name;
    float inMin, inMax;
    std::uint8_t flags;
    float value;
    float expected;
  };
  using P = ORV::ProceduralInput;
  const Case cases[] = {
      {"wrap 25 on 0..10", 0, 10, P::kWrap, 25, 0.5f},
      {"no wrap 25 clamps", 0, 10, 0, 25, 1.0f},
      {"below the range, wrap", 0, 10, P::kWrap, -5, 0.0f},
      {"below the range", 0, 10, 0, -5, 0.0f},
      {"absolute -5", 0, 10, P::kAbsolute, -5, 0.5f},
      {"min = max gives out min", 3, 3, 0, 100, 0.0f},
      {"min = max ignores scale", 3, 3, P::kScale, 100, 0.0f},
      {"scale: a + m * b", 0, 10, P::kScale, 5, 2.0f + 0.5f * 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh mapping for each case, so no cached index or flag carries over from the one before.
    P p;
    p.m_input = id("x");
    p.m_inMin = c.inMin;
    p.m_inMax = c.inMax;
    p.m_flags = c.flags;
    const AnimInputVector inputs = oneInput(ORV::kAnimInputF32, c.value, 0);
    // 2 and 4 are passed in every case but count only with kScale; used elsewhere they would spoil
    // the other expected values.
    EXPECT_FLOAT_EQ(ORV::evaluateInput(p, inputs, 2.0f, 4.0f), c.expected);
  }
  // a u32 input is converted
  P p;
  p.m_input = id("x");
  p.m_inMax = 10.0f;
  EXPECT_FLOAT_EQ(ORV::evaluateInput(p, oneInput(ORV::kAnimInputU32, 0, 5), 0, 1), 0.5f);
}

// The index cached from one array must not be trusted in the next. "speed" sits at 1 in the first
// array, but the second has a single element, so index 1 would read past its end and the name has
// to be looked up again.
TEST(AnimInputTest, proceduralInputFindsItsInputAgainInAnArrayOfAnotherLayout) {
  ORV::ProceduralInput p;
  p.m_input = id("speed");
  AnimInputVector first(2);
  first[0].m_name = id("other");
  first[0].setFloat(0.9f);
  first[1].m_name = id("speed");
  first[1].setFloat(0.25f);
  EXPECT_FLOAT_EQ(ORV::evaluateInput(p, first, 0, 1), 0.25f);
  EXPECT_EQ(p.m_cachedIndex, 1);
  AnimInputVector second(1);
  second[0].m_name = id("speed");
  second[0].setFloat(0.75f);
  EXPECT_FLOAT_EQ(ORV::evaluateInput(p, second, 0, 1), 0.75f);
  AnimInputVector none(1);
  none[0].m_name = id("other");
  EXPECT_EQ(ORV::evaluateInput(p, none, 0, 1), 0.0f);
  // Asked twice on purpose: the second call starts from whatever the first miss left in the cache
  // and must give 0 as well.
  EXPECT_EQ(ORV::evaluateInput(p, none, 0, 1), 0.0f);
}
