#pragma once
// Animation inputs: the named numbers gameplay writes each frame and animation
// trees, sound modifiers and effects read.
//
//   InputDesc              a declaration in a component template (name, type)
//   AnimInput              the current value of one declared input (f32 or u32 bits)
//   AnimInputCriterion     one input compared with a constant by one of six operators
//   ProceduralInput        one input mapped linearly from an input range to an output range
//
// A component owns its vector of AnimInput; criteria and procedural inputs read
// it. Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/NameId.h"

namespace ORV {

class CSerializerObject;

/// Value types of an input.
inline constexpr std::uint32_t kAnimInputF32 = 0;
inline constexpr std::uint32_t kAnimInputU32 = 1;

/// One input: its type, name and four value bytes (read as f32 or u32 by type).
struct AnimInput {
  std::uint32_t m_type = kAnimInputF32;
  NameId m_name;
  union {
    float f;
    std::uint32_t u;
  } m_value{0.0f};

  /// The value as f32: a u32 input converted, an unknown type 0.
  float asFloat() const;
  void setFloat(float value) { m_value.f = value; }
  void setU32(std::uint32_t value) { m_value.u = value; }
  /// The value in the type the input was declared with (a u32 input takes 0 for a negative one).
  void setValue(float value) {
    if (m_type == kAnimInputU32) {
      setU32(value <= 0.0f ? 0u : static_cast<std::uint32_t>(value));
    } else {
      setFloat(value);
    }
  }
};

using AnimInputVector = std::vector<AnimInput>;

/// Index of the first input named name, or -1.
std::int32_t findAnimInput(const AnimInputVector& inputs, NameId name);

/// Declaration of an input in a template.
struct InputDesc {
  std::uint32_t m_type = kAnimInputF32;
  NameId m_name;

  /// One group: the name, then the type as an enumeration.
  void serialize(CSerializerObject& serializer);
  void serializeFields(CSerializerObject& serializer);
};

// ---- criteria ----------------------------------------------------------------------------

struct AnimInputCriterion_Template {
  NameId m_input;
  /// The NameId of the operator's text: "<", "<=", ">", ">=", "==", "!=".
  NameId m_operator;
  float m_value = 0.0f;
  std::int32_t m_sufficient = 0;

  void serialize(CSerializerObject& serializer);
};

/// The operator code (0..5) of an operator NameId, or -1.
std::int32_t animCriterionOperatorCode(NameId op);

class AnimInputCriterion final {
 public:
  /// A criterion on the first input of inputs named as the template's, or
  /// null when there is none or the operator is unknown. The criterion points
  /// into inputs: the vector must not reallocate while the criterion lives.
  static std::unique_ptr<AnimInputCriterion> create(const AnimInputCriterion_Template& data,
                                                    const AnimInputVector& inputs);

  /// Compares the input's current value with the reference (as u32 when the
  /// input is not an f32 input).
  bool evaluate() const;
  bool isSufficient() const { return m_sufficient != 0; }
  /// The reference value as stored (u32 inputs: truncated toward zero, negatives 0).
  const AnimInput& getReference() const { return m_reference; }

 private:
  const AnimInputVector* m_inputs = nullptr;
  std::uint32_t m_index = 0;
  AnimInput m_reference;
  std::uint32_t m_operator = 0;
  std::uint32_t m_sufficient = 0;
};

using AnimCriterionList = std::vector<std::unique_ptr<AnimInputCriterion>>;

/// Builds the criteria of records against inputs; records that give none are dropped.
AnimCriterionList createCriteria(const std::vector<AnimInputCriterion_Template>& records,
                                 const AnimInputVector& inputs);

/// Plain criteria must all hold; a sufficient one that holds decides at once;
/// a failing sufficient one is passed over unless it is the last. Empty holds.
bool checkCriteria(const AnimCriterionList& criteria);

/// Every criterion holds by evaluate alone (sufficient flags ignored); empty holds.
bool allCriteriaHold(const AnimCriterionList& criteria);

/// Serializes a list of criterion records: u32 count, then each record.
void serializeCriterionList(CSerializerObject& serializer, const char* name,
                            std::vector<AnimInputCriterion_Template>& records);

// ---- procedural inputs --------------------------------------------------------------------

struct ProceduralInput {
  static constexpr std::uint8_t kWrap = 1;
  static constexpr std::uint8_t kAbsolute = 2;
  static constexpr std::uint8_t kScale = 4;

  NameId m_input;
  /// Index of the input in the array last evaluated against; -1 before the first find.
  /// Each node keeps its own copy, so the cache never lives in a shared template.
  std::int32_t m_cachedIndex = -1;
  float m_inMin = 0.0f;
  float m_inMax = 1.0f;
  float m_outMin = 0.0f;
  float m_outMax = 1.0f;
  std::uint8_t m_flags = 0;

  /// One group: input, ranges, then the wrap, absolute and scale flags as i32.
  void serialize(CSerializerObject& serializer);
  void serializeFields(CSerializerObject& serializer);
};

/// The input mapped from [inMin, inMax] to [outMin, outMax] (see ProceduralInput);
/// with the scale flag a + mapped * b. 0 when inputs has no such input.
float evaluateInput(ProceduralInput& input, const AnimInputVector& inputs, float a, float b);

}  // namespace ORV
