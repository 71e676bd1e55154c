#pragma once
// AIMoveAction: walks an actor with the character physics along the polyline
// it stands on, at a steady speed, towards the end of the current edge or,
// with its backward flag set, towards its start, facing the way it walks. It
// never ends by itself (the ground friction is off while it walks): its behaviour decides when the walk is
// over (the roaming behaviour turns it round before a drop). Off a polyline it waits.
//
// The backward flag belongs to the action and keeps its value between walks;
// the template gives its first value. The template's class id is the kind a
// roaming behaviour's move action must be of.
//
// Template stream after the action fields: speed f32 (2), backward i32 (0).

#include <cstdint>

#include "engine/ai/AIAction.h"

namespace ORV {

class AIMoveAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AIMoveAction_Template, 0xdebbefcfu, AIAction_Template)
  ORV_DECLARE_CREATABLE(AIMoveAction_Template)

 public:
  AIMoveAction_Template();
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  /// Units per second along the edges.
  float m_speed = 2.0f;
  std::int32_t m_backward = 0;
};

class AIMoveAction : public AIAction {
  ORV_DECLARE_CLASS(AIMoveAction, AIAction)
  ORV_DECLARE_CREATABLE(AIMoveAction)

 public:
  void finishSetup() override;
  void update(float dt) override;
  /// Stops the actor where it stands.
  void deactivate() override;

  std::uint32_t isBackward() const { return m_backward; }
  void setBackward(std::uint32_t backward) { m_backward = backward; }

 private:
  std::uint32_t m_backward = 0;
  std::uint32_t m_frictionMuted = 0;
  float m_savedFrictionScale = 1.0f;
};

}  // namespace ORV
