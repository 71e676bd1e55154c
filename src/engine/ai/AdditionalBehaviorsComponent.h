#pragma once
// AdditionalBehaviorsComponent: lets level data give an actor extra AI
// behaviours without touching its AI component. At load it adds its template's
// behaviours to the actor's AIComponent as extern behaviours, starts one of
// them by name, and switches between them when the actor is triggered on or
// off (EventTrigger). A behaviour may switch the actor's physics off while it
// is current; the physics gets back the state it had before when another
// behaviour replaces it. Every switch goes through an EventChangeBehaviourQuery
// sent to the own actor, so the AI component keeps control (and an extern
// behaviour may refuse to be left).
//
// Template stream: behaviors (u32 count, then one group per entry: the
// behaviour template (polymorphic, "NAME" rule), name NameId, names (u32
// count, then groups holding "VAL" NameId), physicsOff i32, transitions (u32
// count, then groups holding from and to NameIds), secondName NameId),
// startBehavior NameId, onTriggerBehavior NameId, offTriggerBehavior NameId,
// physicsAlwaysOff i32, useTransitions i32. The component stores nothing.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/EngineArray.h"
#include "engine/core/NameId.h"

namespace ORV {

class AIBehavior;
class AIComponent;
class PhysComponent;
class TemplateAIBehavior;

/// One additional behaviour of the template.
struct AdditionalBehaviorEntry {
  struct Transition {
    NameId m_from;
    NameId m_to;
  };

  AdditionalBehaviorEntry() = default;
  AdditionalBehaviorEntry(const AdditionalBehaviorEntry&) = delete;
  AdditionalBehaviorEntry& operator=(const AdditionalBehaviorEntry&) = delete;
  AdditionalBehaviorEntry(AdditionalBehaviorEntry&& other) noexcept;
  AdditionalBehaviorEntry& operator=(AdditionalBehaviorEntry&& other) noexcept;
  ~AdditionalBehaviorEntry();

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// The template's behaviour name when there is a template, else the own name.
  NameId getName() const;

  /// Owned; null: the entry names a behaviour the AI component already has.
  TemplateAIBehavior* m_behavior = nullptr;
  NameId m_name;
  /// Kept for the data; not used here.
  std::vector<NameId> m_names;
  std::int32_t m_physicsOff = 0;
  std::vector<Transition> m_transitions;
  /// Kept for the data; not used here.
  NameId m_secondName;
};

class AdditionalBehaviorsComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(AdditionalBehaviorsComponent_Template, 0x56987861u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(AdditionalBehaviorsComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<AdditionalBehaviorEntry> m_behaviors;
  NameId m_startBehavior;
  NameId m_onTriggerBehavior;
  NameId m_offTriggerBehavior;
  std::int32_t m_physicsAlwaysOff = 0;
  std::int32_t m_useTransitions = 0;
};

class AdditionalBehaviorsComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(AdditionalBehaviorsComponent, 0x0e48d199u, ActorComponent)
  ORV_DECLARE_CREATABLE(AdditionalBehaviorsComponent)

 public:
  struct Record {
    /// Owned by the AI component; null for an entry without a template.
    AIBehavior* m_behavior = nullptr;
    const AdditionalBehaviorEntry* m_entry = nullptr;
    /// The physics' disabled flag before this behaviour switched it off.
    std::uint32_t m_savedPhysicsDisabled = 0;
  };

  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  /// Asks the AI component for the named behaviour, then switches the physics
  /// as the old and new entries ask.
  void changeBehavior(NameId name, std::uint32_t restart);
  /// The first record whose entry carries name, or null.
  Record* findRecord(NameId name);

  const EngineArray<Record>& getRecords() const { return m_records; }
  AIComponent* getAIComponent() const { return m_aiComponent; }

 private:
  const AdditionalBehaviorsComponent_Template* additionalTemplate() const;
  void onTrigger(bool activated);

  EngineArray<Record> m_records;
  AIComponent* m_aiComponent = nullptr;
  PhysComponent* m_phys = nullptr;
};

}  // namespace ORV
