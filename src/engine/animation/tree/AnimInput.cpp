/*
 * Turns named input values into yes/no decisions and mapped floats. Criterion records are matched
 * to an input vector once, in create; evaluate then reads the live value through the kept index,
 * and checkCriteria or allCriteriaHold combine the answers. Procedural inputs are instead looked
 * up on first use in evaluateInput, which remembers the index in the struct it is given. Both
 * routes find inputs by name through findAnimInput, and the vector is only read here.
 */
#include "engine/animation/tree/AnimInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

namespace {

/// Operator NameIds by code.
constexpr std::uint32_t kOperatorIds[6] = {
    0x8B2DF96Cu,  // <
    0x15285401u,  // <=
    0x8CAECE26u,  // >
    0x4D07B33Fu,  // >=
    0x158D0FAFu,  // ==
    0x0FB9AE83u,  // !=
};

// An operator code outside 0 to 5 gives false. With a NaN on either side, codes 0 to 4 give false
// and code 5 gives true.
template <class T>
bool compare(std::uint32_t op, T v, T r) {
  switch (op) {
    case 0:
      return v < r;
    case 1:
      return v <= r;
    case 2:
      return v > r;
    case 3:
      return v >= r;
    case 4:
      return v == r;
    case 5:
      return !(v == r);
    default:
      return false;
  }
}

}  // namespace

// ============================================================================
// [SECTION] inputs and declarations
// ============================================================================

float AnimInput::asFloat() const {
  if (m_type == kAnimInputF32) return m_value.f;
  // Above 2^24 not every u32 has an exact float: 16777217 becomes 16777216.
  if (m_type == kAnimInputU32) return float(m_value.u);
  return 0.0f;
}

std::int32_t findAnimInput(const AnimInputVector& inputs, NameId name) {
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // With duplicate names the earliest entry wins, and the later ones cannot be reached by name.
    if (inputs[i].m_name == name) return std::int32_t(i);
  }
  return -1;
}

void InputDesc::serialize(CSerializerObject& s) {
  if (!s.openGroup("InputDesc")) return;
  serializeFields(s);
  s.closeGroup();
}

void InputDesc::serializeFields(CSerializerObject& s) {
  s.serializeNameId("name", m_name);
  // The type passes through a signed local for the enum call and is copied back, so a value that
  // was read reaches m_type. The label numbers must stay equal to kAnimInputF32 and kAnimInputU32.
  std::int32_t type = std::int32_t(m_type);
  s.serializeEnumBegin("type", type);
  s.serializeEnumLabel(0, "float");
  s.serializeEnumLabel(1, "u32");
  s.serializeEnumEnd();
  m_type = std::uint32_t(type);
}

// ============================================================================
// [SECTION] criteria
// ============================================================================

void AnimInputCriterion_Template::serialize(CSerializerObject& s) {
  if (!s.openGroup("criterion")) return;
  s.serializeNameId("name", m_input);
  s.serializeNameId("operator", m_operator);
  s.serializeF32("value", m_value);
  s.serializeI32("sufficient", m_sufficient);
  s.closeGroup();
}

std::int32_t animCriterionOperatorCode(NameId op) {
  // The position in kOperatorIds is the code compare switches on, so table and switch must keep
  // the same order: ">=" is entry 3 and case 3.
  for (std::int32_t i = 0; i < 6; ++i) {
    if (op.value() == kOperatorIds[i]) return i;
  }
  return -1;
}

std::unique_ptr<AnimInputCriterion> AnimInputCriterion::create(const AnimInputCriterion_Template& data,
                                                               const AnimInputVector& inputs) {
  const std::int32_t index = findAnimInput(inputs, data.m_input);
  const std::int32_t op = animCriterionOperatorCode(data.m_operator);
  if (index < 0 || op < 0) return nullptr;
  auto criterion = std::make_unique<AnimInputCriterion>();
  // This is the address of the vector object, not of an element, so that object must outlive the
  // criterion and stay in place.
  criterion->m_inputs = &inputs;
  criterion->m_index = std::uint32_t(index);
  const AnimInput& input = inputs[std::size_t(index)];
  criterion->m_reference.m_type = input.m_type;
  if (input.m_type == kAnimInputF32) {
    criterion->m_reference.setFloat(data.m_value);
  } else {
    // truncation toward zero; negatives (and NaN) become 0, huge values the largest u32
    const float v = data.m_value;
    std::uint32_t u = 0;
    // The limits come before the cast because converting an out-of-range float to u32 is
    // undefined. The literal rounds to 2^32 as a float, so the largest value reaching the cast is
    // 4294967040. A reference of 2.7 becomes 2: an input of 3 then passes ">", and an input of 2
    // passes "==".
    if (v >= 4294967295.0f) {
      u = 0xFFFFFFFFu;
    } else if (v > 0.0f) {
      u = std::uint32_t(v);
    }
    criterion->m_reference.setU32(u);
  }
  criterion->m_operator = std::uint32_t(op);
  criterion->m_sufficient = data.m_sufficient != 0 ? 1u : 0u;
  return criterion;
}

bool AnimInputCriterion::evaluate() const {
  if (m_inputs == nullptr || m_index >= m_inputs->size()) return false;
  const AnimInput& input = (*m_inputs)[m_index];
  // The union member is picked by the input's present type, while the reference was stored for the
  // type seen in create, so an input's type must not change after its criteria are built.
  if (input.m_type != kAnimInputF32) return compare(m_operator, input.m_value.u, m_reference.m_value.u);
  return compare(m_operator, input.m_value.f, m_reference.m_value.f);
}

AnimCriterionList createCriteria(const std::vector<AnimInputCriterion_Template>& records,
                                 const AnimInputVector& inputs) {
  AnimCriterionList list;
  for (const AnimInputCriterion_Template& record : records) {
    // A dropped record no longer restricts anything; if all are dropped, the list is empty and
    // therefore holds.
    if (auto criterion = AnimInputCriterion::create(record, inputs)) list.push_back(std::move(criterion));
  }
  return list;
}

bool checkCriteria(const AnimCriterionList& criteria) {
  bool result = true;
  for (const auto& criterion : criteria) {
    // The last result evaluated is what a completed loop returns. A failing sufficient criterion
    // followed by a plain one that holds gives true; in the reverse order the list gives false.
    result = criterion->evaluate();
    if (!result && !criterion->isSufficient()) return false;
    if (result && criterion->isSufficient()) return true;
  }
  return result;
}

bool allCriteriaHold(const AnimCriterionList& criteria) {
  for (const auto& criterion : criteria) {
    if (!criterion->evaluate()) return false;
  }
  return true;
}

void serializeCriterionList(CSerializerObject& serializer, const char* name,
                            std::vector<AnimInputCriterion_Template>& records) {
  serializeContainer(
      serializer, name, records, [](CSerializerObject& s, AnimInputCriterion_Template& r) { r.serialize(s); },
      16);
}

// ============================================================================
// [SECTION] procedural inputs
// ============================================================================

void ProceduralInput::serialize(CSerializerObject& s) {
  if (!s.openGroup("ProceduralInput")) return;
  serializeFields(s);
  s.closeGroup();
}

void ProceduralInput::serializeFields(CSerializerObject& s) {
  s.serializeNameId("input", m_input);
  s.serializeF32("min", m_inMin);
  s.serializeF32("max", m_inMax);
  s.serializeF32("minOutput", m_outMin);
  s.serializeF32("maxOutput", m_outMax);
  // The flag bits travel as three separate integers, and any nonzero value read counts as set:
  // wrap 1, abs 0, scale 1 gives flags 5.
  std::int32_t wrap = (m_flags & kWrap) != 0 ? 1 : 0;
  std::int32_t absolute = (m_flags & kAbsolute) != 0 ? 1 : 0;
  std::int32_t scale = (m_flags & kScale) != 0 ? 1 : 0;
  s.serializeI32("wrap", wrap);
  s.serializeI32("abs", absolute);
  s.serializeI32("scale", scale);
  if (s.isReading()) {
    m_flags =
        std::uint8_t((wrap != 0 ? kWrap : 0) | (absolute != 0 ? kAbsolute : 0) | (scale != 0 ? kScale : 0));
    // The name may have changed with the data, so the next evaluation has to search again.
    m_cachedIndex = -1;
  }
}

float evaluateInput(ProceduralInput& p, const AnimInputVector& inputs, float a, float b) {
  // The cache is checked against the array it is used with: a copy evaluated
  // against an array of another layout finds its input again instead of
  // reading a stranger's.
  const bool cacheHolds = p.m_cachedIndex >= 0 && std::size_t(p.m_cachedIndex) < inputs.size() &&
                          inputs[std::size_t(p.m_cachedIndex)].m_name == p.m_input;
  if (!cacheHolds) {
    p.m_cachedIndex = findAnimInput(inputs, p.m_input);
    if (p.m_cachedIndex < 0) return 0.0f;
  }
  float v = inputs[std::size_t(p.m_cachedIndex)].asFloat();
  // Equal limits would make range zero and the division below invalid.
  if (p.m_inMin == p.m_inMax) return p.m_outMin;
  // The absolute value is taken before the minimum is subtracted: with limits 10 and 20, an input
  // of -15 becomes 15, then 5, and maps to the middle of the output range.
  if ((p.m_flags & ProceduralInput::kAbsolute) != 0) v = std::fabs(v);
  v -= p.m_inMin;
  const float range = p.m_inMax - p.m_inMin;
  // Only values past the maximum wrap; those below the minimum are clamped. With limits 10 and 30,
  // an input of 55 gives 45, wraps to 5 and yields t = 0.25. An input of exactly 30 does not wrap
  // and yields t = 1.
  if ((p.m_flags & ProceduralInput::kWrap) != 0 && v > range) v = std::fmod(v, range);
  const float t = std::clamp(v / range, 0.0f, 1.0f);
  const float m = p.m_outMin + (p.m_outMax - p.m_outMin) * t;
  return (p.m_flags & ProceduralInput::kScale) != 0 ? a + m * b : m;
}

}  // namespace ORV
