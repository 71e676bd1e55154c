#pragma once
// Blend nodes: combine children without choosing one by criteria.
//
//   BlendTreeNodeAddBranch          every child at once, each with its own weight
//   BlendTreeNodeBlendBranches      the two neighbours of an input along a row of thresholds
//   BlendTreeNodeBranchTransition   first child fading into the second over a fixed time
//   AnimTreeNodeSequence            children one after the other, a number of rounds

#include <cstdint>
#include <vector>

#include "engine/animation/tree/BlendTreeNode.h"

namespace ORV {

// ---- templates -----------------------------------------------------------------------------

struct BranchWeight {
  float m_weight = 1.0f;
  /// Invalid input name: the weight is m_weight.
  ProceduralInput m_input;
};

class BlendTreeNodeAddBranch_Template : public BlendTreeNodeBlend_Template {
  ORV_DECLARE_CLASS(BlendTreeNodeAddBranch_Template, BlendTreeNodeBlend_Template)
  ORV_DECLARE_CREATABLE(BlendTreeNodeAddBranch_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  /// One per child; children beyond weigh 1.
  std::vector<BranchWeight> m_branchWeights;
};

class BlendTreeNodeBlendBranches_Template : public BlendTreeNodeBlend_Template {
  ORV_DECLARE_CLASS(BlendTreeNodeBlendBranches_Template, BlendTreeNodeBlend_Template)
  ORV_DECLARE_CREATABLE(BlendTreeNodeBlendBranches_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  /// Ascending; threshold i is where child i has full weight.
  std::vector<float> m_thresholds;
  NameId m_inputName;
};

class BlendTreeNodeBranchTransition_Template : public BlendTreeNodeBlend_Template {
  ORV_DECLARE_CLASS(BlendTreeNodeBranchTransition_Template, BlendTreeNodeBlend_Template)
  ORV_DECLARE_CREATABLE(BlendTreeNodeBranchTransition_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  float m_blendTime = 0.2f;
};

class AnimTreeNodeSequence_Template : public BlendTreeNodeBlend_Template {
  ORV_DECLARE_CLASS(AnimTreeNodeSequence_Template, BlendTreeNodeBlend_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodeSequence_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  /// Extra rounds; -1 endless.
  std::int32_t m_loops = 0;
  std::int32_t m_randomLoops = 0;
  std::uint32_t m_randomLoopRange = 0;
  std::uint32_t m_minLoops = 0;
};

// ---- nodes -------------------------------------------------------------------------------------

class BlendTreeNodeAddBranch : public BlendTreeNodeBlend {
  ORV_DECLARE_CLASS(BlendTreeNodeAddBranch, BlendTreeNodeBlend)
  ORV_DECLARE_CREATABLE(BlendTreeNodeAddBranch)

 public:
  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  void leave() override;

 private:
  float weightOf(std::uint32_t i, const AnimInputVector& inputs, float dt);

  /// Per-node copies of the template's weights (their input caches belong to this node).
  std::vector<BranchWeight> m_weights;
  std::vector<float> m_previousWeights;
};

class BlendTreeNodeBlendBranches : public BlendTreeNodeBlend {
  ORV_DECLARE_CLASS(BlendTreeNodeBlendBranches, BlendTreeNodeBlend)
  ORV_DECLARE_CREATABLE(BlendTreeNodeBlendBranches)

 public:
  static constexpr std::uint32_t kNoInput = 0xFFFFFFFFu;

  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override { updateWeights(inputs, 1); }
  void leave() override;

  float getWeight(std::uint32_t i) const { return i < m_weights.size() ? m_weights[i] : 0.0f; }

 private:
  void updateWeights(const AnimInputVector& inputs, std::uint32_t restartAll);
  /// The driving value, or false when the input is missing or not an f32 input.
  bool drivingValue(const AnimInputVector& inputs, float& v) const;

  const BlendTreeNodeBlendBranches_Template* m_blend = nullptr;
  std::vector<float> m_weights;
  std::uint32_t m_inputIndex = kNoInput;
};

class BlendTreeNodeBranchTransition : public BlendTreeNodeBlend {
  ORV_DECLARE_CLASS(BlendTreeNodeBranchTransition, BlendTreeNodeBlend)
  ORV_DECLARE_CREATABLE(BlendTreeNodeBranchTransition)

 public:
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;

 private:
  float m_elapsed = 0.0f;
};

class AnimTreeNodeSequence : public BlendTreeNodeBlend {
  ORV_DECLARE_CLASS(AnimTreeNodeSequence, BlendTreeNodeBlend)
  ORV_DECLARE_CREATABLE(AnimTreeNodeSequence)

 public:
  static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;

  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  void leave() override;

  std::uint32_t getCurrentIndex() const { return m_currentIndex; }
  std::int32_t getLoopTarget() const { return m_loopTarget; }

 private:
  std::uint32_t m_currentIndex = kNoChild;
  std::int32_t m_loopTarget = 0;
  std::int32_t m_loopsDone = 0;
};

}  // namespace ORV
