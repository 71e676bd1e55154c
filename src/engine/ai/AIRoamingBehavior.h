#pragma once
// AIRoamingBehavior: an actor that walks to and fro on its polyline. It idles,
// then walks (the move action, its direction flipped at every walk), and
// idles again when the idle action has not ended the walk first: as soon as
// the free run ahead along the edges (stopping before a drop steeper than 45
// degrees or at the end of the chain) is shorter than the distance the actor
// covers in one second at its current speed.
//
// Template stream after the behaviour name: idle (group: "NAME" of an
// AIIdleAction_Template kind, or invalid, then its data), move (same, of the
// AIMoveAction_Template kind).

#include <cstdint>

#include "engine/ai/AIBehavior.h"

namespace ORV {

class AIIdleAction_Template;
class AIMoveAction;
class AIMoveAction_Template;
class StickToPolylinePhysComponent;

class AIRoamingBehavior_Template : public TemplateAIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIRoamingBehavior_Template, 0xdc60f442u, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(AIRoamingBehavior_Template)

 public:
  AIRoamingBehavior_Template() = default;
  ~AIRoamingBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIIdleAction_Template* m_idle = nullptr;
  AIMoveAction_Template* m_move = nullptr;
};

class AIRoamingBehavior : public AIBehavior {
  ORV_DECLARE_CLASS_WITH_ID(AIRoamingBehavior, 0x2795bf49u, AIBehavior)
  ORV_DECLARE_CREATABLE(AIRoamingBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void onActionDone() override;
  void update(float dt) override;

  AIAction* getIdleAction() const { return m_idle; }
  AIMoveAction* getMoveAction() const { return m_move; }

 private:
  StickToPolylinePhysComponent* m_physics = nullptr;
  AIAction* m_idle = nullptr;
  AIMoveAction* m_move = nullptr;
};

}  // namespace ORV
