#pragma once
// The hero's hit reactions. StateHitReceive takes the received hit on entry:
// the hit's feedback and hit point, then the reaction of its type and level
// (a lift for types 1 and 2, a push for 4, a blast for 6, a knock-back that
// turns him to face the hit for any other), and waits for the reaction to end:
// its animation's end, or any input once the animation says he may leave. A
// new hit while it runs restarts the reaction in place. Thrown against an edge
// he hands over to StateHitReceiveCrash, which pins him to it until its
// animation ends.

#include "engine/core/ObjectHandle.h"
#include "game/hero/Tav_HeroState.h"

namespace ORV {

/// What the hit reactions use beside what every state sees: his ground and air moves, his hang,
/// swimming and the regions he is in.
class Tav_HeroHitState : public Tav_PlayerControllerComponent::Tav_State {
 protected:
  void takeParts(Tav_PlayerControllerComponent& hero) override;

  Tav_HeroGroundMoves& ground() const { return *m_ground; }
  Tav_HeroAirMoves& air() const { return *m_air; }
  Tav_HeroHang& hang() const { return *m_hang; }
  Tav_HeroSwimming& swimming() const { return *m_swimming; }
  Tav_HeroRegions& regions() const { return *m_regions; }

 private:
  Tav_HeroGroundMoves* m_ground = nullptr;
  Tav_HeroAirMoves* m_air = nullptr;
  Tav_HeroHang* m_hang = nullptr;
  Tav_HeroSwimming* m_swimming = nullptr;
  Tav_HeroRegions* m_regions = nullptr;
};

class Tav_PlayerControllerComponent::StateHitReceive final : public Tav_HeroHitState {
  ORV_DECLARE_CLASS(StateHitReceive, Tav_State)
  ORV_DECLARE_CREATABLE(StateHitReceive)

 public:
  /// Markers of the reaction's animation: the end of a reaction (finish when
  /// dead), the lift's landing (stop sliding), the moment he may leave, and a slide.
  static constexpr NameId kFinishMarker{0x47a4bb62u};
  static constexpr NameId kStopSlideMarker{0xa6f0e476u};
  static constexpr NameId kCanLeaveMarker{0xba493671u};
  static constexpr NameId kSlideMarker{0xe40eb68du};

  NameId getAnimId() const override { return NameId::fromCString("ReceiveHit"); }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// On an edge after a lift, the speed input follows the speed he had.
  void updateAnimInput() override;

  /// A new hit while the reaction runs: the reaction starts again (death when he is dead).
  void restartHit();
  /// The level of the hit being reacted to.
  std::uint32_t getLevel() const;

 private:
  void applyHitReaction(bool again);
  /// The exit test of the hit's type; true when it changed the state.
  bool testHitType();
  bool enterCrash();
  void finishHit();
  bool leaveHitByInput();

  ObjectHandle m_crashPolyline{0u};
  std::int32_t m_crashEdge = -1;
  Vector2 m_lastSpeed;
  bool m_firstPhase = false;
  bool m_canLeave = false;
  bool m_finish = false;
  bool m_crashPending = false;
  bool m_stopSlide = false;
  bool m_slide = false;
  bool m_landed = false;
};

class Tav_PlayerControllerComponent::StateHitReceiveCrash final : public Tav_HeroHitState {
  ORV_DECLARE_CLASS(StateHitReceiveCrash, Tav_State)
  ORV_DECLARE_CREATABLE(StateHitReceiveCrash)

 public:
  static constexpr NameId kDeadMarker{0x47a4bb62u};

  NameId getAnimId() const override { return NameId(0xbfe7cc2au); }
  /// The edge he is thrown against, set before the state is entered.
  void setCrashEdge(ObjectHandle polyline, std::int32_t edge) {
    m_crashPolyline = polyline;
    m_crashEdge = edge;
  }
  void onEnter() override;
  void onExit() override;
  bool checkStateChange(float dt) override;
  void update(float dt) override;
  void onEvent(Event* event) override;

  float getTargetAngle() const { return m_targetAngle; }

 private:
  ObjectHandle m_crashPolyline{0u};
  std::int32_t m_crashEdge = -1;
  Vector2 m_lastPosition;
  float m_distance = 0.0f;
  float m_targetAngle = 0.0f;
  bool m_firstFrame = false;
  bool m_dead = false;
};

}  // namespace ORV
