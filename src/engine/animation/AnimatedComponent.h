#pragma once
// AnimatedComponent: the animation component of actors whose animation is
// chosen by data. It is a light animation component that owns an animation
// tree and a vector of named inputs. Gameplay writes inputs (by index or with
// EventSetFloatInput / EventSetUintInput) and requests tree nodes by name;
// every frame the tree turns the inputs into weighted leaves, which replace
// the playing sub-animations before the light component poses and draws
// them. A position blend moves the actor so that the marked root bone
// reaches a target point.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/tree/AnimInput.h"
#include "engine/animation/tree/AnimTree.h"

namespace ORV {

/// Writes an animated component's inputs each frame before its tree runs
/// (player controllers implement it).
class IUpdateAnimInputCriteria {
 public:
  virtual ~IUpdateAnimInputCriteria() = default;
  virtual void updateAnimInput() = 0;
};

class AnimatedComponent_Template : public AnimLightComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(AnimatedComponent_Template, 0x9e401f14u, AnimLightComponent_Template)
  ORV_DECLARE_CREATABLE(AnimatedComponent_Template)

 public:
  AnimatedComponent_Template();

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<InputDesc> m_inputs;
  AnimTree_Template m_tree;
};

class AnimatedComponent : public AnimLightComponent {
  ORV_DECLARE_CLASS_WITH_ID(AnimatedComponent, 0x62a12110u, AnimLightComponent)
  ORV_DECLARE_CREATABLE(AnimatedComponent)

 public:
  AnimatedComponent();
  ~AnimatedComponent() override;

  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;
  void onResourcesReady() override;
  void validate(bool& ok) override { ok = true; }

  /// Requests the tree node name for the next update; fadeFrames is ignored (the tree decides blends).
  void setAnim(NameId name, std::int32_t fadeFrames) override;
  /// Every sub-animation of the tree's last result back to its start (its end when reversed).
  void restart() override;
  /// No transition running, the current animation at its end and nothing requested.
  bool isAnimFinished() const override;
  void playDefaultAnim() override;

  // ---- inputs ------------------------------------------------------------------------------
  /// Index of the first input named name, -1 when none.
  std::int32_t findInputIndex(NameId name) const { return findAnimInput(m_inputs, name); }
  /// The inputs, in declaration order; callers write the value of an entry directly.
  AnimInputVector& getInputs() { return m_inputs; }
  const AnimInputVector& getInputs() const { return m_inputs; }
  /// Called before the tree runs each frame (not owned; null for none).
  void setInputCriteriaHook(IUpdateAnimInputCriteria* hook) { m_hook = hook; }
  std::uint32_t m_hookPaused = 0;

  // ---- tree ----------------------------------------------------------------------------------
  /// The current node starts again at the next update.
  void restartCurrentNode() { m_tree.m_restart = 1; }
  /// The next update starts no transition and drops a running one.
  void skipTransitionsOnce() { m_tree.m_skipTransitions = 1; }
  bool isTransitionRunning() const { return m_tree.getCurrentTransition() != nullptr; }
  AnimTree& getTree() { return m_tree; }
  const AnimTree& getTree() const { return m_tree; }
  NameId getLastRequestedAnim() const { return m_lastRequestedAnim; }

  // ---- position blend ----------------------------------------------------------------------
  /// The marked root bone's world origin (minus the skeleton root's when relative),
  /// z the actor depth. false (out untouched) before the pose exists or without the bone.
  bool getRootBonePosition(Vector3& out, bool relative) const;
  /// Moves the actor over durationSec so that the root bone reaches target;
  /// a running blend only changes its target. EventReset stops it.
  void startPositionBlend(const Vector3& target, float durationSec);
  bool isPositionBlendRunning() const { return m_blendRunning != 0; }

  // ---- look-at target and sub-animation parameter ------------------------------------------
  /// Switches the look-at target on at point, reached over blendSec; the tree is evaluated again.
  void setTargetPoint(const Vector3& point, float blendSec);
  /// Switches the look-at target off.
  void clearTargetPoint();
  bool isTargetPointEnabled() const { return m_targetPointEnabled != 0; }
  Vector3 getTargetPoint() const { return m_targetPoint; }
  float getTargetPointBlend() const { return m_targetPointBlend; }
  /// Writes value into the parameter of every playing sub-animation.
  void setSubAnimParameter(float value);

 protected:
  void applyRequestedAnim() override;
  bool stepCrossFade(float dt) override;
  /// The tree's update in place of advancing the playing states.
  void advanceSubAnims(float dt) override;
  /// The position blend, after the bones are posed.
  bool onPosed(float dt) override;
  bool mustPoseNow() const override;

 private:
  const AnimatedComponent_Template* getAnimatedTemplate() const;
  void collectLeafNames(std::vector<NameId>& names) const;
  /// Binds the tree to the set once the set has resolved.
  void resolveTreeWhenReady();

  IUpdateAnimInputCriteria* m_hook = nullptr;
  AnimTree m_tree;
  NameId m_requestedAnim;
  NameId m_lastRequestedAnim;
  std::int32_t m_markedBoneIndex = -1;
  std::uint32_t m_treeResolved = 0;
  std::uint32_t m_blendRunning = 0;
  Vector3 m_blendStart;
  Vector3 m_blendTarget;
  float m_blendRemaining = 0.0f;
  float m_blendTotal = 0.0f;
  std::uint32_t m_captureStart = 0;
  std::uint32_t m_targetPointEnabled = 0;
  Vector3 m_targetPoint;
  float m_targetPointBlend = 0.0f;
  AnimInputVector m_inputs;
  std::vector<NameId> m_namesBefore;
  std::vector<NameId> m_namesAfter;
};

}  // namespace ORV
