#pragma once
// Tav_AIComponent: the engine's AI component with the rules every enemy,
// breakable and collectible of the game shares:
//  - one reward per life: the template's spawn-reward event is cloned once per
//    actor and handed to the game manager at the first hit of a life that has
//    a known attacker (the rehit's first attacker, the hit's instigator or its
//    sender);
//  - damage from the ground: each update the material of the edge the actor
//    stands on (and, when asked, of the edges its phantom touches) may hit the
//    actor with a punch (dangerous ground) or bounce it (bouncy ground);
//  - checkpoints: a reload revives the AI with full health, keeps it as it was,
//    or pauses it when dead;
//  - its radius, answered to Tav_EventQueryAIData.
//
// Also here, the reward helpers the game's actions and behaviours share:
// placing a reward event at an actor, reading an owned reward event from a
// template, and copying an object through the serializer.
//
// Template stream after the AI component's fields: reviveOnCheckpoint i32 (1),
// keepStateOnCheckpoint i32 (0), aiRadius f32 (0), rewardEvent (group: "NAME"
// of a Tav_EventSpawnReward form, or invalid, then its data),
// immuneToEnvironmentHits i32 (0), checkPhantomMaterials i32 (0).

#include <cstdint>

#include "engine/ai/AIComponent.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {

class Actor;
class AIAction_Template;
class ClassFactoryMap;
class CSerializerObject;
class EventCrushed;
class PolyLine;
class PolyLineEdge;
class StickToPolylinePhysComponent;
class Tav_EventSpawnReward;
class Tav_GameMaterial_Template;

class Tav_AIComponent_Template : public AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_AIComponent_Template, AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_AIComponent_Template)

 public:
  Tav_AIComponent_Template() = default;
  ~Tav_AIComponent_Template() override;
  Tav_AIComponent_Template(const Tav_AIComponent_Template&) = delete;
  Tav_AIComponent_Template& operator=(const Tav_AIComponent_Template&) = delete;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_reviveOnCheckpoint = 1;
  std::int32_t m_keepStateOnCheckpoint = 0;
  /// Radius at scale 1 answered to Tav_EventQueryAIData.
  float m_aiRadius = 0.0f;
  /// Owned; null for none.
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  std::int32_t m_immuneToEnvironmentHits = 0;
  std::int32_t m_checkPhantomMaterials = 0;
};

class Tav_AIComponent : public AIComponent {
  ORV_DECLARE_CLASS(Tav_AIComponent, AIComponent)
  ORV_DECLARE_CREATABLE(Tav_AIComponent)

 public:
  Tav_AIComponent() = default;
  ~Tav_AIComponent() override;

  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  /// Records the attacker the reward goes to, then the engine's damage.
  void receiveHitStim(const HitStim& stim, std::uint32_t useTable, std::int32_t damage) override;
  /// The engine's damage, then the reward at the first hit of a life with a known attacker.
  void applyHitDamage(ObjectHandle sender, std::uint32_t level, Vector2 direction, Vector3 hitPosition,
                      std::uint32_t useTable, std::int32_t damage) override;
  /// Actor scale y x template radius x runtime factor.
  virtual float getAIRadius() const;

  /// A crush turned into damage when the crusher's faction may hurt this AI
  /// (hurt: the crush deals the level-0 damage and may earn the reward).
  void onCrushed(ObjectHandle crusher, bool hurt, Vector2 direction, Vector3 position);
  /// The hit feedback of the last hit, between its sender and this actor.
  void playHitFx();

  const Tav_AIComponent_Template* getTavTemplate() const;
  StickToPolylinePhysComponent* getStickPhys() const { return m_stickPhys; }
  ObjectHandle getRewardReceiver() const { return m_rewardReceiver; }
  bool isRewardGiven() const { return m_rewardGiven != 0; }
  const Tav_EventSpawnReward* getRewardEvent() const { return m_rewardEvent; }

  /// Runtime factor of the radius answer; behaviours may set it.
  float m_aiRadiusFactor = 1.0f;

  // ---- flying bomb ----
  /// Set: a spawned actor whose behaviour destroys it when it leaves the
  /// active area (the flying bomb) stays instead.
  std::uint32_t m_keepWhenDeactivated = 0;

 protected:
  /// Hits the actor when the ground it stands on, or its phantom touches, is dangerous.
  void checkEnvironmentDamage();
  /// A punch from a dangerous material (true), a bounce from a bouncy harmless one (false).
  bool applyMaterialHit(const PolyLine& polyline, const PolyLineEdge& edge,
                        const Tav_GameMaterial_Template& material);
  void unpauseUnlessStartPaused();

  StickToPolylinePhysComponent* m_stickPhys = nullptr;
  Tav_EventSpawnReward* m_rewardEvent = nullptr;
  ObjectHandle m_rewardReceiver{0u};
  std::uint32_t m_rewardGiven = 0;
};

// ---- reward helpers ---------------------------------------------------------------------------

/// The event's scene := the actor's scene; its position := the actor's
/// position plus the offset turned by the actor's angle (z added as is).
void placeRewardEvent(Tav_EventSpawnReward& event, const Actor& actor, float offX, float offY, float offZ);
/// An owned spawn-reward member in one group: "NAME" (invalid for none) then
/// the object. Reading keeps an object of the same class, else creates one
/// from factory (the serializer's default when null); an unknown id leaves
/// none, and a class that is no spawn-reward form is dropped with a log line
/// naming the file.
void serializeSpawnRewardEventPtr(CSerializerObject& serializer, const char* name,
                                  Tav_EventSpawnReward*& member, const ClassFactoryMap* factory,
                                  std::uint32_t flags);
/// An owned behaviour (action) template member that must be of the class
/// kindName names: read like any polymorphic member, then a template of
/// another class is dropped with a log line naming the file and the member
/// (one bad element must not end the game).
void serializeBehaviorTemplateOfKind(CSerializerObject& serializer, const char* name,
                                     TemplateAIBehavior*& member, ClassId kind, const char* kindName,
                                     std::uint32_t flags);
void serializeActionTemplateOfKind(CSerializerObject& serializer, const char* name,
                                   AIAction_Template*& member, ClassId kind, const char* kindName,
                                   std::uint32_t flags);
/// The log line of a dropped data element: "AI: <file>: <member>: <what>; dropped".
void logDroppedElement(const CSerializerObject& serializer, const char* member, const char* what);
/// The log line of a data value replaced by a usable one: "AI: <file>: <member>: <what>".
void logDataValueReplaced(const CSerializerObject& serializer, const char* member, const char* what);
/// A new copy of event (its class, its stored fields), owned by the caller; null for null.
Tav_EventSpawnReward* cloneSpawnRewardEvent(const Tav_EventSpawnReward* event);
/// Hands a placed reward to the game manager (nothing without one).
void sendRewardToGameManager(Tav_EventSpawnReward& event);

}  // namespace ORV
