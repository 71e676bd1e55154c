#pragma once
// Tav_AISleepBehavior: an enemy sleeps (its sleep action, the physics frozen
// when asked) until a trigger wakes it; the wake action plays and the
// behaviour is over. Without a wake action a trigger ends it at once.
//
// Template stream after the behaviour name: sleepAction, wakeAction (action
// templates), freezePhysics i32 (0), wakeOnTrigger i32 (1).

#include <cstdint>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class StickToPolylinePhysComponent;

class Tav_AISleepBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(Tav_AISleepBehavior_Template, 0xd9deb640u, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AISleepBehavior_Template)

 public:
  Tav_AISleepBehavior_Template() = default;
  ~Tav_AISleepBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_sleepAction = nullptr;
  AIAction_Template* m_wakeAction = nullptr;
  std::int32_t m_freezePhysics = 0;
  std::int32_t m_wakeOnTrigger = 1;
};

class Tav_AISleepBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AISleepBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AISleepBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void onEvent(Event* event) override;
  void onActionDone() override;

  AIAction* getSleepAction() const { return m_sleepAction; }
  AIAction* getWakeAction() const { return m_wakeAction; }

 private:
  const Tav_AISleepBehavior_Template& tpl() const;

  AIAction* m_sleepAction = nullptr;
  AIAction* m_wakeAction = nullptr;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

}  // namespace ORV
