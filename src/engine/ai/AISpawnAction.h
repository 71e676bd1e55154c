#pragma once
// AISpawnAction: creates actors from an actor file through the spawn pool, at
// the actor (or at one of its bones), fanned out from a first angle by an
// angle step, and ends in the same frame. Each spawned actor receives the
// copy of the template's event and then, when this actor was itself spawned
// by a chain, the original sender of that chain (EventSetOriginalSender).
//
// Template stream: the AIAction_Template fields, then actorFile FilePath,
// bone NameId, event (polymorphic), count u32, firstAngle f32, angleStep f32.

#include <cstdint>
#include <memory>

#include "engine/ai/AIAction.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"

namespace ORV {

class AISpawnAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AISpawnAction_Template, 0x4143df33u, AIAction_Template)
  ORV_DECLARE_CREATABLE(AISpawnAction_Template)

 public:
  AISpawnAction_Template();
  ~AISpawnAction_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  /// The ".act" file of the spawned actors.
  FilePath m_actorFile;
  /// Valid: spawn at this bone of the actor's animation.
  NameId m_bone;
  std::unique_ptr<Event> m_event;
  std::uint32_t m_count = 1;
  /// Radians.
  float m_firstAngle = 0.0f;
  float m_angleStep = 0.0f;
};

class AISpawnAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AISpawnAction, 0x79cb3be0u, AIAction)
  ORV_DECLARE_CREATABLE(AISpawnAction)

 public:
  AISpawnAction();
  ~AISpawnAction() override;

  /// Registers the actor file with the spawn pool and copies the template's event.
  void finishSetup() override;
  void onEvent(Event* event) override;
  void activate() override;

  std::uint32_t getPoolEntry() const { return m_poolEntry; }
  std::uint32_t getOriginalSender() const { return m_originalSender; }

 private:
  std::uint32_t m_poolEntry = 0xFFFFFFFFu;
  bool m_registered = false;
  std::unique_ptr<Event> m_event;
  std::uint32_t m_originalSender = 0;
};

}  // namespace ORV
