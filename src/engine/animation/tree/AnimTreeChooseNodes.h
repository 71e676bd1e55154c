#pragma once
// Choose-branch nodes: play one child (branch) at a time and cross-fade
// between branches when the choice changes.
//
//   BlendTreeNodeChooseBranch       the first branch whose criteria hold
//   AnimTreeNodeRandomBranch        a random branch, drawn again when it finishes
//   AnimTreeNodeBranchTransition    each branch in turn, moving on when one finishes
//   AnimTreeNodeMarchBlend          two states with a march branch for each change
//
// A branch index past the children is refused and logged (never indexed).

#include <cstdint>
#include <vector>

#include "engine/animation/tree/BlendTreeNode.h"

namespace ORV {

// ---- templates -----------------------------------------------------------------------------

class BlendTreeNodeChooseBranch_Template : public BlendTreeNodeBlend_Template {
  ORV_DECLARE_CLASS(BlendTreeNodeChooseBranch_Template, BlendTreeNodeBlend_Template)
  ORV_DECLARE_CREATABLE(BlendTreeNodeChooseBranch_Template)

 public:
  static constexpr std::uint32_t kNoBranch = 0xFFFFFFFFu;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  /// Cross-fade seconds between branches; 0 switches at once.
  float m_blendTime = 0.0f;
  /// Branch taken on restart; kNoBranch: choose by criteria.
  std::uint32_t m_defaultBranch = kNoBranch;
  /// List i belongs to branch i.
  std::vector<std::vector<AnimInputCriterion_Template>> m_branchCriteria;
  /// Non-zero: only the current branch gets the frame time.
  std::int32_t m_freezeInactiveBranches = 0;
};

class AnimTreeNodeRandomBranch_Template : public BlendTreeNodeChooseBranch_Template {
  ORV_DECLARE_CLASS(AnimTreeNodeRandomBranch_Template, BlendTreeNodeChooseBranch_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodeRandomBranch_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;

  std::int32_t m_repickOnFinish = 1;
};

class AnimTreeNodeBranchTransition_Template : public BlendTreeNodeChooseBranch_Template {
  ORV_DECLARE_CLASS(AnimTreeNodeBranchTransition_Template, BlendTreeNodeChooseBranch_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodeBranchTransition_Template)

 public:
  BlendTreeNode* createNode() const override;
};

class AnimTreeNodeMarchBlend_Template : public BlendTreeNodeChooseBranch_Template {
  ORV_DECLARE_CLASS(AnimTreeNodeMarchBlend_Template, BlendTreeNodeChooseBranch_Template)
  ORV_DECLARE_CREATABLE(AnimTreeNodeMarchBlend_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  BlendTreeNode* createNode() const override;
  std::uint32_t getMaxChildCount() const override { return 4; }

  float m_abortProgress = 0.5f;
};

// ---- nodes -------------------------------------------------------------------------------------

struct BranchState {
  float m_startWeight = 0.0f;
  float m_targetWeight = 0.0f;
  float m_weight = 0.0f;
  AnimCriterionList m_criteria;
};

class BlendTreeNodeChooseBranch : public BlendTreeNodeBlend {
  ORV_DECLARE_CLASS(BlendTreeNodeChooseBranch, BlendTreeNodeBlend)
  ORV_DECLARE_CREATABLE(BlendTreeNodeChooseBranch)

 public:
  static constexpr std::uint32_t kNoBranch = 0xFFFFFFFFu;

  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  void leave() override;

  virtual void evaluateBranches(const AnimInputVector& inputs, AnimTreeResult& result, float dt);
  virtual void chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate);

  /// Switches to branch index (cross-fading unless immediate or no blend time)
  /// and restarts it. An index past the children is refused and logged: false.
  bool setBranch(std::uint32_t index, std::uint32_t immediate, const AnimInputVector& inputs);

  std::uint32_t getCurrentBranch() const { return m_currentBranch; }
  std::uint32_t getHeaviestBranch() const { return m_heaviestBranch; }
  float getBranchWeight(std::uint32_t i) const {
    return i < m_branches.size() ? m_branches[i].m_weight : 0.0f;
  }
  float getRemainingBlend() const { return m_remainingBlend; }

 protected:
  const BlendTreeNodeChooseBranch_Template* chooseTemplate() const { return m_choose; }
  void updateBranchWeights(float dt);
  void evaluateBranch(std::uint32_t i, const AnimInputVector& inputs, AnimTreeResult& result, float dt);
  /// The first branch whose every criterion holds by itself (sufficient flags
  /// ignored, empty lists hold); the branch count when none does.
  std::uint32_t firstBranchAllHold() const;
  float blendTime() const { return m_choose != nullptr ? m_choose->m_blendTime : 0.0f; }

  const BlendTreeNodeChooseBranch_Template* m_choose = nullptr;
  float m_remainingBlend = 0.0f;
  std::uint32_t m_currentBranch = kNoBranch;
  std::uint32_t m_heaviestBranch = 0;
  std::vector<BranchState> m_branches;
};

class AnimTreeNodeRandomBranch : public BlendTreeNodeChooseBranch {
  ORV_DECLARE_CLASS(AnimTreeNodeRandomBranch, BlendTreeNodeChooseBranch)
  ORV_DECLARE_CREATABLE(AnimTreeNodeRandomBranch)

 public:
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  void chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) override {}

 private:
  void pickRandom(const AnimInputVector& inputs);
};

class AnimTreeNodeBranchTransition : public BlendTreeNodeChooseBranch {
  ORV_DECLARE_CLASS(AnimTreeNodeBranchTransition, BlendTreeNodeChooseBranch)
  ORV_DECLARE_CREATABLE(AnimTreeNodeBranchTransition)

 public:
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void restart(const AnimInputVector& inputs) override;
  void chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) override {}
};

class AnimTreeNodeMarchBlend : public BlendTreeNodeChooseBranch {
  ORV_DECLARE_CLASS(AnimTreeNodeMarchBlend, BlendTreeNodeChooseBranch)
  ORV_DECLARE_CREATABLE(AnimTreeNodeMarchBlend)

 public:
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void leave() override { m_wantedBranch = -1; }
  void chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) override;

  std::int32_t getMarchBranch() const { return m_marchBranch; }

 private:
  std::int32_t m_wantedBranch = -1;
  std::int32_t m_marchBranch = -1;
};

}  // namespace ORV
