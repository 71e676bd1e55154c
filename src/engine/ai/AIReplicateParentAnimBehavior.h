#pragma once
// AIReplicateParentAnimBehavior: the actor plays whatever animation its
// parent's AI is playing (the animation of the parent's current action). The
// parent is the actor's bind parent or its first link parent. Parent
// animations listed as replaced, or that the actor's animation set lacks,
// play the fallback animation instead. The behaviour has no actions.
//
// Template stream after the behaviour name: useBindParent i32 (0),
// fallbackAnim NameId (invalid), replacedAnims (u32 count, then groups holding
// "VAL" NameId).

#include <cstdint>
#include <vector>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class AIReplicateParentAnimBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIReplicateParentAnimBehavior_Template, 0x445e5733u, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(AIReplicateParentAnimBehavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  std::int32_t m_useBindParent = 0;
  NameId m_fallbackAnim;
  std::vector<NameId> m_replacedAnims;
};

class AIReplicateParentAnimBehavior : public AIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIReplicateParentAnimBehavior, 0x0834f668u, AIBehavior)
  ORV_DECLARE_CREATABLE(AIReplicateParentAnimBehavior)

 public:
  void activate() override;
  void update(float dt) override;

  NameId getCurrentAnim() const { return m_currentAnim; }

 private:
  Actor* findParent() const;

  NameId m_currentAnim;
  std::uint32_t m_parent = 0;
};

}  // namespace ORV
