/*
 * Nodes here turn a named sub-animation and the actor's inputs into leaves for the animation tree.
 * A node binds to its template in load, looks up the sub-animation in resolve, rewinds in restart,
 * and on evaluate sets cursor and rate from inputs before advancing time and emitting one leaf.
 * Two variants replace only the cursor step: one blends from a start value, the other follows the
 * input with a spring. The on/off node is a four-state switch that plays either a settled subtree
 * or one of two embedded play nodes, running those backwards when the criteria flip midway. Marker
 * events pass through one shared buffer, so evaluations must not overlap.
 */
#include "engine/animation/tree/AnimTreePlayNodes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CSerializerObject.h"

namespace ORV {

namespace {

/// Markers crossed by the play node being evaluated; shared by every play node
/// (main thread only) so that advancing allocates nothing once warmed up.
std::vector<AnimMarkerEvent*>& scratchEvents() {
  static std::vector<AnimMarkerEvent*> s_events;
  return s_events;
}

void serializeProceduralGroup(CSerializerObject& s, const char* name, ProceduralInput& input) {
  // A group that did not open must not be closed, so a failed open leaves the input with the
  // values it had.
  if (!s.openGroup(name)) return;
  input.serializeFields(s);
  s.closeGroup();
}

}  // namespace

// ============================================================================
// [SECTION] templates
// ============================================================================

void AnimTreeNodePlayAnim_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeTemplate::serializeFields(s, flags);
  s.serializeNameId("animation", m_animation);
  s.serializeI32("applyLayer", m_applyLayer);
  s.serializeI32("eventsEnabled", m_eventsEnabled);
  serializeProceduralGroup(s, "cursorInput", m_cursorInput);
  serializeProceduralGroup(s, "rateInput", m_rateInput);
}

BlendTreeNode* AnimTreeNodePlayAnim_Template::createNode() const { return new AnimTreeNodePlayAnim(); }

void AnimTreeNodePlayAnimInterpolateCursor_Template::serializeFields(CSerializerObject& s,
                                                                     std::uint32_t flags) {
  AnimTreeNodePlayAnim_Template::serializeFields(s, flags);
  s.serializeF32("interpolationTime", m_interpolationTime);
  s.serializeF32("startCursor", m_startCursor);
}

BlendTreeNode* AnimTreeNodePlayAnimInterpolateCursor_Template::createNode() const {
  return new AnimTreeNodePlayAnimInterpolateCursor();
}

void AnimTreeNodePlayAnimProceduralSmooth_Template::serializeFields(CSerializerObject& s,
                                                                    std::uint32_t flags) {
  AnimTreeNodePlayAnim_Template::serializeFields(s, flags);
  s.serializeF32("initialCursor", m_initialCursor);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
}

BlendTreeNode* AnimTreeNodePlayAnimProceduralSmooth_Template::createNode() const {
  return new AnimTreeNodePlayAnimProceduralSmooth();
}

void AnimTreeNodePlayOnOff_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeTemplate::serializeFields(s, flags);
  serializeNodeTemplate(s, "onNode", m_onNode, flags);
  serializeNodeTemplate(s, "offNode", m_offNode, flags);
  // The switch animations are held by value, so they are read in place and exist even without
  // data, unlike the two subtrees above, which are created through the factory and may stay null.
  if (s.openGroup("turnOnAnim")) {
    m_turnOnAnim.serialize(s, flags);
    s.closeGroup();
  }
  if (s.openGroup("turnOffAnim")) {
    m_turnOffAnim.serialize(s, flags);
    s.closeGroup();
  }
  serializeCriterionList(s, "criteria", m_criteria);
}

BlendTreeNode* AnimTreeNodePlayOnOff_Template::createNode() const { return new AnimTreeNodePlayOnOff(); }

// ============================================================================
// [SECTION] play anim
// ============================================================================

void AnimTreeNodePlayAnim::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNode::load(context, nodeTemplate);
  // A template of another kind casts to null. The node then has no play template, and isValid
  // reports false.
  setPlayTemplate(dynamic_cast<const AnimTreeNodePlayAnim_Template*>(nodeTemplate));
}

void AnimTreeNodePlayAnim::setPlayTemplate(const AnimTreeNodePlayAnim_Template* playTemplate) {
  m_template = playTemplate;
  m_play = playTemplate;
  m_cursorInput = playTemplate != nullptr ? playTemplate->m_cursorInput : ProceduralInput();
  m_rateInput = playTemplate != nullptr ? playTemplate->m_rateInput : ProceduralInput();
  // The copies bring along whatever index the template had cached. It is reset because this node
  // may be bound to a different input vector.
  m_cursorInput.m_cachedIndex = -1;
  m_rateInput.m_cachedIndex = -1;
}

void AnimTreeNodePlayAnim::resolve(SubAnimSet* set) {
  // Each early return leaves the state as it was, so a failed lookup on a fresh node shows up
  // later through isValid, not here.
  if (m_play == nullptr || !m_play->m_animation.isValid() || set == nullptr) return;
  const std::int32_t index = set->findSubAnimIndex(m_play->m_animation);
  if (index < 0) return;
  m_state.m_set = set;
  m_state.setSubAnim(index);
  if (m_cursorInput.m_input.isValid()) m_state.m_synced = 1;
}

bool AnimTreeNodePlayAnim::isValid() const {
  if (m_play == nullptr || !m_play->m_animation.isValid()) return false;
  return m_state.getSubAnim() != nullptr;
}

void AnimTreeNodePlayAnim::restart(const AnimInputVector& inputs) {
  (void)inputs;
  // A time-driven node holds its first frame: the next evaluate shows the rewound position and
  // only the one after it moves on. With a cursor input there is nothing to hold, as the input
  // sets the phase before every advance.
  m_skipAdvance = m_cursorInput.m_input.isValid() ? 0u : 1u;
  m_state.rewind();
}

// A cursor of 1.25 becomes 0.25 when looping and 1.0 otherwise. Exactly 1.0 wraps to 0 in a loop
// but stays at the last frame without one.
void AnimTreeNodePlayAnim::setPhaseFrom(float c) {
  if (m_state.m_loop != 0) {
    m_state.m_phase = std::fmod(c, 1.0f);
  } else {
    m_state.m_phase = std::clamp(c, 0.0f, 1.0f);
  }
}

void AnimTreeNodePlayAnim::updateCursorInput(const AnimInputVector& inputs, float dt) {
  if (!m_cursorInput.m_input.isValid()) return;
  // The current progress goes in as the old value, so the input is evaluated relative to where the
  // animation stands now.
  setPhaseFrom(evaluateInput(m_cursorInput, inputs, m_state.getProgress(), dt));
}

void AnimTreeNodePlayAnim::updateRateInput(const AnimInputVector& inputs, float dt) {
  if (m_rateInput.m_input.isValid()) m_state.m_rate = evaluateInput(m_rateInput, inputs, m_state.m_rate, dt);
}

void AnimTreeNodePlayAnim::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  // Cursor and rate come first because the advance below works from the phase and rate they write.
  updateCursorInput(inputs, dt);
  updateRateInput(inputs, dt);
  std::vector<AnimMarkerEvent*>& events = scratchEvents();
  events.clear();
  bool advanced = false;
  if (m_skipAdvance != 0) {
    // The hold lasts for one evaluation only; restart arms it again.
    m_skipAdvance = 0;
  } else {
    // An evaluation with dt 0, as used for peeking at a child, collects no markers, nor does a
    // template with events turned off.
    const bool collect = dt != 0.0f && m_play != nullptr && m_play->m_eventsEnabled != 0;
    m_state.advance(dt, collect ? &events : nullptr);
    advanced = collect;
  }
  AnimTreeResultLeaf leaf;
  // The leaf refers to the node's own state and does not copy it, so it must not outlive the node,
  // and later changes to the state show through it.
  leaf.m_state = &m_state;
  // The events are copied because the next play node evaluated clears the shared buffer.
  if (advanced) leaf.m_events = events;
  leaf.m_weight = 1.0f;
  leaf.m_applyLayer = m_play != nullptr && m_play->m_applyLayer != 0 ? 1u : 0u;
  leaf.m_eventsEnabled = m_play != nullptr && m_play->m_eventsEnabled != 0 ? 1u : 0u;
  result.m_leaves.push_back(std::move(leaf));
  result.m_looping = m_state.m_loop;
  // A looping animation never reports finished. Anything waiting for that flag, such as the on/off
  // switch below, needs an animation that does not loop.
  result.m_finished = m_state.m_loop != 0 ? 0u : (m_state.isAtEnd() ? 1u : 0u);
  result.m_progress = m_state.getProgress();
}

// ============================================================================
// [SECTION] interpolated and smoothed cursors
// ============================================================================

void AnimTreeNodePlayAnimInterpolateCursor::restart(const AnimInputVector& inputs) {
  AnimTreeNodePlayAnim::restart(inputs);
  m_elapsed = 0.0f;
}

void AnimTreeNodePlayAnimInterpolateCursor::updateCursorInput(const AnimInputVector& inputs, float dt) {
  // The cast is unchecked: it relies on this node being created by its own template class, as
  // createNode does.
  const auto* data = static_cast<const AnimTreeNodePlayAnimInterpolateCursor_Template*>(m_play);
  float c = evaluateInput(m_cursorInput, inputs, m_state.getProgress(), dt);
  // A time of zero skips the blend, which also avoids dividing by zero, and the input drives the
  // cursor at once.
  if (data != nullptr && data->m_interpolationTime != 0.0f) {
    const float total = data->m_interpolationTime;
    m_elapsed = std::min(m_elapsed + dt, total);
    // With a start of 0.5, an input of 0.9 and 0.1 s elapsed of 0.2 s, the cursor is 0.5 + 0.4 *
    // 0.5 = 0.7. Since the elapsed time is capped at the total, the factor stops at 1 and from
    // then on the cursor equals the input.
    c = data->m_startCursor + (c - data->m_startCursor) * (m_elapsed / total);
  }
  setPhaseFrom(c);
}

void AnimTreeNodePlayAnimProceduralSmooth::restart(const AnimInputVector& inputs) {
  AnimTreeNodePlayAnim::restart(inputs);
  const auto* data = static_cast<const AnimTreeNodePlayAnimProceduralSmooth_Template*>(m_play);
  m_velocity = 0.0f;
  // A negative cursor means "not seeded yet": the next update takes the input's value directly
  // instead of springing towards it.
  m_smoothedCursor = data != nullptr ? data->m_initialCursor : -1.0f;
}

void AnimTreeNodePlayAnimProceduralSmooth::updateCursorInput(const AnimInputVector& inputs, float dt) {
  const auto* data = static_cast<const AnimTreeNodePlayAnimProceduralSmooth_Template*>(m_play);
  const float t = evaluateInput(m_cursorInput, inputs, m_state.getProgress(), dt);
  if (m_smoothedCursor < 0.0f) {
    m_smoothedCursor = t;
  } else {
    const float stiffness = data != nullptr ? data->m_stiffness : 120.0f;
    const float damping = data != nullptr ? data->m_damping : 10.0f;
    // Velocity is updated first and the new value then moves the cursor. From rest at 0 with
    // target 1, stiffness 120, damping 10 and dt 1/60, velocity becomes 2 and the cursor 0.033;
    // one step later they are 3.6 and 0.093.
    m_velocity += ((t - m_smoothedCursor) * stiffness - m_velocity * damping) * dt;
    // The clamp also keeps the cursor from going negative, which would be taken for the unseeded
    // mark and make it jump to the input.
    m_smoothedCursor = std::clamp(m_smoothedCursor + m_velocity * dt, 0.0f, 1.0f);
  }
  m_state.m_phase = m_smoothedCursor;
}

// ============================================================================
// [SECTION] on / off
// ============================================================================

void AnimTreeNodePlayOnOff::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNode::load(context, nodeTemplate);
  const auto* data = dynamic_cast<const AnimTreeNodePlayOnOff_Template*>(nodeTemplate);
  if (data == nullptr) return;
  // Criteria need an input vector to be built against; this empty one stands in when the context
  // has none.
  static const AnimInputVector kNoInputs;
  m_criteria = createCriteria(data->m_criteria, context.m_inputs != nullptr ? *context.m_inputs : kNoInputs);
  if (data->m_onNode != nullptr) {
    m_onNode.reset(data->m_onNode->createNode());
    if (m_onNode) m_onNode->load(context, data->m_onNode.get());
  }
  if (data->m_offNode != nullptr) {
    m_offNode.reset(data->m_offNode->createNode());
    if (m_offNode) m_offNode->load(context, data->m_offNode.get());
  }
  // The switch players skip load, so a named one has to be entered into the node map by hand. They
  // keep pointers into the template, which must therefore outlive this node.
  m_turnOff.setPlayTemplate(&data->m_turnOffAnim);
  if (data->m_turnOffAnim.m_name.isValid() && context.m_nodeMap != nullptr) {
    (*context.m_nodeMap)[data->m_turnOffAnim.m_name] = &m_turnOff;
  }
  m_turnOn.setPlayTemplate(&data->m_turnOnAnim);
  if (data->m_turnOnAnim.m_name.isValid() && context.m_nodeMap != nullptr) {
    (*context.m_nodeMap)[data->m_turnOnAnim.m_name] = &m_turnOn;
  }
}

void AnimTreeNodePlayOnOff::resolve(SubAnimSet* set) {
  if (m_onNode) m_onNode->resolve(set);
  if (m_offNode) m_offNode->resolve(set);
  m_turnOff.resolve(set);
  m_turnOn.resolve(set);
}

// A restart settles directly in the on or off state that the criteria give now, without playing a
// switch animation.
void AnimTreeNodePlayOnOff::restart(const AnimInputVector& inputs) {
  const bool on = checkCriteria(m_criteria);
  m_switchState = on ? kOn : kOff;
  BlendTreeNode* node = on ? m_onNode.get() : m_offNode.get();
  if (node != nullptr) node->restart(inputs);
}

// Predicts the node that evaluate will play this frame without changing the switch state, so its
// cases must stay in step with the transitions there. For example, criteria that turn true during
// kTurningOff list the turn-off player, because evaluate will run that one backwards.
void AnimTreeNodePlayOnOff::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  const bool on = checkCriteria(m_criteria);
  if ((m_switchState == kOn && on) || (m_switchState == kOff && !on)) {
    BlendTreeNode* node = on ? m_onNode.get() : m_offNode.get();
    if (node != nullptr) node->prepare(inputs, list);
  } else if (on) {
    list.append(m_switchState == kTurningOff ? &m_turnOff : &m_turnOn);
  } else {
    list.append(m_switchState == kTurningOn ? &m_turnOn : &m_turnOff);
  }
  list.append(this);
}

void AnimTreeNodePlayOnOff::evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {
  const bool on = checkCriteria(m_criteria);
  SubAnimState& onState = m_turnOn.getState();
  SubAnimState& offState = m_turnOff.getState();
  // The criteria first move the state, then the new state is played in the same call. A flip
  // during a switch keeps the state and the player and only changes direction, so the motion
  // continues from its current position.
  if (on) {
    if (m_switchState == kOff) {
      // Direction is reset before the restart, so that the rewind already sees a forward animation
      // even if the last run ended in reverse.
      onState.m_reverse = 0;
      m_turnOn.restart(inputs);
      m_switchState = kTurningOn;
    } else if (m_switchState == kTurningOn) {
      if (onState.m_reverse != 0) onState.m_reverse = 0;
    } else if (m_switchState == kTurningOff) {
      if (offState.m_reverse == 0) offState.m_reverse = 1;
    }
  } else {
    if (m_switchState == kOn) {
      offState.m_reverse = 0;
      m_turnOff.restart(inputs);
      m_switchState = kTurningOff;
    } else if (m_switchState == kTurningOff) {
      if (offState.m_reverse != 0) offState.m_reverse = 0;
    } else if (m_switchState == kTurningOn) {
      if (onState.m_reverse == 0) onState.m_reverse = 1;
    }
  }

  m_scratch.clear();
  switch (m_switchState) {
    case kOn:
      if (m_onNode) m_onNode->evaluate(inputs, m_scratch, dt);
      break;
    case kOff:
      if (m_offNode) m_offNode->evaluate(inputs, m_scratch, dt);
      break;
    case kTurningOn:
    case kTurningOff: {
      AnimTreeNodePlayAnim& player = m_switchState == kTurningOn ? m_turnOn : m_turnOff;
      player.evaluate(inputs, m_scratch, dt);
      if (m_scratch.m_finished != 0) {
        // ending reversed goes back to where the switch started
        const bool reversed = player.getState().m_reverse != 0;
        // Turning on forwards ends on, and turning on reversed ends off; for turning off it is the
        // other way round. A turn-on interrupted halfway thus plays back to its start and settles
        // in kOff.
        const bool endsOn = (m_switchState == kTurningOn) != reversed;
        m_switchState = endsOn ? kOn : kOff;
        BlendTreeNode* node = endsOn ? m_onNode.get() : m_offNode.get();
        // The settled subtree is only restarted here. This frame still shows the switch player's
        // last pose, and the subtree gives its first leaves on the next evaluate.
        if (node != nullptr) node->restart(inputs);
      }
      break;
    }
    default:
      break;
  }
  // Merging as primary and dominant with weight 1 passes leaves, events and status on unchanged.
  result.merge(m_scratch, 1, 1, 1.0f);
}

}  // namespace ORV
