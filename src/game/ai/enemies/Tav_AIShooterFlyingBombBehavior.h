#pragma once
// Tav_AIShooterFlyingBombBehavior: a flying bomb. It waits until a trigger
// sends it off (or hovers from its activation), flies in along a Bezier curve
// to its target (the trigger's sender, or the actor that sender's virtual link
// holds), growing from its start scale to its own size, then hovers and burns
// its fuse, blinking faster and faster, and explodes when the fuse runs out,
// when an actor its faction may hit enters its detector, or when shots bring
// its health below 1. Hits count at most once every 0.2 s; every accepted one
// restarts the hit countdown input and is answered with EventHitSuccessful.
// On the way it takes the fog of the level where its activator stands.
//
// A bomb spawned during play that leaves the active area is destroyed, unless
// its AI component carries the keep flag.
//
// Template stream after the behaviour name: flyInAction (an AIBezierAction
// template; another kind is dropped with a log line), hoverAction,
// fuseAction, explodeAction (action template groups), fuseLoopAnim NameId,
// countdownAnim NameId, fuseTime f32 (0: no fuse), waitForTrigger i32 (0),
// startScale f32 (1), patchVariant u32 (0), explodeAfterFlyIn i32 (0),
// offsetMin Vector2 (0, 0.5), offsetMax Vector2 (0, 0.5).

#include <cstdint>

#include "engine/ai/AIBehavior.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AIBezierAction;
class DetectorComponent;
class EventTrigger;
class HitStim;

class Tav_AIShooterFlyingBombBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AIShooterFlyingBombBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIShooterFlyingBombBehavior_Template)

 public:
  Tav_AIShooterFlyingBombBehavior_Template() = default;
  ~Tav_AIShooterFlyingBombBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_flyInAction = nullptr;
  AIAction_Template* m_hoverAction = nullptr;
  AIAction_Template* m_fuseAction = nullptr;
  AIAction_Template* m_explodeAction = nullptr;
  /// Its length is the period of the blink input.
  NameId m_fuseLoopAnim;
  /// Its length is the period of the hit countdown input.
  NameId m_countdownAnim;
  float m_fuseTime = 0.0f;
  std::int32_t m_waitForTrigger = 0;
  float m_startScale = 1.0f;
  std::uint32_t m_patchVariant = 0;
  std::int32_t m_explodeAfterFlyIn = 0;
  Vector2 m_offsetMin{0.0f, 0.5f};
  Vector2 m_offsetMax{0.0f, 0.5f};
};

class Tav_AIShooterFlyingBombBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AIShooterFlyingBombBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AIShooterFlyingBombBehavior)

 public:
  /// Anim inputs: the fuse blink phase (0 to 1) and the hit countdown (1 down to 0).
  static constexpr NameId kBlinkInput{0x780b9874u};
  static constexpr NameId kCountdownInput{0x9b99bc83u};
  /// Seconds during which a further hit does no damage.
  static constexpr float kHitCooldown = 0.2f;

  void finishSetup() override;
  void onPostResourcesReady() override;
  void onDeactivated() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void writeAnimInputs() override;
  void activate() override;
  void deactivate() override;
  void onActionDone() override;

  AIBezierAction* getFlyIn() const { return m_flyIn; }
  AIAction* getHover() const { return m_hover; }
  AIAction* getFuse() const { return m_fuse; }
  AIAction* getExplode() const { return m_explode; }
  ObjectHandle getTarget() const { return m_target; }
  float getBlinkTime() const { return m_blinkTime; }
  float getCountdownTime() const { return m_countdownTime; }
  /// The values last written to the two anim inputs.
  float getBlinkInput() const { return m_blinkInput; }
  float getCountdownInput() const { return m_countdownInput; }

 private:
  const Tav_AIShooterFlyingBombBehavior_Template& tpl() const;
  void onTrigger(const EventTrigger& trigger);
  void onShot(const HitStim& stim);
  void flyIn();
  void startFuse();
  /// Switches to the action when it exists.
  void switchIfAny(AIAction* action);
  /// Length (end - start) of a named animation, 0 when unknown.
  float animLength(NameId name) const;

  AIBezierAction* m_flyIn = nullptr;
  AIAction* m_hover = nullptr;
  AIAction* m_fuse = nullptr;
  AIAction* m_explode = nullptr;
  DetectorComponent* m_detector = nullptr;
  ObjectHandle m_target{0u};
  Vector2 m_savedScale{0.0f, 0.0f};
  float m_fuseElapsed = 0.0f;
  float m_blinkTime = 0.0f;
  float m_fuseLoopLength = 0.0f;
  float m_countdownLength = 0.0f;
  float m_countdownTime = 0.0f;
  float m_hitCooldown = 0.0f;
  float m_blinkInput = 0.0f;
  float m_countdownInput = 0.0f;
};

}  // namespace ORV
