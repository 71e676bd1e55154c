#pragma once
// Play nodes: the leaves of the animation tree. Each plays one sub-animation
// of the component's set and gives one leaf per evaluation.
//
//   AnimTreeNodePlayAnim                      cursor follows time, or an input when one is named
//   AnimTreeNodePlayAnimInterpolateCursor     input cursor reached from startCursor over a time
//   AnimTreeNodePlayAnimProceduralSmooth      input cursor followed by a damped spring
//   AnimTreeNodePlayOnOff                     on / off subtrees with reversible switch animations

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/SubAnimSet.h"
#include "engine/animation/tree/BlendTreeNode.h"

namespace ORV {

// ---- templates -----------------------------------------------------------------------------

class AnimTreeNodePlayAnim_Template : public BlendTreeNodeTemplate {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnim_Template, BlendTreeNodeTemplate)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnim_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  NameId m_animation;
  /// Invalid input name: the cursor follows time.
  ProceduralInput m_cursorInput;
  /// Invalid input name: the sub-animation's own rate is kept.
  ProceduralInput m_rateInput;
  std::int32_t m_applyLayer = 1;
  std::int32_t m_eventsEnabled = 1;
};

class AnimTreeNodePlayAnimInterpolateCursor_Template : public AnimTreeNodePlayAnim_Template {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnimInterpolateCursor_Template, AnimTreeNodePlayAnim_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnimInterpolateCursor_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  float m_interpolationTime = 0.2f;
  float m_startCursor = 0.5f;
};

class AnimTreeNodePlayAnimProceduralSmooth_Template : public AnimTreeNodePlayAnim_Template {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnimProceduralSmooth_Template, AnimTreeNodePlayAnim_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnimProceduralSmooth_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  /// Negative: start at the input's value.
  float m_initialCursor = -1.0f;
  float m_stiffness = 120.0f;
  float m_damping = 10.0f;
};

class AnimTreeNodePlayOnOff_Template : public BlendTreeNodeTemplate {
  ORV_DECLARE_CLASS(AnimTreeNodePlayOnOff_Template, BlendTreeNodeTemplate)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayOnOff_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  std::unique_ptr<BlendTreeNodeTemplate> m_onNode;
  std::unique_ptr<BlendTreeNodeTemplate> m_offNode;
  AnimTreeNodePlayAnim_Template m_turnOnAnim;
  AnimTreeNodePlayAnim_Template m_turnOffAnim;
  std::vector<AnimInputCriterion_Template> m_criteria;
};

// ---- nodes -------------------------------------------------------------------------------------

class AnimTreeNodePlayAnim : public BlendTreeNode {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnim, BlendTreeNode)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnim)

 public:
  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void resolve(SubAnimSet* set) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  bool isValid() const override;

  /// Sets the template (and this node's copies of its inputs) without loading:
  /// the on/off node's switch players get only this.
  void setPlayTemplate(const AnimTreeNodePlayAnim_Template* playTemplate);
  SubAnimState& getState() { return m_state; }
  const SubAnimState& getState() const { return m_state; }

 protected:
  virtual void updateCursorInput(const AnimInputVector& inputs, float dt);
  virtual void updateRateInput(const AnimInputVector& inputs, float dt);
  /// The cursor fraction c as the state's phase: wrapped when looping, else clamped.
  void setPhaseFrom(float c);

  const AnimTreeNodePlayAnim_Template* m_play = nullptr;
  SubAnimState m_state;
  std::uint32_t m_skipAdvance = 1;
  /// Per-node copies: their cached input index belongs to this node's inputs.
  ProceduralInput m_cursorInput;
  ProceduralInput m_rateInput;
};

class AnimTreeNodePlayAnimInterpolateCursor : public AnimTreeNodePlayAnim {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnimInterpolateCursor, AnimTreeNodePlayAnim)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnimInterpolateCursor)

 public:
  void restart(const AnimInputVector& inputs) override;

 protected:
  void updateCursorInput(const AnimInputVector& inputs, float dt) override;

  float m_elapsed = 0.0f;
};

class AnimTreeNodePlayAnimProceduralSmooth : public AnimTreeNodePlayAnim {
  ORV_DECLARE_CLASS(AnimTreeNodePlayAnimProceduralSmooth, AnimTreeNodePlayAnim)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayAnimProceduralSmooth)

 public:
  void restart(const AnimInputVector& inputs) override;

 protected:
  void updateCursorInput(const AnimInputVector& inputs, float dt) override;

  float m_velocity = 0.0f;
  float m_smoothedCursor = 0.0f;
};

class AnimTreeNodePlayOnOff : public BlendTreeNode {
  ORV_DECLARE_CLASS(AnimTreeNodePlayOnOff, BlendTreeNode)
  ORV_DECLARE_CREATABLE(AnimTreeNodePlayOnOff)

 public:
  enum : std::uint32_t { kOn = 0, kOff = 1, kTurningOn = 2, kTurningOff = 3 };

  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void resolve(SubAnimSet* set) override;
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;

  std::uint32_t getSwitchState() const { return m_switchState; }
  AnimTreeNodePlayAnim& getTurnOnPlayer() { return m_turnOn; }
  AnimTreeNodePlayAnim& getTurnOffPlayer() { return m_turnOff; }

 private:
  std::unique_ptr<BlendTreeNode> m_onNode;
  std::unique_ptr<BlendTreeNode> m_offNode;
  AnimTreeNodePlayAnim m_turnOn;
  AnimTreeNodePlayAnim m_turnOff;
  AnimCriterionList m_criteria;
  std::uint32_t m_switchState = kOff;
  AnimTreeResult m_scratch;
};

}  // namespace ORV
