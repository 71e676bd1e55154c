#pragma once
// AnimNodeSwing: a choose-branch node with six fixed branches and a state
// table instead of criteria order. Branches: 0 rest A, 1 rest B, 2 change
// A -> B, 3 change B -> A, 4 one-shot at A, 5 one-shot at B. The criteria
// lists of branches 0 to 2 select a condition (rest A, rest B, one-shot);
// the table moves between branches by the condition and the progress or end
// of the branch playing. The game registers the template with the node kinds.

#include <cstdint>

#include "engine/animation/tree/AnimTreeChooseNodes.h"

namespace ORV {

class AnimNodeSwing_Template : public BlendTreeNodeChooseBranch_Template {
  ORV_DECLARE_CLASS(AnimNodeSwing_Template, BlendTreeNodeChooseBranch_Template)
  ORV_DECLARE_CREATABLE(AnimNodeSwing_Template)

 public:
  BlendTreeNode* createNode() const override;
  std::uint32_t getMaxChildCount() const override { return 6; }
};

class AnimNodeSwing : public BlendTreeNodeChooseBranch {
  ORV_DECLARE_CLASS(AnimNodeSwing, BlendTreeNodeChooseBranch)
  ORV_DECLARE_CREATABLE(AnimNodeSwing)

 public:
  static constexpr std::uint32_t kBranchCount = 6;

  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void prepare(const AnimInputVector& inputs, ActiveNodeList& list) override;
  void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) override;
  void chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) override;

  struct Decision {
    std::uint32_t branch = kNoBranch;
    std::uint32_t snap = 0;
  };
  /// The branch the table gives for the current branch and condition.
  Decision decideSwing(const AnimInputVector& inputs);

 private:
  /// Whether the data give the six branches the table indexes (logged once per node when not).
  bool hasSixBranches();

  bool m_reported = false;
};

}  // namespace ORV
