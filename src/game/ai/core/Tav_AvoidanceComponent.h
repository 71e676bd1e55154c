#pragma once
// Tav_AvoidanceComponent: enrols its actor in the avoidance registry
// (AvoidanceManager) while the actor is active. On activation it takes the
// actor's record (created by the manager on first use), fills it from its
// template and the actor's position; every update keeps the position current;
// deactivation and destruction remove the record again.
//
// Template stream, after the component-template base (no fields): active i32
// (0), value1 f32 (1.0), value2 f32 (0.1), value3 f32 (1.0; read and kept,
// unused). The component stores no fields of its own.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

struct AvoidanceRecord;

class Tav_AvoidanceComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_AvoidanceComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_AvoidanceComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// Written into the record's active flag (non-zero: the record counts as active).
  std::int32_t m_active = 0;
  float m_value1 = 1.0f;
  float m_value2 = 0.1f;
  float m_value3 = 1.0f;
};

class Tav_AvoidanceComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_AvoidanceComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_AvoidanceComponent)

 public:
  Tav_AvoidanceComponent() = default;
  /// Leaves the registry when still enrolled.
  ~Tav_AvoidanceComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Takes the template's active flag.
  void onOwnerLoaded(LoadMode mode) override;
  /// Enrols: the actor's record gets the active flag, the template's values and the position.
  void onActivated() override;
  /// Keeps the record's position current and marks it updated.
  void update(float dt) override;
  /// Leaves the registry: the record is deleted.
  void onDeactivated() override;

  /// The actor's record while enrolled, else null (owned by the manager).
  const AvoidanceRecord* getRecord() const { return m_record; }
  /// The active flag the record takes at each update (a reacting enemy marks itself).
  void setRecordActive(bool active) { m_recordActive = active ? 1u : 0u; }
  bool isRecordActive() const { return m_recordActive != 0; }

 private:
  const Tav_AvoidanceComponent_Template* avoidanceTemplate() const;
  void leaveRegistry();
  void writePosition();

  AvoidanceRecord* m_record = nullptr;
  std::uint32_t m_recordActive = 0;
};

}  // namespace ORV
