/*
 * Plays sets of tween instructions on an actor and writes the resulting pose to it. Loading the
 * template computes set durations and turns set names into indices; loading the actor pairs
 * instance instructions with the template's and picks a start set. Events then start, queue or
 * stop sets, while update takes its time from an input, a metronome or dt, steps through the
 * instructions and hands the pose to writePose. Template sets and runtime sets share one index, so
 * both lists must keep the same length and order.
 */
#include "engine/tween/TweenComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/tween/TweenMetronome.h"
#include "engine/tween/TweenRegistries.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

TweenSetDesc::TweenSetDesc() = default;
// A set owns its instructions through unique_ptr, so it can be moved but not copied; m_sets holds
// sets by value and relies on these moves.
TweenSetDesc::TweenSetDesc(TweenSetDesc&&) noexcept = default;
TweenSetDesc& TweenSetDesc::operator=(TweenSetDesc&&) noexcept = default;
TweenSetDesc::~TweenSetDesc() = default;

// The order of these calls is the layout of the stream. Total, beat rate and the index of the next
// set are not part of it; onTemplateLoaded derives them afterwards.
void TweenSetDesc::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  serializer.serializeNameId("name", m_name);
  serializePolymorphicList(serializer, "instructions", m_instructions, &tweenInstructionTemplateRegistry(),
                           flags);
  serializer.serializeU32("iterations", m_iterations);
  serializer.serializeAngle("angle", m_angleRad);
  serializePolymorphicEvent(serializer, "startEvent", m_startEvent, events, flags);
  serializePolymorphicEvent(serializer, "stopEvent", m_stopEvent, events, flags);
  // interruptible precedes triggerable and nextSet in the stream
  serializer.serializeI32("interruptible", m_interruptible);
  serializer.serializeNameId("nextSet", m_nextSet);
  serializer.serializeI32("triggerable", m_triggerable);
  m_input.serialize(serializer);
}

// Runs through the set once without time: precompute comes before the duration is read, and the
// ends are applied in order to a single pose. Instructions of 1.5 s and 2.5 s give a total of 4
// and a beat rate of 0.5.
void TweenSetDesc::computeTotals() {
  TweenTransform pose;
  m_totalSec = 0.0f;
  for (const std::unique_ptr<TweenInstruction_Template>& instruction : m_instructions) {
    instruction->precompute();
    m_totalSec += instruction->m_durationSec;
    instruction->applyEnd(pose);
  }
  // a set of no duration has no rate: the metronome and input sources then hold it at its start
  m_beatRate = m_totalSec > 0.0f ? 2.0f / m_totalSec : 0.0f;
  // Closed means that one pass brings the position back to zero within 1e-5 on each axis: a move
  // of +2 in x followed by one of -2 qualifies. Angle and scale do not count.
  m_closed = std::fabs(pose.position.x) <= 1e-5f && std::fabs(pose.position.y) <= 1e-5f &&
             std::fabs(pose.position.z) <= 1e-5f;
}

void TweenComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // A live edit reads into an emptied list, so no set of the earlier data survives it.
  if (serializer.isReading() && (flags & SerializeFlags::kLiveEditApply) != 0) m_sets.clear();
  serializeContainer(
      serializer, "sets", m_sets,
      [flags](CSerializerObject& s, TweenSetDesc& set) { set.serialize(s, flags); }, 4);
  serializer.serializeI32("metronomeSync", m_metronomeSync);
  serializeEnum(serializer, "metronome", m_metronome);
  serializer.serializeF32("timeOffset", m_timeOffset);
  serializeEnum(serializer, "startMode", m_startMode);
  serializer.serializeNameId("startSet", m_startSet);
  serializer.serializeI32("applyPosition", m_applyPosition);
  serializer.serializeI32("applyAngle", m_applyAngle);
  serializer.serializeI32("applyScale", m_applyScale);
  serializeContainer(
      serializer, "inputs", m_inputs, [](CSerializerObject& s, InputDesc& input) { input.serialize(s); }, 8);
}

ActorComponent* TweenComponent_Template::createComponent() const { return new TweenComponent(); }

ClassId TweenComponent_Template::getComponentClassId() const { return TweenComponent::kClassId; }

// The first set of that name wins; a later one with the same name cannot be reached by name. -1
// means not found.
std::int32_t TweenComponent_Template::findSet(NameId name) const {
  for (std::size_t i = 0; i < m_sets.size(); ++i) {
    if (m_sets[i].m_name == name) return std::int32_t(i);
  }
  return -1;
}

// Needs the sets already read. An unset or unknown next set becomes -1, which update takes as no
// follow-up. The trigger list keeps the order of the sets and is cleared first, so a second load
// does not enter them twice.
void TweenComponent_Template::onTemplateLoaded() {
  m_startSetIndex = m_startSet.isValid() ? findSet(m_startSet) : -1;
  m_triggerSets.clear();
  for (std::size_t i = 0; i < m_sets.size(); ++i) {
    TweenSetDesc& set = m_sets[i];
    set.computeTotals();
    if (set.m_triggerable != 0) m_triggerSets.push_back(std::uint32_t(i));
    set.m_nextSetIndex = set.m_nextSet.isValid() ? findSet(set.m_nextSet) : -1;
  }
}

// ============================================================================
// [SECTION] runtime sets and instance data
// ============================================================================

void TweenSet::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("name", m_name);
  serializePolymorphicList(serializer, "instructions", m_instructions, &tweenInstructionRegistry(), flags);
}

TweenComponent::~TweenComponent() = default;

// The cast gives null for a missing template as well as for one of another class, so one null test
// covers both.
const TweenComponent_Template* TweenComponent::getTweenTemplate() const {
  return dynamic_cast<const TweenComponent_Template*>(m_template);
}

void TweenComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // instance data only: tween state is never part of a checkpoint
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) == 0) return;
  serializer.serializeF32("timeOffset", m_timeOffset);
  // the property editor shows this as a choice among the set names; the bytes are the NameId's
  serializer.serializeNameId("startSet", m_startSet);
  serializeContainer(
      serializer, "sets", m_sets, [flags](CSerializerObject& s, TweenSet& set) { set.serialize(s, flags); },
      8);
  // resetPlayback uses the template without a test of its own, hence the check here.
  if (serializer.isReading() && (flags & SerializeFlags::kLiveEditApply) != 0 &&
      getTweenTemplate() != nullptr)
    resetPlayback();
}

// Rebuilds m_sets in the shape of the template: same sets, same order, same instructions. What the
// instance data held is moved aside and only reused where set name, instruction name and kind all
// agree; the rest is dropped. The template must not be null.
void TweenComponent::buildRuntimeSets() {
  const TweenComponent_Template* data = getTweenTemplate();
  std::vector<TweenSet> instance = std::move(m_sets);
  m_sets.clear();
  m_sets.resize(data->m_sets.size());
  for (std::size_t i = 0; i < data->m_sets.size(); ++i) {
    const TweenSetDesc& desc = data->m_sets[i];
    TweenSet& set = m_sets[i];
    set.m_name = desc.m_name;
    TweenSet* match = nullptr;
    if (desc.m_name.isValid()) {
      for (TweenSet& candidate : instance) {
        if (candidate.m_name == desc.m_name) {
          match = &candidate;
          break;
        }
      }
    }
    for (const std::unique_ptr<TweenInstruction_Template>& instructionTemplate : desc.m_instructions) {
      std::unique_ptr<TweenInstruction> instruction;
      if (match != nullptr && instructionTemplate->m_name.isValid()) {
        auto& list = match->m_instructions;
        for (std::size_t k = 0; k < list.size(); ++k) {
          // an instance instruction of another kind cannot take this template's place
          if (list[k]->m_name == instructionTemplate->m_name &&
              list[k]->getClassId() == instructionTemplate->getInstructionClassId()) {
            instruction = std::move(list[k]);
            // The taken entry is replaced by the last one, so an instance instruction is handed
            // out once. Two template instructions of the same name cannot end up sharing it.
            list[k] = std::move(list.back());
            list.pop_back();
            break;
          }
        }
      }
      if (instruction == nullptr) instruction.reset(instructionTemplate->createInstruction());
      TweenInstruction* bound = instruction.get();
      set.m_instructions.push_back(std::move(instruction));
      // The pointer is still good after the push_back, which moved only the unique_ptr and not the
      // instruction.
      bound->init(this, instructionTemplate.get());
    }
  }
}

// ============================================================================
// [SECTION] lifecycle
// ============================================================================

std::uint32_t TweenComponent::chooseStartSet() const {
  // Tries the instance's name, then the template's start set, then the first set without a start
  // event. An instance name that matches no set falls through to the next choice. If every set
  // waits for a start event the result is kNone, and nothing plays until an event asks for it.
  const TweenComponent_Template* data = getTweenTemplate();
  if (m_startSet.isValid()) {
    const std::int32_t index = data->findSet(m_startSet);
    if (index >= 0) return std::uint32_t(index);
  }
  if (data->m_startSetIndex != -1) return std::uint32_t(data->m_startSetIndex);
  for (std::size_t i = 0; i < data->m_sets.size(); ++i) {
    if (data->m_sets[i].m_startEvent == nullptr) return std::uint32_t(i);
  }
  return kNone;
}

void TweenComponent::onOwnerLoaded(LoadMode mode) {
  const TweenComponent_Template* data = getTweenTemplate();
  if (m_actor == nullptr || data == nullptr) return;
  if (m_actor->getSceneUpdateType() == 0) m_actor->setUpdateType(UpdateType::Always, false);
  // tweened actors move first, so that what rides them reads this frame's pose
  m_actor->setUpdateGroup(0);
  m_linkComponent = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent());

  m_actor->registerEventListener(EventActivate::kClassId, this);
  // Triggers are listened to only when there are sets to cycle through; nextTriggerSet divides by
  // their number.
  if (!data->m_triggerSets.empty()) m_actor->registerEventListener(EventTrigger::kClassId, this);
  for (const TweenSetDesc& set : data->m_sets) {
    if (set.m_startEvent != nullptr) m_actor->registerEventListener(set.m_startEvent->getClassId(), this);
    if (set.m_stopEvent != nullptr) m_actor->registerEventListener(set.m_stopEvent->getClassId(), this);
  }
  m_actor->registerEventListener(EventSetFloatInput::kClassId, this);
  m_actor->registerEventListener(EventSetUintInput::kClassId, this);

  m_inputs.clear();
  for (const InputDesc& input : data->m_inputs) {
    AnimInput value;
    value.m_type = input.m_type;
    value.m_name = input.m_name;
    value.setU32(0);
    m_inputs.push_back(value);
  }
  // Has to come before a start set is used: hasValidSet tests the index against m_sets too, and
  // update would skip a set that has no runtime counterpart.
  buildRuntimeSets();
  if (data->m_applyPosition == 0) m_flags &= std::uint8_t(~kApplyPosition);
  if (data->m_applyAngle == 0) m_flags &= std::uint8_t(~kApplyAngle);
  if (data->m_applyScale == 0) m_flags &= std::uint8_t(~kApplyScale);
  // kTemplateTimeOffset marks an instance without an offset of its own; any other value read from
  // instance data is kept.
  if (m_timeOffset == kTemplateTimeOffset) m_timeOffset = data->m_timeOffset;
  m_lastWorldPosition = m_actor->getPos();
  if (data->m_startMode != TweenComponent_Template::kNoStart) {
    m_currentSet = chooseStartSet();
    if (m_currentSet != kNone) {
      // The first instruction is not started here but in the next update, through this flag.
      m_flags |= kEnterPending;
      // The cursor is placed on the start set, so that the first trigger moves on to the one after
      // it. With trigger sets 0, 2 and 3 and start set 2 the cursor is 1, and a trigger plays set
      // 3.
      m_triggerCursor = kNone;
      for (std::size_t i = 0; i < data->m_triggerSets.size(); ++i) {
        if (data->m_triggerSets[i] == m_currentSet) {
          m_triggerCursor = std::uint32_t(i);
          break;
        }
      }
    }
  }
}

void TweenComponent::resetPlayback() {
  const TweenComponent_Template* data = getTweenTemplate();
  m_currentSet = m_queuedSet = m_stoppedSet = kNone;
  m_loopsDone = 0;
  m_flags |= kEnterPending;
  m_phaseOffset = m_setTime = m_instructionTime = 0.0f;
  m_instruction = 0;
  m_setStartPose = m_instructionStartPose = m_lastPose = TweenTransform();
  // If the edited instance data has another number of sets than the template, the shared index has
  // no meaning, so no set is chosen.
  if (data->m_startMode == TweenComponent_Template::kNoStart || m_sets.size() != data->m_sets.size()) return;
  m_currentSet = chooseStartSet();
  m_triggerCursor = kNone;
  for (std::size_t i = 0; i < data->m_triggerSets.size(); ++i) {
    if (data->m_triggerSets[i] == m_currentSet) m_triggerCursor = std::uint32_t(i);
  }
}

void TweenComponent::onActivated() {
  if (m_actor != nullptr) m_actor->setUpdateType(m_actor->getUpdateType(), true);
}

void TweenComponent::setApplyTransform(bool apply) {
  // Turning the transform on sets all three bits, including those that the template had cleared at
  // load.
  const std::uint8_t bits = kApplyPosition | kApplyAngle | kApplyScale;
  m_flags = apply ? std::uint8_t(m_flags | bits) : std::uint8_t(m_flags & ~bits);
}

bool TweenComponent::hasValidSet() const {
  const TweenComponent_Template* data = getTweenTemplate();
  // The index must lie within both lists, since callers go on to read the runtime set and its
  // description with it.
  return data != nullptr && m_currentSet < m_sets.size() && m_currentSet < data->m_sets.size();
}

// ============================================================================
// [SECTION] playing sets
// ============================================================================

void TweenComponent::playSet(std::uint32_t index) {
  // There are four outcomes: with no current set the new one starts now, a request for the current
  // set is ignored, an interruptible set is replaced at once, and any other set finishes its pass
  // first. An index out of range does nothing.
  const TweenComponent_Template* data = getTweenTemplate();
  if (data == nullptr || index >= m_sets.size() || index >= data->m_sets.size()) return;
  if (m_currentSet == kNone) {
    // a set other than the one a stop event left starts at its beginning, from the pose last written
    if (index != m_stoppedSet) {
      m_instruction = 0;
      m_instructionTime = 0.0f;
      m_setTime = 0.0f;
      m_loopsDone = 0;
      m_instructionStartPose = m_setStartPose = m_lastPose;
    }
    m_stoppedSet = kNone;
    m_currentSet = index;
    m_flags |= kEnterPending;
    syncToMetronome(false);
    return;
  }
  if (m_currentSet == index) return;
  if (m_currentSet < data->m_sets.size() && data->m_sets[m_currentSet].m_interruptible != 0) {
    m_currentSet = index;
    m_queuedSet = kNone;
    m_loopsDone = 0;
    m_flags |= kEnterPending;
    m_instruction = 0;
    m_instructionTime = 0.0f;
    // The new set starts from the pose last written, which may lie in the middle of the old
    // instruction, so the actor does not jump.
    m_instructionStartPose = m_lastPose;
    m_setTime = 0.0f;
    m_setStartPose = m_lastPose;
    syncToMetronome(false);
    return;
  }
  // There is one place in the queue: if sets 2 and then 3 are asked for during the same pass, 3 is
  // played and 2 is forgotten.
  m_queuedSet = index;
}

void TweenComponent::playSetByName(NameId name) {
  const TweenComponent_Template* data = getTweenTemplate();
  if (data == nullptr) return;
  const std::int32_t index = data->findSet(name);
  if (index >= 0) playSet(std::uint32_t(index));
}

void TweenComponent::syncToMetronome(bool keepPosition) {
  const TweenComponent_Template* data = getTweenTemplate();
  // Without metronome sync or a usable set the phase offset must be zero, because update also adds
  // it to the value of an input source.
  if (data == nullptr || data->m_metronomeSync == 0 || !hasValidSet()) {
    m_phaseOffset = 0.0f;
    return;
  }
  const TweenSetDesc& desc = data->m_sets[m_currentSet];
  if (!(desc.m_totalSec > 0.0f)) {
    m_phaseOffset = 0.0f;
    return;
  }
  const std::uint32_t metronome = std::uint32_t(data->m_metronome);
  if (!keepPosition) {
    // Takes the complement of the phase at this moment, so that the set begins now instead of
    // where the metronome happens to be: a phase of 0.3 gives an offset of 0.7.
    m_phaseOffset = 1.0f - tweenMetronomePhase(metronome, 0.0f, desc.m_beatRate);
  } else {
    // Here the part already played is worked in, so that playback goes on from it. At 1 s of a 4 s
    // set, with no time offset, the phase is asked for at 1 - 0.25 = 0.75.
    const float offset = 1.0f - (m_setTime / desc.m_totalSec - m_timeOffset);
    m_phaseOffset = 1.0f - tweenMetronomePhase(metronome, offset, desc.m_beatRate);
  }
}

void TweenComponent::resumeSynced() {
  // Does nothing unless paused; a set that is running would otherwise have its phase shifted for
  // no reason. The metronome ran on during the pause, hence the sync that keeps the position.
  if (!isPaused()) return;
  unpause();
  syncToMetronome(true);
}

void TweenComponent::sendToLinkedChildren(Event* event) {
  if (m_linkComponent == nullptr || event == nullptr) return;
  sendEventToLinkedChildren(DelayedLinkEventQueue::instance(), *m_linkComponent, event, true);
}

void TweenComponent::stopSetInstructions(std::uint32_t setIndex) {
  if (setIndex >= m_sets.size()) return;
  // Every instruction of the set is told, not just the one that was running.
  for (std::unique_ptr<TweenInstruction>& instruction : m_sets[setIndex].m_instructions)
    instruction->onSetStopped();
}

// ============================================================================
// [SECTION] update
// ============================================================================

void TweenComponent::setSetTime(float t) {
  // Turns a position in the set into a time within the current instruction. Take durations 1, 2
  // and 1 with the second one current: a step from 2 to 2.5 gives 2.5 - 1 = 1.5. A step from 2.9
  // to 0.2 gives 0.2 + 3 = 3.2, and update then ends the second and third instruction and stands
  // at 0.2 in the first.
  const TweenSet& set = m_sets[m_currentSet];
  const float old = m_setTime;
  m_setTime = t;
  float before = 0.0f;
  float fromCurrent = 0.0f;
  for (std::size_t i = 0; i < set.m_instructions.size(); ++i) {
    const float duration = set.m_instructions[i]->getDuration();
    if (i < m_instruction) {
      before += duration;
    } else {
      fromCurrent += duration;
    }
  }
  // a position that went back wraps forward through the rest of the set: never backwards
  m_instructionTime = old <= t ? t - before : t + fromCurrent;
}

void TweenComponent::update(float dt) {
  const TweenComponent_Template* data = getTweenTemplate();
  if ((m_flags & kPlaying) == 0 || !hasValidSet()) return;
  TweenSet* set = &m_sets[m_currentSet];
  const TweenSetDesc* desc = &data->m_sets[m_currentSet];
  // Covers a set without instructions, which has nothing to index below.
  if (m_instruction >= set->m_instructions.size()) return;

  // time source
  if (desc->m_input.m_input.isValid()) {
    // The evaluation works on a copy, as the description belongs to the template.
    ProceduralInput input = desc->m_input;
    const float v = evaluateInput(input, m_inputs, 0.0f, 1.0f);
    setSetTime(desc->m_totalSec > 0.0f ? desc->m_totalSec * (v + m_timeOffset + m_phaseOffset) : 0.0f);
  } else if (data->m_metronomeSync != 0) {
    const float p =
        tweenMetronomePhase(std::uint32_t(data->m_metronome), m_timeOffset + m_phaseOffset, desc->m_beatRate);
    setSetTime(desc->m_totalSec > 0.0f ? p * desc->m_totalSec : 0.0f);
  } else {
    m_setTime += dt;
    m_instructionTime += dt;
  }
  // An external time source may point to before the current instruction, for example with a
  // negative time offset; the instruction then waits at its start.
  if (m_instructionTime < 0.0f) m_instructionTime = 0.0f;

  // A set entered by playSet or at load gets its first onStart here, after the time source has
  // been read and before any instruction can end.
  if ((m_flags & kEnterPending) != 0) {
    m_flags &= std::uint8_t(~kEnterPending);
    const std::uint32_t entered = m_currentSet;
    set->m_instructions[m_instruction]->onStart(m_instructionStartPose);
    // the instruction switched or stopped the set: the new one begins next update
    if (m_currentSet != entered) return;
  }

  std::uint32_t setEnds = 0;
  bool stepping = true;
  // Ends as many instructions as the elapsed time covers. With durations 0.5 and 1 and a time of
  // 0.6 the first ends and the second begins at 0.1, so no time is lost between them. An
  // instruction of no duration ends at once, but still gets its onStart and onEnd.
  while (stepping && set->m_instructions[m_instruction]->getDuration() <= m_instructionTime) {
    TweenInstruction& ended = *set->m_instructions[m_instruction];
    const float duration = ended.getDuration();
    ended.onEnd();
    m_instructionTime -= duration;
    // The start pose moves on to the end of this instruction and is what the next one builds upon.
    ended.applyEnd(m_instructionStartPose);
    ++m_instruction;
    if (m_instruction >= set->m_instructions.size()) {
      m_instruction = 0;
      ++setEnds;
      // A queued set goes ahead of remaining iterations and of the template's next set.
      if (m_queuedSet == kNone) {
        ++m_loopsDone;
        // With 3 iterations the count reaches 1, 2 and 3 against a limit of 2, so the set plays
        // three times. With 0 the unsigned subtraction wraps to the largest value, and the set
        // repeats until something else replaces or stops it.
        if (m_loopsDone <= desc->m_iterations - 1u) {
          // plays again from the pose it ended at
        } else if (desc->m_nextSetIndex < 0) {
          // The final pose is written before leaving, since the normal write at the end of update
          // is not reached. It also becomes m_lastPose, from which a later playSet starts.
          writePose(m_instructionStartPose, desc->m_angleRad);
          stopSetInstructions(m_currentSet);
          m_currentSet = kNone;
          m_loopsDone = 0;
          m_setTime = m_instructionTime = m_phaseOffset = 0.0f;
          return;
        } else {
          // The follow-up takes the same path as a set queued by request, in the block below.
          m_queuedSet = std::uint32_t(desc->m_nextSetIndex);
        }
      }
      if (m_queuedSet != kNone) {
        stopSetInstructions(m_currentSet);
        m_currentSet = m_queuedSet;
        // The time left over counts towards the new set.
        m_setTime = m_instructionTime;
        m_setStartPose = m_instructionStartPose;
        m_queuedSet = kNone;
        m_loopsDone = 0;
        syncToMetronome(false);
        // Both pointers must follow m_currentSet, or the loop would go on reading the set just
        // left.
        set = &m_sets[m_currentSet];
        desc = &data->m_sets[m_currentSet];
        if (set->m_instructions.empty()) {
          // a set without instructions ends at once, the actor resting on the pose reached
          writePose(m_instructionStartPose, desc->m_angleRad);
          m_currentSet = kNone;
          m_setTime = m_instructionTime = m_phaseOffset = 0.0f;
          return;
        }
      }
      // one pass per frame: a second end of a set in the same update keeps only
      // the time within one pass, a third (or one of a set of no duration) ends the stepping
      if (setEnds >= 2) {
        const float total = desc->m_totalSec;
        if (setEnds == 2 && total > 0.0f) {
          // With 5.5 s left and a set of 2 s, 1.5 s remain, so the set lands at the right place
          // without playing each pass.
          m_instructionTime = std::fmod(m_instructionTime, total);
        } else {
          m_instructionTime = 0.0f;
          stepping = false;
        }
      }
    }
    const std::uint32_t stepped = m_currentSet;
    set->m_instructions[m_instruction]->onStart(m_instructionStartPose);
    if (m_currentSet != stepped) return;
  }

  // Evaluation changes a copy; the start pose has to stay as it is for the following updates of
  // the same instruction.
  TweenTransform pose = m_instructionStartPose;
  TweenInstruction& current = *set->m_instructions[m_instruction];
  const float duration = current.getDuration();
  // An instruction of no duration can be current when stepping was cut short; it counts as
  // finished, which also avoids a division by zero.
  current.evaluate(duration > 0.0f ? m_instructionTime / duration : 1.0f, pose);
  writePose(pose, desc->m_angleRad);
}

void TweenComponent::writePose(const TweenTransform& pose, float extraAngle) {
  // The pose is stored before the actor's own offset, angle and scale and the set's angle are
  // added, so that another set can start from it without adding them twice.
  m_lastPose = pose;
  if (m_actor == nullptr) return;
  const Vector3 origin = m_actor->getBindOrInitialOffset();
  const float a0 = m_actor->getBindOrInitialAngleOffset();
  // The tween's position is relative to the actor's initial placement and turned by its initial
  // angle, so the same data works for an actor placed at any angle.
  const Vector3 position = origin + tweenRotateXY(pose.position, std::sin(a0), std::cos(a0));
  const Vector2 initialScale = m_actor->getLocalInitialScale();
  // Scales multiply: an initial 2 with a pose of 1.5 gives 3.
  const Vector2 scale(initialScale.x * pose.scale.x, initialScale.y * pose.scale.y);
  // Recorded even when the position is not applied, so it tells where the tween would place the
  // actor.
  m_lastWorldPosition = m_actor->parentFrameToWorld(position);
  if ((m_flags & kApplyPosition) != 0) m_actor->setBindOrLocalOffset(position);
  if ((m_flags & kApplyAngle) != 0) m_actor->setBindOrLocalAngle(a0 + (pose.angle + extraAngle));
  if ((m_flags & kApplyScale) != 0) m_actor->setScale(scale);
}

void TweenComponent::snapToSyncedPose() {
  // Shows the pose that belongs to the time offset without playing: no onStart or onEnd is called,
  // and the loop and the flags of update are not involved. Does nothing for a set not synced to
  // the metronome.
  const TweenComponent_Template* data = getTweenTemplate();
  if (data == nullptr || data->m_metronomeSync == 0 || !hasValidSet()) return;
  TweenSet& set = m_sets[m_currentSet];
  const TweenSetDesc& desc = data->m_sets[m_currentSet];
  if (set.m_instructions.empty()) return;
  m_instruction = 0;
  // An offset of 0.25 in a set of 4 s gives 1 s; if the first instruction lasts 0.6 s, the second
  // is evaluated at 0.4 s.
  m_setTime = m_timeOffset * desc.m_totalSec;
  m_instructionTime = std::max(m_setTime, 0.0f);
  while (set.m_instructions[m_instruction]->getDuration() <= m_instructionTime) {
    TweenInstruction& ended = *set.m_instructions[m_instruction];
    m_instructionTime -= ended.getDuration();
    ended.applyEnd(m_instructionStartPose);
    // Stops at the last instruction, so that the index stays within the set.
    if (m_instruction + 1 >= set.m_instructions.size()) break;
    ++m_instruction;
  }
  TweenTransform pose = m_instructionStartPose;
  TweenInstruction& current = *set.m_instructions[m_instruction];
  const float duration = current.getDuration();
  current.evaluate(duration > 0.0f ? m_instructionTime / duration : 1.0f, pose);
  writePose(pose, desc.m_angleRad);
  if (m_actor != nullptr) {
    // The pose was reached in one jump and not by moving, so the actor and its bound children are
    // told of a teleport.
    m_actor->onTeleport();
    BoundChildIterator children(*m_actor, true);
    while (Actor* child = children.next()) child->onTeleport();
  }
  // Only the actor keeps the pose; instruction, times and start poses go back to the beginning for
  // the next update.
  m_instruction = 0;
  m_instructionTime = m_setTime = 0.0f;
  m_setStartPose = m_instructionStartPose = m_lastPose = TweenTransform();
}

// ============================================================================
// [SECTION] events
// ============================================================================

void TweenComponent::nextTriggerSet() {
  // Plays the next set of the trigger list. The list must not be empty, which onEvent checks
  // before the call.
  const TweenComponent_Template* data = getTweenTemplate();
  if (hasValidSet()) {
    // A trigger is dropped when the current set has not yet been entered or may not be
    // interrupted. The return comes before the cursor moves, so a dropped trigger skips no set.
    if ((m_flags & kEnterPending) != 0 || data->m_sets[m_currentSet].m_interruptible == 0) return;
  }
  // Wraps around at the end: with three trigger sets the cursor goes from 2 to 0.
  m_triggerCursor = (m_triggerCursor + 1u) % std::uint32_t(data->m_triggerSets.size());
  playSet(data->m_triggerSets[m_triggerCursor]);
}

void TweenComponent::onEvent(Event* event) {
  const TweenComponent_Template* data = getTweenTemplate();
  if (event == nullptr || data == nullptr) return;
  if (auto* activate = dynamic_cast<EventActivate*>(event)) {
    if (data->m_startMode == TweenComponent_Template::kStartAndToggle) {
      // Playing is compared as -1 and halted as 0; on a difference the lowest bit of the event
      // decides. Only kPlaying changes, so a halted set keeps its instruction and times, and
      // starting again syncs it to the metronome.
      const std::int32_t playing = (m_flags & kPlaying) != 0 ? -1 : 0;
      if (activate->m_activate != playing) {
        if ((activate->m_activate & 1) != 0) {
          m_flags |= kPlaying;
          syncToMetronome(false);
        } else {
          m_flags &= std::uint8_t(~kPlaying);
        }
      }
    }
  } else if (auto* floatInput = dynamic_cast<EventSetFloatInput*>(event)) {
    const std::int32_t index = findAnimInput(m_inputs, floatInput->m_input);
    if (index >= 0) m_inputs[index].setFloat(floatInput->m_value);
  } else if (auto* uintInput = dynamic_cast<EventSetUintInput*>(event)) {
    const std::int32_t index = findAnimInput(m_inputs, uintInput->m_input);
    if (index >= 0) m_inputs[index].setU32(uintInput->m_value);
  }
  // Not part of the chain above: an event handled there still goes on to the triggers and to the
  // start and stop events of the sets.
  if (!data->m_triggerSets.empty()) {
    if (auto* trigger = dynamic_cast<EventTrigger*>(event); trigger != nullptr && trigger->isActivated())
      nextTriggerSet();
  }
  // Sets are tried in order, and the first matching start event ends the search. A stop event does
  // not, so one event can stop the running set through set 0 and then start set 1, which begins at
  // the pose last written.
  for (std::size_t i = 0; i < data->m_sets.size(); ++i) {
    const TweenSetDesc& set = data->m_sets[i];
    if (set.m_startEvent != nullptr && eventMatchesModel(set.m_startEvent.get(), *event)) {
      playSet(std::uint32_t(i));
      return;
    }
    if (set.m_stopEvent != nullptr && eventMatchesModel(set.m_stopEvent.get(), *event)) {
      // the set keeps its position: a later start of it continues there
      if (m_currentSet != kNone) m_stoppedSet = m_currentSet;
      m_currentSet = kNone;
    }
  }
}

}  // namespace ORV
