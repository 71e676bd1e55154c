/*
 * Drives a six-branch node from a state table. decideSwing combines the current branch, the
 * condition from firstBranchAllHold and the playing child's progress into a branch and a snap
 * flag, without switching anything itself. prepare uses that decision to list the child about to
 * play, and evaluate decides again through chooseBranch, which applies it before the branches are
 * evaluated.
 */
#include "engine/animation/tree/AnimNodeSwing.h"

#include "platform/Log.h"

namespace ORV {

BlendTreeNode* AnimNodeSwing_Template::createNode() const { return new AnimNodeSwing(); }

void AnimNodeSwing::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNodeChooseBranch::load(context, nodeTemplate);
  // A node that is loaded again may report a wrong child count once more.
  m_reported = false;
}

bool AnimNodeSwing::hasSixBranches() {
  if (m_branches.size() >= kBranchCount) return true;
  if (!m_reported) {
    Platform::logLine("ANIM", "swing node %08x has %u children instead of 6; it stays where it is",
                      m_template != nullptr ? m_template->m_name.value() : 0xFFFFFFFFu,
                      std::uint32_t(m_branches.size()));
    m_reported = true;
  }
  return false;
}

AnimNodeSwing::Decision AnimNodeSwing::decideSwing(const AnimInputVector& inputs) {
  const std::uint32_t m = m_currentBranch;
  Decision stay{m, 0};
  // The second test also covers a node with no valid current branch; the table and peekChild are
  // reached only with m from 0 to 5.
  if (!hasSixBranches() || m >= kBranchCount) return stay;
  const std::uint32_t c = firstBranchAllHold();
  if (c > 2) return stay;
  auto snap = [](std::uint32_t b) { return Decision{b, 1}; };
  auto fade = [](std::uint32_t b) { return Decision{b, 0}; };
  switch (m) {
    case 0:
      if (c == 1) return fade(2);
      if (c == 2) return snap(4);
      return stay;
    case 1:
      if (c == 0) return snap(3);
      if (c == 2) return snap(5);
      return stay;
    case 2:
    case 3: {
      // a change animation: m = 2 leads A -> B, m = 3 leads B -> A
      const AnimTreeResult& peek = peekChild(m, inputs);
      const std::uint32_t from = m == 2 ? 0 : 1;
      const std::uint32_t to = 1 - from;
      if (c == to) {
        return peek.m_finished != 0 ? snap(to) : stay;
      }
      // Turning back before the midpoint fades to the rest just left; from the midpoint on it
      // fades to the opposite change. For m = 2 at progress 0.3 that is branch 0, at 0.7 branch 3.
      if (c == from) return fade(peek.m_progress < 0.5f ? from : (m == 2 ? 3u : 2u));
      // one-shot: of the rest left early on, of the rest reached late
      if (peek.m_progress < 0.2f) return snap(4 + from);
      // For m = 3, from is 1 and to is 0, so progress 0.9 gives branch 4 and 0.1 gives branch 5.
      // Between the thresholds the change plays on.
      if (peek.m_progress > 0.8f) return snap(4 + to);
      return stay;
    }
    case 4: {
      if (peekChild(4, inputs).m_finished == 0) return stay;
      // A one-shot condition that still holds also leads to rest here; the table starts branch 4
      // again from branch 0 at a later decision.
      return snap(c == 1 ? 2 : 0);
    }
    case 5: {
      if (peekChild(5, inputs).m_finished == 0) return stay;
      return snap(c == 0 ? 3 : 1);
    }
    default:
      return stay;
  }
}

void AnimNodeSwing::chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) {
  if (!hasSixBranches()) return;
  // The immediate path skips the table and ignores the current branch and its progress. If none of
  // conditions 0 to 2 holds, the branch is left alone.
  if (immediate != 0) {
    const std::uint32_t c = firstBranchAllHold();
    if (c == 0) setBranch(0, 1, inputs);
    if (c == 1) setBranch(2, 1, inputs);
    if (c == 2) setBranch(4, 1, inputs);
    return;
  }
  const Decision decision = decideSwing(inputs);
  if (decision.branch != m_currentBranch) setBranch(decision.branch, decision.snap, inputs);
}

void AnimNodeSwing::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  chooseBranch(inputs, 0);
  evaluateBranches(inputs, result, dt);
}

void AnimNodeSwing::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  const Decision decision = decideSwing(inputs);
  if (decision.branch != kNoBranch) prepareChild(decision.branch, inputs, list);
  list.append(this);
}

}  // namespace ORV
