#pragma once
// Tav_AIVells2Behavior: the behaviour of every collectible Vell, placed in a
// level or spawned as a reward. The Vell idles until the player touches it
// (Tav_EventRewardPickedUp) or something throws it towards him
// (Tav_EventVellEjection). It then asks the score-Vell actor to count it,
// flies a short way in the world, and hands one flying record per Vell counted
// to the score-Vell component, which draws them flying to the counter. The
// Vell's own actor is hidden at the hand-over, follows its own flight unseen
// and at last pauses (a spawned Vell is destroyed). A pick-up standing for
// several Vells orbits them round a centre first.
//
// States: 1 idle, 2 picked (short world flight), 3 flying (records handed
// over), 4 arrived, 5 collected, 6 ejected (thrown on an arc), 7 orbit (one
// frame: the orbit records are handed over). A checkpoint revert puts every
// Vell not collected before the checkpoint back at its place, idle and seen.
//
// Template stream after the behaviour name: leadTimeX (0.5), leadTimeY (0.2),
// spareFloatA (0.8), arrivalAlpha (0.2), orbitTimeUnit (1), startsStage i32
// (0), spareNameA, spareNameB (NameIds), spareFile (path), spareFloatB (1),
// handOverStagger (0.1), orbitAngularSpeed (10), spareValue u32
// (0x3f800000), vanishDelay (0.3), worldFlightTime (0.25), spriteBox (box),
// endSizeFactor (0.5), fadeStart (0.5), regionDetectorScale (1.5); f32 unless
// told. The spare fields are read and not used.

#include <array>
#include <cstdint>

#include "engine/ai/AIBehavior.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/ai/rewards/FlyingVell.h"

namespace ORV {

class Actor;
class PlayerDetectorComponent;
class Tav_EventVellEjection;

class Tav_AIVells2Behavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIVells2Behavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIVells2Behavior_Template)

 public:
  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  float m_leadTimeX = 0.5f;
  float m_leadTimeY = 0.2f;
  float m_spareFloatA = 0.8f;
  float m_arrivalAlpha = 0.2f;
  float m_orbitTimeUnit = 1.0f;
  std::int32_t m_startsStage = 0;
  NameId m_spareNameA;
  NameId m_spareNameB;
  FilePath m_spareFile;
  float m_spareFloatB = 1.0f;
  float m_handOverStagger = 0.1f;
  float m_orbitAngularSpeed = 10.0f;
  std::uint32_t m_spareValue = 0x3f800000u;
  float m_vanishDelay = 0.3f;
  float m_worldFlightTime = 0.25f;
  BoundingBox2 m_spriteBox{{-0.25f, 0.0f}, {0.25f, 0.345f}};
  float m_endSizeFactor = 0.5f;
  float m_fadeStart = 0.5f;
  float m_regionDetectorScale = 1.5f;
};

class Tav_AIVells2Behavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIVells2Behavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIVells2Behavior)

 public:
  enum State : std::int32_t {
    kIdle = 1,
    kPicked = 2,
    kFlying = 3,
    kArrived = 4,
    kCollected = 5,
    kEjected = 6,
    kOrbit = 7,
  };
  enum PickMode : std::uint32_t { kPlainPickup = 0, kOrbitPickup = 1, kEjection = 2 };

  /// The screen point of the score counter every flight ends at.
  static constexpr Vector2 kScoreTarget{450.0f, 100.0f};
  static constexpr std::uint32_t kMaxPhaseAnims = 16;
  static constexpr NameId kPlainPickSound{0xac205a3fu};
  static constexpr NameId kRedPickSound{0x506d5e97u};

  Tav_AIVells2Behavior();
  /// Leaves the checkpoint-revert listeners.
  ~Tav_AIVells2Behavior() override;

  void finishSetup() override;
  void onPostResourcesReady() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void activate() override {}

  std::int32_t getState() const { return m_state; }
  bool isRed() const { return m_red != 0; }
  bool isCollected() const;
  std::uint32_t getVellCount() const { return m_vellCount; }
  const FlyingVell& getFlight() const { return m_flight; }
  const Tav_AIVells2Behavior_Template& tpl() const;

 private:
  void setCollected(bool collected);
  void collect(ObjectHandle picker, bool aim, std::uint32_t mode, std::uint32_t count);
  bool startScoreFlight(Actor* picker, bool direct);
  void sendAddVell(ObjectHandle picker);
  void setState(std::int32_t state);
  void resetToIdle();
  void onVellEjection(const Tav_EventVellEjection& event);
  float followFlight();
  void handOverToScore();
  void handOverOrbit();
  void playPickEffects();
  void playPickSound();
  void updateRedMode();
  void updateDetectorScale();
  void dephaseIdleAnims();
  /// Shows or hides the Vell's picture (its animation, or its plain graphic).
  void setDrawn(bool drawn);
  void setAlpha(float alpha);

  std::int32_t m_state = 0;
  float m_stateTime = 0.0f;
  std::uint32_t m_red = 0;
  std::array<std::int32_t, kMaxPhaseAnims> m_phaseAnimIndices{};
  std::uint32_t m_phaseAnimCount = 0;
  Vector2 m_ejectStart{0.0f, 0.0f};
  Vector2 m_ejectVelocity{0.0f, 0.0f};
  Vector2 m_ejectHalfAccel{0.0f, 0.0f};
  float m_ejectDuration = 0.0f;
  std::uint32_t m_addVellResult = 0;
  std::uint32_t m_addVellSent = 0;
  std::uint32_t m_aimAtPicker = 1;
  Vector2 m_scoreTarget{0.0f, 0.0f};
  std::uint32_t m_vellCount = 1;
  std::int32_t m_vellKind = 0;
  std::int32_t m_staggerIndex = 0;
  Vector3 m_orbitCentre{0.0f, 0.0f, 0.0f};
  float m_orbitTimeUnit = 0.0f;
  float m_orbitAngularSpeed = 1.0f;
  float m_orbitRadius = 1.0f;
  std::uint32_t m_orbitCount = 1;
  std::uint32_t m_orbitIndex = 1;
  std::uint32_t m_pickMode = kPlainPickup;
  FlyingVell m_flight;
  NameId m_currentAnim;
  PlayerDetectorComponent* m_playerDetector = nullptr;
  std::uint32_t m_collectedFallback = 0;
  std::uint32_t m_directPickup = 0;
  bool m_listening = false;
};

}  // namespace ORV
