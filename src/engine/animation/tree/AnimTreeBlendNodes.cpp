/*
 * Mixes several children into one animation result and turns the matching template data into
 * running nodes. A template's createNode makes a bare node, load then ties it to its template, and
 * after that restart, prepare, evaluate and leave work on the node's own weights, clock or index.
 * evaluate gives each contributing child a weight and two flags, except in the sequence, where the
 * playing child writes straight into the result. In the two nodes that store weights, the old ones
 * decide what happens next: a child rising from zero is restarted, and leave reaches only children
 * whose stored weight is not zero.
 */
#include "engine/animation/tree/AnimTreeBlendNodes.h"

#include <algorithm>

#include "engine/core/EngineRandom.h"
#include "engine/core/EngineStep.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

// ============================================================================
// [SECTION] templates
// ============================================================================

void BlendTreeNodeAddBranch_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeBlend_Template::serializeFields(s, flags);
  serializeContainer(
      s, "branchWeights", m_branchWeights,
      [](CSerializerObject& c, BranchWeight& weight) {
        c.serializeF32("weight", weight.m_weight);
        // closeGroup belongs to a successful openGroup only; an element without the group keeps
        // the input it already had.
        if (c.openGroup("input")) {
          weight.m_input.serializeFields(c);
          c.closeGroup();
        }
      },
      36);
}

// The caller receives the only pointer to the new node. Its weight lists are empty until load
// fills them from the template and the children.
BlendTreeNode* BlendTreeNodeAddBranch_Template::createNode() const { return new BlendTreeNodeAddBranch(); }

void BlendTreeNodeBlendBranches_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeBlend_Template::serializeFields(s, flags);
  serializePlainList(s, "thresholds", m_thresholds);
  s.serializeNameId("inputName", m_inputName);
}

BlendTreeNode* BlendTreeNodeBlendBranches_Template::createNode() const {
  return new BlendTreeNodeBlendBranches();
}

void BlendTreeNodeBranchTransition_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeBlend_Template::serializeFields(s, flags);
  s.serializeF32("blendTime", m_blendTime);
}

BlendTreeNode* BlendTreeNodeBranchTransition_Template::createNode() const {
  return new BlendTreeNodeBranchTransition();
}

void AnimTreeNodeSequence_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeBlend_Template::serializeFields(s, flags);
  // m_loops counts only while m_randomLoops is zero; otherwise restart draws the count from
  // m_minLoops and m_randomLoopRange.
  s.serializeI32("loops", m_loops);
  s.serializeI32("randomLoops", m_randomLoops);
  s.serializeU32("randomLoopRange", m_randomLoopRange);
  s.serializeU32("minLoops", m_minLoops);
}

BlendTreeNode* AnimTreeNodeSequence_Template::createNode() const { return new AnimTreeNodeSequence(); }

// ============================================================================
// [SECTION] add branch
// ============================================================================

void BlendTreeNodeAddBranch::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNodeBlend::load(context, nodeTemplate);
  const auto* data = dynamic_cast<const BlendTreeNodeAddBranch_Template*>(nodeTemplate);
  // A template of another type leaves the list empty, and weightOf then gives each child weight 1.
  m_weights = data != nullptr ? data->m_branchWeights : std::vector<BranchWeight>();
  // The copy carries the template's cached index along, so it is reset for this node to keep its
  // own.
  for (BranchWeight& weight : m_weights) weight.m_input.m_cachedIndex = -1;
  // Zeros make the first evaluate restart each child that has weight. One entry per child keeps
  // the indexing in evaluate and leave in range.
  m_previousWeights.assign(m_children.size(), 0.0f);
}

// Not const, because evaluateInput works on this node's own copy of the input, cache included.
// With two weights and three children, child 2 falls past the list and weighs 1.
float BlendTreeNodeAddBranch::weightOf(std::uint32_t i, const AnimInputVector& inputs, float dt) {
  if (i >= m_weights.size()) return 1.0f;
  BranchWeight& weight = m_weights[i];
  if (!weight.m_input.m_input.isValid()) return weight.m_weight;
  return evaluateInput(weight.m_input, inputs, weight.m_weight, dt);
}

void BlendTreeNodeAddBranch::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  for (std::uint32_t i = 0; i < m_children.size(); ++i) {
    // A skipped child keeps its previous weight of 0, so leave passes over it too.
    if (!m_children[i]) continue;
    const float w = weightOf(i, inputs, dt);
    if (w != 0.0f) {
      // Compares with the weight of the last evaluate: a child going 0, 0.4, 0.7 is restarted
      // once, at 0.4, before it is evaluated.
      if (m_previousWeights[i] == 0.0f) m_children[i]->restart(inputs);
      // Weights are handed on without being normalised; two children at 1 and 0.5 get exactly
      // those values.
      evaluateChild(i, inputs, result, dt, 1, 1, w);
    }
    // Zero is stored as well, or a child that fell silent would not be restarted when its weight
    // returns.
    m_previousWeights[i] = w;
  }
}

// prepare and restart are no evaluation and have no dt: a weight is asked for over one engine step
void BlendTreeNodeAddBranch::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  // Testing before the decrement lets the unsigned index reach 0 and stop there, and skips the
  // loop when there are no children.
  for (std::uint32_t i = std::uint32_t(m_children.size()); i-- > 0;) {
    if (weightOf(i, inputs, kEngineStep) != 0.0f) prepareChild(i, inputs, list);
  }
  list.append(this);
}

void BlendTreeNodeAddBranch::restart(const AnimInputVector& inputs) {
  for (std::uint32_t i = 0; i < m_children.size(); ++i) {
    if (weightOf(i, inputs, kEngineStep) != 0.0f) restartChild(i, inputs);
  }
}

void BlendTreeNodeAddBranch::leave() {
  for (std::uint32_t i = 0; i < m_children.size(); ++i) {
    // Uses the stored weight, not a fresh one, since the input may have changed after the last
    // evaluate.
    if (m_previousWeights[i] != 0.0f) leaveChild(i);
  }
}

// ============================================================================
// [SECTION] blend branches
// ============================================================================

void BlendTreeNodeBlendBranches::load(BlendTreeLoadContext& context,
                                      const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNodeBlend::load(context, nodeTemplate);
  // Points at the template itself, not a copy, so the template has to outlive this node's use of
  // it.
  m_blend = dynamic_cast<const BlendTreeNodeBlendBranches_Template*>(nodeTemplate);
  // Sized by thresholds, not by children; the index arithmetic below relies on both lists having
  // the same length.
  m_weights.assign(m_blend != nullptr ? m_blend->m_thresholds.size() : 0, 0.0f);
  // kNoInput is the largest index, so it fails the size test in drivingValue and an unknown input
  // name simply gives no value.
  m_inputIndex = kNoInput;
  if (m_blend != nullptr && context.m_inputs != nullptr) {
    const std::int32_t index = findAnimInput(*context.m_inputs, m_blend->m_inputName);
    if (index >= 0) m_inputIndex = std::uint32_t(index);
  }
}

bool BlendTreeNodeBlendBranches::drivingValue(const AnimInputVector& inputs, float& v) const {
  // At least two thresholds are required because updateWeights writes a pair of neighbouring
  // weights.
  if (m_blend == nullptr || m_weights.size() < 2 || m_inputIndex >= inputs.size()) return false;
  const AnimInput& input = inputs[m_inputIndex];
  // only an f32 input drives the blend; any other keeps the weights as they are
  if (input.m_type != kAnimInputF32) return false;
  v = input.m_value.f;
  // NaN falls between no thresholds
  return v == v;
}

namespace {

/// Where v falls along t: case 1 (at or past the last threshold, full weight on
/// child n - 1) or case 3 (children i and i + 1 share with weight a on i).
struct BlendSpan {
  bool last = false;
  // With last set this is n - 2, so updateWeights can clear everything below i in both cases.
  std::uint32_t i = 0;
  float a = 1.0f;
};

// Walks the neighbouring pairs upwards and stops at the first whose upper threshold is not below
// v. With t = {0, 1, 3} and v = 1.5 the pair is 1 and 2, and a = 1 - 0.5 / 2 = 0.75, so child 1
// gets 0.75 and child 2 gets 0.25.
BlendSpan findSpan(const std::vector<float>& t, float v) {
  const std::uint32_t n = std::uint32_t(t.size());
  BlendSpan span;
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    if (i == n - 2 && v >= t[i + 1]) {
      span.last = true;
      span.i = i;
      return span;
    }
    // Strictly above: a v equal to the upper threshold stays in this pair with a = 0, which puts
    // the whole weight on child i + 1.
    if (v > t[i + 1]) continue;
    // The clamp with max below covers a v under the first threshold: for t = {0, 1, 3}, v = -2
    // counts as 0 and a is 1.
    const float range = t[i + 1] - t[i];
    span.i = i;
    // equal neighbouring thresholds: v is at or below both, the first has it all
    span.a = range > 0.0f ? 1.0f - (std::max(v, t[i]) - t[i]) / range : 1.0f;
    return span;
  }
  // NaN passes every test above: the first child keeps full weight
  return span;
}

}  // namespace

// Moves the weights to the current input value and restarts children that come in from zero, or,
// with restartAll set, each child that gets weight. For thresholds {0, 1, 3}, going from 0.5 to
// 1.5 turns {0.5, 0.5, 0} into {0, 0.75, 0.25} and restarts only child 2.
void BlendTreeNodeBlendBranches::updateWeights(const AnimInputVector& inputs, std::uint32_t restartAll) {
  float v = 0.0f;
  // Without a usable value nothing changes and no child is restarted, even when restartAll is set.
  if (!drivingValue(inputs, v)) return;
  const std::uint32_t n = std::uint32_t(m_weights.size());
  const BlendSpan span = findSpan(m_blend->m_thresholds, v);
  for (std::uint32_t k = 0; k < span.i; ++k) m_weights[k] = 0.0f;
  if (span.last) {
    if (restartAll != 0 || m_weights[n - 1] == 0.0f) restartChild(n - 1, inputs);
    m_weights[n - 2] = 0.0f;
    m_weights[n - 1] = 1.0f;
    return;
  }
  const std::uint32_t i = span.i;
  // Both restart tests read the old weights, so they must run before the new ones are written. A
  // child whose new share is 0 is not restarted.
  if (span.a != 0.0f && (restartAll != 0 || m_weights[i] == 0.0f)) restartChild(i, inputs);
  if (span.a != 1.0f && (restartAll != 0 || m_weights[i + 1] == 0.0f)) restartChild(i + 1, inputs);
  m_weights[i] = span.a;
  m_weights[i + 1] = 1.0f - span.a;
  for (std::uint32_t k = i + 2; k < n; ++k) m_weights[k] = 0.0f;
}

void BlendTreeNodeBlendBranches::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  updateWeights(inputs, 0);
  const std::uint32_t n = std::uint32_t(m_weights.size());
  std::uint32_t i = 0;
  while (i < n && m_weights[i] == 0.0f) ++i;
  // No weight has been set yet, so the result stays untouched.
  if (i >= n) return;
  // The i == n - 1 test comes first in effect: past this point i + 1 is a valid index and holds
  // the rest of the weight.
  if (i == n - 1 || m_weights[i] == 1.0f) {
    evaluateChild(i, inputs, result, dt, 1, 1, m_weights[i]);
    return;
  }
  // The heavier of the two gets both flags, the other gets neither.
  const std::uint32_t first = m_weights[i] >= m_weights[i + 1] ? 1u : 0u;
  evaluateChild(i, inputs, result, dt, first, first, m_weights[i]);
  evaluateChild(i + 1, inputs, result, dt, 1u - first, 1u - first, m_weights[i + 1]);
}

void BlendTreeNodeBlendBranches::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  float v = 0.0f;
  // Works from the input directly, because m_weights still holds the last evaluate's state at this
  // point; nothing is stored or restarted here.
  if (drivingValue(inputs, v)) {
    const BlendSpan span = findSpan(m_blend->m_thresholds, v);
    if (span.last) {
      prepareChild(std::uint32_t(m_weights.size()) - 1, inputs, list);
    } else {
      // The two tests complement each other, so a single child is prepared: a = 0.75 takes span.i,
      // a = 0.25 takes span.i + 1.
      if (span.a > 0.5f) prepareChild(span.i, inputs, list);
      if (1.0f - span.a >= 0.5f) prepareChild(span.i + 1, inputs, list);
    }
  }
  list.append(this);
}

void BlendTreeNodeBlendBranches::leave() {
  for (std::uint32_t i = 0; i < m_weights.size(); ++i) {
    if (m_weights[i] != 0.0f) leaveChild(i);
  }
}

// ============================================================================
// [SECTION] branch transition
// ============================================================================

void BlendTreeNodeBranchTransition::restart(const AnimInputVector& inputs) {
  m_elapsed = 0.0f;
  // Both children start now, although the second is first evaluated after the clock has left 0.
  restartChild(0, inputs);
  restartChild(1, inputs);
}

void BlendTreeNodeBranchTransition::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  prepareChild(m_elapsed == 0.0f ? 0 : 1, inputs, list);
  list.append(this);
}

void BlendTreeNodeBranchTransition::evaluate(const AnimInputVector& inputs, AnimTreeResult& result,
                                             float dt) {
  const auto* data = dynamic_cast<const BlendTreeNodeBranchTransition_Template*>(m_template);
  const float total = data != nullptr ? data->m_blendTime : 0.2f;
  // The clock advances at the end of evaluate, so the first call after a restart shows the first
  // child alone.
  if (m_elapsed == 0.0f) {
    evaluateChild(0, inputs, result, dt, 1, 1, 1.0f);
  } else if (m_elapsed >= total) {
    evaluateChild(1, inputs, result, dt, 1, 1, 1.0f);
  } else {
    // With a total of 0.2 and 0.05 elapsed, a is 0.75: the first child weighs 0.75 and the second
    // 0.25.
    const float a = 1.0f - m_elapsed / total;
    // The first flag stays with the second child for the whole fade, while the second flag follows
    // the larger weight and changes over at one half.
    evaluateChild(0, inputs, result, dt, 0, a > 0.5f ? 1u : 0u, a);
    evaluateChild(1, inputs, result, dt, 1, (1.0f - a) >= 0.5f ? 1u : 0u, 1.0f - a);
  }
  // Clamping to total makes the m_elapsed >= total case hold from then on.
  m_elapsed = std::min(m_elapsed + dt, total);
}

// ============================================================================
// [SECTION] sequence
// ============================================================================

void AnimTreeNodeSequence::restart(const AnimInputVector& inputs) {
  // Without children the index keeps kNoChild, which prepare and leave test for.
  if (!m_children.empty()) {
    m_currentIndex = 0;
    restartChild(0, inputs);
  }
  const auto* data = dynamic_cast<const AnimTreeNodeSequence_Template*>(m_template);
  if (data != nullptr && data->m_randomLoops != 0) {
    // A minimum of 2 and a range of 3 give a span of 4; a draw of 10 adds 10 % 4 = 2, for a target
    // of 4 out of 2 to 5.
    const std::uint32_t span = data->m_randomLoopRange + 1u;
    // 31 bits, so that a range wrapping the span to 0 still gives a count that fits
    const std::uint32_t r = engineRandomStream(EngineRandomStream::kAnimationChoices).nextU32() >> 1;
    // a range of 0xFFFFFFFF wraps the span to 0: any draw is in range
    m_loopTarget = std::int32_t(data->m_minLoops + (span != 0 ? r % span : r));
  } else {
    m_loopTarget = data != nullptr ? data->m_loops : 0;
  }
  m_loopsDone = 0;
}

void AnimTreeNodeSequence::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  if (m_currentIndex != kNoChild) prepareChild(m_currentIndex, inputs, list);
  list.append(this);
}

void AnimTreeNodeSequence::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  const std::uint32_t n = std::uint32_t(m_children.size());
  if (n == 0 || m_currentIndex >= n) return;
  // The child writes directly into the caller's result, so the m_finished read next is the one it
  // leaves there.
  if (BlendTreeNode* child = getChild(m_currentIndex)) child->evaluate(inputs, result, dt);
  if (result.m_finished == 0) return;
  if (m_currentIndex + 1 < n) {
    ++m_currentIndex;
    restartChild(m_currentIndex, inputs);
    // Clearing the flag hides the child's end from the parent. The next child is restarted now but
    // first evaluated on the next call.
    result.m_finished = 0;
    return;
  }
  const std::int32_t done = m_loopsDone;
  m_loopsDone = done + 1;
  // The count is compared before this round is added: with a target of 2, ends at done 0 and 1
  // start over and the end at done 2 returns, three rounds in all. On return m_finished stays set
  // and the index stays on the last child.
  if (m_loopTarget == 0 || (m_loopTarget != -1 && done >= m_loopTarget)) return;
  m_currentIndex = 0;
  restartChild(0, inputs);
  result.m_finished = 0;
}

void AnimTreeNodeSequence::leave() {
  if (m_currentIndex != kNoChild) leaveChild(m_currentIndex);
}

}  // namespace ORV
