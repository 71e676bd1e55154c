#pragma once
// TemplatePickable: the file template of placed objects (base of the actor
// template). It adds the default angle, the default scale and one u32 whose
// meaning belongs to the systems that read it; all three are read from the
// template file and kept.

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class TemplatePickable : public TemplateObj {
  ORV_DECLARE_CLASS(TemplatePickable, TemplateObj)

 public:
  TemplatePickable() = default;
  explicit TemplatePickable(const FilePath& path) : TemplateObj(path) {}

  /// Default angle (f32 angle), default scale (Vector2), the u32, in that order.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  float getDefaultAngle() const { return m_defaultAngleRad; }
  const Vector2& getDefaultScale() const { return m_defaultScale; }
  std::uint32_t getPickableWord() const { return m_pickableWord; }

 private:
  float m_defaultAngleRad = 0.0f;
  Vector2 m_defaultScale{1.0f, 1.0f};
  std::uint32_t m_pickableWord = 1;
};

}  // namespace ORV
