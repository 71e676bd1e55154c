#pragma once
// Tav_AIScoreVellBehavior: the bookkeeper of collected Vells, on the level's
// one score-Vell actor. A collected Vell asks it how many Vells its pick-up is
// worth (Tav_EventAddVell); it answers and keeps that credit pending while the
// Vells fly; each arrival at the counter (Tav_EventVellReachesScore) moves
// credit into the level's Vell count, which never passes 100. It also runs the
// red stage: a stage-starting Vell turns it on for a while, and ordinary Vells
// are then worth more (and shown red).
//
// Template stream after the behaviour name: stageDuration f32 (1), plainValue
// u32 (1), stageValue u32 (4), orbitCount u32 (5), spareEventA and spareEventB
// (polymorphic events, read and kept, not used).

#include <cstdint>
#include <memory>

#include "engine/ai/AIBehavior.h"
#include "engine/core/ObjectHandle.h"
#include "game/events/Tav_VellQueryEvents.h"

namespace ORV {

class Event;

class Tav_AIScoreVellBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIScoreVellBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIScoreVellBehavior_Template)

 public:
  Tav_AIScoreVellBehavior_Template() = default;
  ~Tav_AIScoreVellBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  float m_stageDuration = 1.0f;
  std::uint32_t m_plainValue = 1;
  std::uint32_t m_stageValue = 4;
  /// Credit of the stage-starting Vell, and the places on its orbit.
  std::uint32_t m_orbitCount = 5;
  std::unique_ptr<Event> m_spareEventA;
  std::unique_ptr<Event> m_spareEventB;
};

class Tav_AIScoreVellBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIScoreVellBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIScoreVellBehavior)

 public:
  /// The most Vells a level counts.
  static constexpr std::int32_t kMaxLevelVells = 100;

  Tav_AIScoreVellBehavior() = default;
  /// Leaves the checkpoint-revert listeners.
  ~Tav_AIScoreVellBehavior() override;

  /// Listens for the Vell events, publishes its actor as the level's score actor.
  void finishSetup() override;
  void activate() override {}
  /// Ends the red stage once its time is over.
  void update(float dt) override;
  void onEvent(Event* event) override;

  const Tav_AIScoreVellBehavior_Template& tpl() const;
  /// The red stage lasts.
  bool isInStage() const { return m_stage == Tav_VellStage::Red; }
  Tav_VellStage getStage() const { return m_stage; }
  std::uint32_t getPending() const { return m_pending; }

 private:
  float m_stageTimer = 0.0f;
  Tav_VellStage m_stage = Tav_VellStage::Normal;
  std::uint32_t m_pending = 0;
  bool m_listening = false;
};

class Tav_ScoreVellAIComponent;

/// The running level's score-Vell actor (kept by the game manager), or null.
Actor* getScoreVellActor();
/// The running level's score-Vell actor's flying-Vell component, or null.
Tav_ScoreVellAIComponent* getScoreVellComponent();
/// The running level's score-Vell behaviour, or null.
Tav_AIScoreVellBehavior* getScoreVellBehavior();

}  // namespace ORV
