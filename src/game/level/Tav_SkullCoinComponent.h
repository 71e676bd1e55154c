#pragma once
// Tav_SkullCoinComponent: the skull coin. Touched by the hero it follows him on
// an elastic tether drawn from its home, pulsing faster and wider as the carry
// goes on, and pays out its Vells when he has carried it long enough or far
// enough. If he is hit, dies or vanishes during the carry, it springs back home
// and waits again. A paid-out coin stays collected across checkpoints.
//
// States: 1 idle (its tween bobs it), 4 carried, 3 returning, 2 paying out,
// 5 done (the actor paused). Its animations are "Idle", "PickUp" and
// "Carried"; its effects "star" (pay-out) and "followPlayer" (carry).
//
// Template stream, after the graphic component's fields: vellCount u32 (25),
// carryTime (20 s; 0 counts as 0.01), textureRepeat (1 per unit), five unused
// values, blendMode u32 (7), tetherTexture path (none: no tether), an unused
// value, the pulse (frequency start 1, end 2; low scale start 2, high start 2,
// low end 0.5, high end 3), two unused values, the follow (offset (0, 0),
// smoothing 1, speed low 0, high 1, factor low 0, high 1), the return spring
// (damping 0.1 s, stiffness 0.5, speed 10), maxCarryDistance (20) and the
// tether (radius 1, waist 0.5, waist distance 5, uv (0, 0), fade-in 0,
// fade-out 0, opacity 1).

#include <cstdint>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/QuadBatch.h"

namespace ORV {

class AnimLightComponent;
class FXControllerComponent;
class TweenComponent;

class Tav_SkullCoinComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(Tav_SkullCoinComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_SkullCoinComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::uint32_t m_vellCount = 25;
  float m_carryTimeSec = 20.0f;
  float m_textureRepeat = 1.0f;
  float m_reserved1 = 0.2f;
  float m_reserved2 = 0.2f;
  float m_reserved3 = 0.3f;
  std::uint32_t m_blendMode = 7;
  FilePath m_tetherTexture;
  float m_reserved4 = 2.0f;
  float m_pulseFreqStart = 1.0f;
  float m_pulseFreqEnd = 2.0f;
  float m_scaleLowStart = 2.0f;
  float m_scaleHighStart = 2.0f;
  float m_scaleLowEnd = 0.5f;
  float m_scaleHighEnd = 3.0f;
  float m_reserved5 = 0.5f;
  float m_reserved6 = 0.1f;
  /// Beside the hero (x mirrored when he faces left), times his scale.
  Vector2 m_followOffset{0.0f, 0.0f};
  float m_followSmoothing = 1.0f;
  float m_followSpeedLow = 0.0f;
  float m_followSpeedHigh = 1.0f;
  float m_followFactorLow = 0.0f;
  float m_followFactorHigh = 1.0f;
  float m_springDampingSec = 0.1f;
  float m_springStiffness = 0.5f;
  float m_returnSpeed = 10.0f;
  float m_maxCarryDistance = 20.0f;
  float m_tetherRadius = 1.0f;
  float m_tetherWaist = 0.5f;
  float m_tetherWaistDistance = 5.0f;
  Vector2 m_tetherUv{0.0f, 0.0f};
  float m_fadeInFraction = 0.0f;
  float m_fadeOutFraction = 0.0f;
  float m_tetherOpacity = 1.0f;
};

class Tav_SkullCoinComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS(Tav_SkullCoinComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(Tav_SkullCoinComponent)

 public:
  enum class State : std::uint32_t { Idle = 1, PayOut = 2, Returning = 3, Carried = 4, Done = 5 };
  /// Quads of the tether strip.
  static constexpr std::uint32_t kTetherQuads = 128;
  /// Below this squared offset a returning coin is home.
  static constexpr float kHomeSquared = 0.001f;

  /// One cross-section of the tether: its two edge points, alpha and texture u.
  struct TetherPoint {
    Vector3 left;
    Vector3 right;
    float alpha = 0.0f;
    float u = 0.0f;
  };

  Tav_SkullCoinComponent() = default;
  ~Tav_SkullCoinComponent() override = default;

  /// With checkpoints: whether it has paid out.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  void update(float dt) override;
  void draw() override;
  void onRemovedFromScene(BaseObject* scene) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;

  /// Picked up by activator: carried, or paid out at once when instant; only while idle and not paid out.
  void pickUp(ObjectHandle activator, bool instant);

  /// The carry's pulse: the scale after stateTime seconds of carryTime.
  static float pulseScale(const Tav_SkullCoinComponent_Template& data, float stateTimeSec);
  /// One step of the return spring; a damping time at or below the step snaps the coin home.
  static void springStep(const Tav_SkullCoinComponent_Template& data, Vector2& offset, Vector2& velocity,
                         float dt);
  /// The 129 cross-sections of the tether from home to coin.
  static void buildTether(const Tav_SkullCoinComponent_Template& data, const Vector3& home,
                          const Vector3& coin, float alpha, std::vector<TetherPoint>& out);

  State getState() const { return m_state; }
  float getStateTime() const { return m_stateTimeSec; }
  bool isCollected() const { return m_collected != 0; }
  const Vector2& getOffset() const { return m_offset; }
  float getTetherAlpha() const { return m_tetherAlpha; }
  ObjectHandle getCarrier() const { return m_carrier; }
  /// Where the coin is drawn: the actor's position plus the animation's turned offset.
  Vector3 drawnPoint() const;

 private:
  const Tav_SkullCoinComponent_Template& coinTemplate() const;
  void reset();
  void enterState(State state);
  void setHeld(bool held);
  void setScale(float scale);
  void playAnim(NameId anim);
  void updateCarried(float dt);
  void payOut();
  bool carrierLost();

  QuadBatch m_tether;
  bool m_hasTether = false;
  State m_state = State::Idle;
  float m_stateTimeSec = 0.0f;
  std::uint32_t m_collected = 0;
  ObjectHandle m_carrier{0u};
  std::int32_t m_lastHitPoints = -1;
  Vector2 m_offset;
  float m_tetherAlpha = 1.0f;
  Vector3 m_followVelocity;
  Vector3 m_followLastTarget;
  Vector2 m_returnVelocity;
  NameId m_currentAnim;
  std::uint32_t m_starFx;
  std::uint32_t m_followFx;
  FXControllerComponent* m_fx = nullptr;
  AnimLightComponent* m_anim = nullptr;
  TweenComponent* m_tween = nullptr;
  std::vector<TetherPoint> m_tetherPoints;
};

}  // namespace ORV
