/*
 * Keeps one current branch among a node's children and moves weight to it, at once or over a blend
 * time. evaluate first lets chooseBranch pick, which goes through setBranch, and then
 * evaluateBranches advances the fade and evaluates the children that have weight. The derived
 * nodes reuse this machinery and change only how the branch is picked: by a random draw, by
 * stepping on when a child finishes, or by way of a branch played between two states. They all
 * share m_branches, m_currentBranch and m_remainingBlend, which setBranch changes together, and
 * load must have sized m_branches first.
 */
#include "engine/animation/tree/AnimTreeChooseNodes.h"

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "platform/Log.h"

namespace ORV {

// ============================================================================
// [SECTION] templates
// ============================================================================

void BlendTreeNodeChooseBranch_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeBlend_Template::serializeFields(s, flags);
  s.serializeF32("blendTime", m_blendTime);
  s.serializeU32("defaultBranch", m_defaultBranch);
  serializeContainer(
      s, "branchCriteria", m_branchCriteria,
      [](CSerializerObject& c, std::vector<AnimInputCriterion_Template>& list) {
        serializeCriterionList(c, "criteria", list);
      },
      4);
  s.serializeI32("freezeInactiveBranches", m_freezeInactiveBranches);
}

BlendTreeNode* BlendTreeNodeChooseBranch_Template::createNode() const {
  return new BlendTreeNodeChooseBranch();
}

void AnimTreeNodeRandomBranch_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeChooseBranch_Template::serializeFields(s, flags);
  s.serializeI32("repickOnFinish", m_repickOnFinish);
}

BlendTreeNode* AnimTreeNodeRandomBranch_Template::createNode() const {
  return new AnimTreeNodeRandomBranch();
}

// This template adds no fields, so the inherited serializeFields handles it.
BlendTreeNode* AnimTreeNodeBranchTransition_Template::createNode() const {
  return new AnimTreeNodeBranchTransition();
}

void AnimTreeNodeMarchBlend_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeChooseBranch_Template::serializeFields(s, flags);
  s.serializeF32("abortProgress", m_abortProgress);
}

BlendTreeNode* AnimTreeNodeMarchBlend_Template::createNode() const { return new AnimTreeNodeMarchBlend(); }

// ============================================================================
// [SECTION] choose branch
// ============================================================================

void BlendTreeNodeChooseBranch::load(BlendTreeLoadContext& context,
                                     const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNodeBlend::load(context, nodeTemplate);
  m_choose = dynamic_cast<const BlendTreeNodeChooseBranch_Template*>(nodeTemplate);
  // Clearing before the resize gives each branch a fresh state, where a resize alone would keep
  // old weights and criteria on a second load.
  m_branches.clear();
  m_branches.resize(m_children.size());
  if (m_choose == nullptr || context.m_inputs == nullptr) return;
  // Lists beyond the children are ignored, and children beyond the lists keep empty criteria.
  const std::size_t lists = std::min(m_branches.size(), m_choose->m_branchCriteria.size());
  for (std::size_t i = 0; i < lists; ++i) {
    m_branches[i].m_criteria = createCriteria(m_choose->m_branchCriteria[i], *context.m_inputs);
  }
}

bool BlendTreeNodeChooseBranch::setBranch(std::uint32_t index, std::uint32_t immediate,
                                          const AnimInputVector& inputs) {
  if (index >= m_branches.size()) {
    Platform::logLine("ANIM", "animation tree node %08x: branch %u refused, it has %u children",
                      m_template != nullptr ? m_template->m_name.value() : 0xFFFFFFFFu, index,
                      std::uint32_t(m_branches.size()));
    return false;
  }
  // Asking again for the current branch is a success without a restart, which lets evaluate choose
  // on each call without setting the child back. An immediate request goes on and restarts it.
  if (immediate == 0 && index == m_currentBranch) return true;
  const float blend = blendTime();
  for (std::size_t i = 0; i < m_branches.size(); ++i) {
    BranchState& branch = m_branches[i];
    branch.m_targetWeight = i == index ? 1.0f : 0.0f;
    if (immediate != 0 || blend == 0.0f) {
      // m_startWeight may stay stale here: no fade is running, and the next one writes it for each
      // branch before it is read.
      branch.m_weight = branch.m_targetWeight;
    } else {
      // The fade begins at the weight reached so far, so a switch in the middle of a fade does not
      // jump. Turning back at weights 0.6 and 0.4 starts from those two values and takes the full
      // blend time again.
      branch.m_startWeight = branch.m_weight;
    }
  }
  m_currentBranch = index;
  m_remainingBlend = immediate != 0 ? 0.0f : blend;
  restartChild(index, inputs);
  return true;
}

// Recomputes each weight from its start and target instead of adding steps. With a blend time of
// 0.2 and a dt of 0.05 right after a switch, 0.15 remains and t is 0.25, so the old branch goes
// from 1 to 0.75 and the new one from 0 to 0.25.
void BlendTreeNodeChooseBranch::updateBranchWeights(float dt) {
  m_remainingBlend = std::max(m_remainingBlend - dt, 0.0f);
  const float blend = blendTime();
  // A blend time of 0 counts as a completed fade, which also avoids the division.
  const float t = blend != 0.0f ? 1.0f - m_remainingBlend / blend : 1.0f;
  float heaviest = 0.0f;
  for (std::size_t i = 0; i < m_branches.size(); ++i) {
    BranchState& branch = m_branches[i];
    branch.m_weight = branch.m_startWeight + t * (branch.m_targetWeight - branch.m_startWeight);
    // Strictly greater, so on equal weights the lower index stays the heaviest.
    if (branch.m_weight > heaviest) {
      heaviest = branch.m_weight;
      m_heaviestBranch = std::uint32_t(i);
    }
  }
}

void BlendTreeNodeChooseBranch::evaluateBranch(std::uint32_t i, const AnimInputVector& inputs,
                                               AnimTreeResult& result, float dt) {
  if (i >= m_branches.size()) return;
  const BranchState& branch = m_branches[i];
  if (branch.m_weight == 0.0f) return;
  // A frozen branch is still evaluated and keeps its fading weight, but with a dt of 0.
  const bool freeze = m_choose != nullptr && m_choose->m_freezeInactiveBranches != 0 && i != m_currentBranch;
  const std::uint32_t primary = (i == m_currentBranch || branch.m_weight == 1.0f) ? 1u : 0u;
  const std::uint32_t dominant = i == m_heaviestBranch ? 1u : 0u;
  evaluateChild(i, inputs, result, freeze ? 0.0f : dt, primary, dominant, branch.m_weight);
}

void BlendTreeNodeChooseBranch::evaluateBranches(const AnimInputVector& inputs, AnimTreeResult& result,
                                                 float dt) {
  if (m_remainingBlend != 0.0f) {
    updateBranchWeights(dt);
  } else {
    // With no fade running the weights do not move, so the current branch is the heaviest without
    // a search.
    m_heaviestBranch = m_currentBranch;
  }
  // Tested again, not as an else of the first test, because updateBranchWeights may just have
  // ended the fade; the old branches then drop out in this same call. With no branch chosen yet
  // the loop runs, and evaluateBranch skips weights of zero.
  if (m_remainingBlend == 0.0f && m_currentBranch != kNoBranch) {
    evaluateBranch(m_currentBranch, inputs, result, dt);
  } else {
    for (std::uint32_t i = 0; i < m_branches.size(); ++i) evaluateBranch(i, inputs, result, dt);
  }
}

// The lowest index wins when several branches qualify. When none does, the current branch simply
// stays.
void BlendTreeNodeChooseBranch::chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) {
  for (std::uint32_t i = 0; i < m_branches.size(); ++i) {
    if (checkCriteria(m_branches[i].m_criteria)) {
      setBranch(i, immediate, inputs);
      return;
    }
  }
}

std::uint32_t BlendTreeNodeChooseBranch::firstBranchAllHold() const {
  for (std::uint32_t i = 0; i < m_branches.size(); ++i) {
    if (allCriteriaHold(m_branches[i].m_criteria)) return i;
  }
  // The branch count stands for none; callers compare with it before using the index.
  return std::uint32_t(m_branches.size());
}

void BlendTreeNodeChooseBranch::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  // m_chooseOnRestartOnly is inherited by the template. When it is set, the choice is fixed
  // between restarts and the current branch is the one to prepare.
  if (m_choose != nullptr && m_choose->m_chooseOnRestartOnly != 0 && m_currentBranch != kNoBranch) {
    prepareChild(m_currentBranch, inputs, list);
  } else {
    for (std::uint32_t i = 0; i < m_branches.size(); ++i) {
      // Looks for the branch by the same test and order as chooseBranch, but does not switch; that
      // is left to evaluate.
      if (checkCriteria(m_branches[i].m_criteria)) {
        prepareChild(i, inputs, list);
        break;
      }
    }
  }
  list.append(this);
}

void BlendTreeNodeChooseBranch::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  // The choice comes before the evaluation, so a new branch already takes part in this call.
  if (m_choose == nullptr || m_choose->m_chooseOnRestartOnly == 0) chooseBranch(inputs, 0);
  evaluateBranches(inputs, result, dt);
}

void BlendTreeNodeChooseBranch::restart(const AnimInputVector& inputs) {
  const std::uint32_t defaultBranch = m_choose != nullptr ? m_choose->m_defaultBranch : kNoBranch;
  if (defaultBranch == kNoBranch) {
    // Immediate, so the branch is restarted even if it is already the current one, and no fade
    // from the earlier state remains. The call is virtual, so a derived node's own choice applies
    // here.
    chooseBranch(inputs, 1);
  } else {
    setBranch(defaultBranch, 1, inputs);
  }
}

void BlendTreeNodeChooseBranch::leave() {
  // The comparison also covers kNoBranch, which is larger than a valid index.
  if (m_currentBranch < m_children.size()) leaveChild(m_currentBranch);
}

// ============================================================================
// [SECTION] random branch
// ============================================================================

void AnimTreeNodeRandomBranch::pickRandom(const AnimInputVector& inputs) {
  const std::uint32_t n = std::uint32_t(m_branches.size());
  // Returning here also keeps the modulo below from dividing by zero.
  if (n == 0) {
    setBranch(0, 1, inputs);  // refused and logged: a random node needs a child
    return;
  }
  // Immediate, so drawing the branch that is already playing restarts it instead of leaving it at
  // its end.
  setBranch(engineRandomStream(EngineRandomStream::kAnimationChoices).nextU32() % n, 1, inputs);
}

void AnimTreeNodeRandomBranch::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  if (m_currentBranch != kNoBranch) prepareChild(m_currentBranch, inputs, list);
  list.append(this);
}

void AnimTreeNodeRandomBranch::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  // chooseBranch is empty in this class, so the base call evaluates the drawn branch without
  // replacing it.
  BlendTreeNodeChooseBranch::evaluate(inputs, result, dt);
  const auto* data = dynamic_cast<const AnimTreeNodeRandomBranch_Template*>(m_choose);
  if (m_currentBranch < m_children.size() && result.m_finished != 0 &&
      (data == nullptr || data->m_repickOnFinish != 0)) {
    pickRandom(inputs);
    // While repicking is on, the parent does not see the end of a branch; with it off, the flag
    // passes through.
    result.m_finished = 0;
  }
}

void AnimTreeNodeRandomBranch::restart(const AnimInputVector& inputs) {
  pickRandom(inputs);
  // Must follow the draw: without a default branch the base calls the empty chooseBranch and the
  // draw stands, while a default branch in the template replaces it.
  BlendTreeNodeChooseBranch::restart(inputs);
}

// ============================================================================
// [SECTION] branch transition
// ============================================================================

void AnimTreeNodeBranchTransition::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  if (m_currentBranch != kNoBranch) prepareChild(m_currentBranch, inputs, list);
  list.append(this);
}

void AnimTreeNodeBranchTransition::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  BlendTreeNodeChooseBranch::evaluate(inputs, result, dt);
  const std::uint32_t n = std::uint32_t(m_children.size());
  // The n != 0 test keeps n - 1 from wrapping. With three children, an end on branch 0 or 1 moves
  // on, while an end on branch 2 leaves m_finished set for the parent. kNoBranch fails the
  // comparison as well.
  if (n != 0 && m_currentBranch < n - 1 && result.m_finished != 0) {
    // Not immediate, so the next branch fades in over the blend time.
    setBranch(m_currentBranch + 1, 0, inputs);
    result.m_finished = 0;
  }
}

void AnimTreeNodeBranchTransition::restart(const AnimInputVector& inputs) {
  setBranch(0, 1, inputs);
  // Runs second because a default branch in the template takes the place of branch 0; otherwise
  // the empty chooseBranch leaves branch 0 in place.
  BlendTreeNodeChooseBranch::restart(inputs);
}

// ============================================================================
// [SECTION] march blend
// ============================================================================

void AnimTreeNodeMarchBlend::chooseBranch(const AnimInputVector& inputs, std::uint32_t immediate) {
  // Only records which branch is wanted. The switch itself waits for evaluate, which may play a
  // march branch first, unless immediate is set.
  const std::uint32_t first = firstBranchAllHold();
  m_wantedBranch = first < m_branches.size() ? std::int32_t(first) : -1;
  if (immediate != 0 && m_wantedBranch != -1) setBranch(std::uint32_t(m_wantedBranch), 1, inputs);
}

void AnimTreeNodeMarchBlend::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  // Saved before chooseBranch overwrites it, since the march branch depends on the state being
  // left. It is -1 before the first choice and after leave, and then the wanted branch is taken
  // directly, without a march.
  const std::int32_t old = m_wantedBranch;
  chooseBranch(inputs, old == -1 ? 1u : 0u);
  if (old == -1 || old == m_wantedBranch) {
    // The wish is unchanged and the march has ended, so the wanted branch takes over at once.
    if (m_marchBranch != -1 && peekChild(std::uint32_t(m_marchBranch), inputs).m_finished != 0) {
      if (m_wantedBranch != -1) setBranch(std::uint32_t(m_wantedBranch), 1, inputs);
      m_marchBranch = -1;
    }
  } else if (m_marchBranch == -1) {
    // Leaving state 0 plays branch 2 and leaving state 1 plays branch 3.
    m_marchBranch = old + 2;
    // A refused index resets m_marchBranch, so later calls do not peek at a child that does not
    // exist.
    if (!setBranch(std::uint32_t(m_marchBranch), 1, inputs)) m_marchBranch = -1;
  } else {
    const auto* data = dynamic_cast<const AnimTreeNodeMarchBlend_Template*>(m_choose);
    const float abortProgress = data != nullptr ? data->m_abortProgress : 0.5f;
    // The wish changed during a march. Say 0 to 1 is playing branch 2 and the wish returns to 0:
    // at progress 0.3 with a limit of 0.5 the march is dropped and state 0 fades in.
    if (peekChild(std::uint32_t(m_marchBranch), inputs).m_progress < abortProgress) {
      if (m_wantedBranch != -1) setBranch(std::uint32_t(m_wantedBranch), 0, inputs);
      m_marchBranch = -1;
    } else {
      // Past the limit the change gets its own march: in the same case at progress 0.7, old is 1
      // and branch 3 fades in, and state 0 follows when it finishes.
      m_marchBranch = old + 2;
      if (!setBranch(std::uint32_t(m_marchBranch), 0, inputs)) m_marchBranch = -1;
    }
  }
  // Calls evaluateBranches and not the base evaluate, which would run chooseBranch a second time.
  evaluateBranches(inputs, result, dt);
}

}  // namespace ORV
