#pragma once
// The hero's death states.
//
// StateDeath plays his death. Dying off screen, a death actor (the
// template's deathSpawnPath) appears at the nearest point of the screen and
// the hero is drawn there with it; both are kept in view. At the end of the
// animation (or at its soul marker) he turns into a dead soul.
//
// StateDeadSoul is a ghost the player steers freely over the screen, with
// no collisions, gravity or force fields, pushed back into view at the
// edges and tilted by its input, until something sets a reviver
// (setReviver). StateRevive then flies him along two Bezier curves to the
// reviver and gives him a hit point back.

#include <vector>

#include "engine/core/Vector2.h"
#include "game/hero/Tav_HeroState.h"

namespace ORV {

/// What the death states use beside what every state sees: his soft-collision presence, his
/// scripted moves (the page he may be in), his effects, swimming (a revive into water) and his ground
/// moves.
class Tav_HeroDeathState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroPresence& presence() const { return *m_presence; }
  Tav_HeroScriptedMoves& scripted() const { return *m_scripted; }
  Tav_HeroEffects& effects() const { return *m_effects; }
  Tav_HeroSwimming& swimming() const { return *m_swimming; }
  Tav_HeroGroundMoves& ground() const { return *m_ground; }

 private:
  Tav_HeroPresence* m_presence = nullptr;
  Tav_HeroScriptedMoves* m_scripted = nullptr;
  Tav_HeroEffects* m_effects = nullptr;
  Tav_HeroSwimming* m_swimming = nullptr;
  Tav_HeroGroundMoves* m_ground = nullptr;
};

class Tav_PlayerControllerComponent::StateDeath final : public Tav_HeroDeathState {
  ORV_DECLARE_CLASS(StateDeath, Tav_State)
  ORV_DECLARE_CREATABLE(StateDeath)

 public:
  /// His animation's markers: a second death actor where he is, and the soul's start.
  static constexpr std::uint32_t kSpawnAgainMarker = 0x69358684u;
  static constexpr std::uint32_t kSoulStartMarker = 0x9839aff7u;

  ~StateDeath() override;
  NameId getAnimId() const override { return NameId::fromCString("Death"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  /// A level sequence prepared while he dies: the soul takes over at once.
  void setInSequence() { m_inSequence = true; }
  bool isInSequence() const { return m_inSequence; }
  /// Every death actor he left is destroyed (a checkpoint return).
  void reset() { destroySpawnedActors(); }
  void destroySpawnedActors();
  ObjectHandle getFirstDeathActor() const { return m_firstDeathActor; }
  const std::vector<ObjectHandle>& getSpawnedActors() const { return m_spawnedActors; }

 private:
  void spawnDeathActor();
  /// A death actor at position, facing as he does; null when none could be made.
  Actor* createDeathActor(Vector2 position);

  bool m_soulStart = false;
  bool m_spawnAgain = false;
  bool m_inSequence = false;
  ObjectHandle m_firstDeathActor{0u};
  std::vector<ObjectHandle> m_spawnedActors;
};

class Tav_PlayerControllerComponent::StateDeadSoul final : public Tav_HeroDeathState {
  ORV_DECLARE_CLASS(StateDeadSoul, Tav_State)
  ORV_DECLARE_CREATABLE(StateDeadSoul)

 public:
  NameId getAnimId() const override { return NameId::fromCString("DeadSoul"); }
  void onOwnerLoaded(LoadMode /*mode*/) override {}
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;

  /// What brings him back: the reviver, the tangent the flight starts with and where it ends.
  void setReviver(ObjectHandle reviver, Vector2 startTangent, Vector2 target) {
    m_reviver = reviver;
    m_reviveStartTangent = startTangent;
    m_reviveTarget = target;
  }
  ObjectHandle getReviver() const { return m_reviver; }
  float getTilt() const { return m_tilt; }
  float getAngle() const { return m_angle; }
  Vector2 getSmoothedInput() const { return m_smoothedInput; }
  /// Hooks with nothing to do for this hero: another player's soul, a punch on the soul, a sequence.
  void updateOtherPlayer() {}
  void onPunched() {}
  void onSequencePrepare() {}

 private:
  void updateSoulFloat();
  void pushSoulIntoView();

  Vector2 m_followPoint;
  bool m_wasMovingToPoint = false;
  Vector2 m_smoothedInput;
  float m_angle = 0.0f;
  float m_tilt = 0.0f;
  ObjectHandle m_reviver{0u};
  Vector2 m_reviveStartTangent;
  Vector2 m_reviveTarget;
};

class Tav_PlayerControllerComponent::StateRevive final : public Tav_HeroDeathState {
  ORV_DECLARE_CLASS(StateRevive, Tav_State)
  ORV_DECLARE_CREATABLE(StateRevive)

 public:
  NameId getAnimId() const override { return NameId(0x0ebfb598u); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void updateAnimInput() override;

  /// Takes the reviver, start tangent and target, unless a flight is set up already.
  void setupRevive(ObjectHandle reviver, Vector2 startTangent, Vector2 target);
  float getElapsed() const { return m_elapsed; }
  bool isDone() const { return m_done; }
  /// The flight's point and direction at t (0 to 1) from start to target.
  struct CurvePoint {
    Vector2 position;
    Vector2 derivative;
  };
  CurvePoint evaluate(float t) const;

 private:
  Vector2 m_start;
  Vector2 m_startTangent;
  Vector2 m_target;
  ObjectHandle m_reviver{0u};
  float m_elapsed = 0.0f;
  bool m_done = false;
};

/// The camera's visible rectangle at depth z widened by margins (left, right,
/// top, bottom; an axis made empty collapses to the middle of the unwidened
/// one); false when the camera shows no rectangle there.
bool getMarginRect(const Tav_PlayerControllerComponent_Template::ScreenMargins& margins, float z,
                   float (&out)[4]);

}  // namespace ORV
