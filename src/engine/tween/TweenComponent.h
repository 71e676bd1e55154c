#pragma once
// TweenComponent: moves an actor along scripted paths without physics. Its
// template holds named sets of tween instructions; the component plays one
// set at a time, feeding it time from the clock, a metronome or a named input,
// and writes the resulting pose (relative to the actor's initial pose) to the
// actor. Sets repeat, chain, start and stop on events and cycle on triggers.
//
// Template stream: sets, metronomeSync, metronome, timeOffset, startMode,
// startSet, applyPosition, applyAngle, applyScale, inputs.
// Instance stream (data groups only, never checkpoints): timeOffset, startSet,
// then the runtime sets (name and runtime instructions).
//
// Stepping is one pass per frame at most: a frame never walks a set more than
// once more after wrapping it, a set switched to during the stepping begins at
// the next update, and a set without instructions ends when chained to.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/tree/AnimInput.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector3.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenInstructions.h"
#include "engine/tween/TweenTransform.h"

namespace ORV {

class Event;
class LinkComponent;

/// One set of a tween component template.
struct TweenSetDesc {
  TweenSetDesc();
  TweenSetDesc(TweenSetDesc&&) noexcept;
  TweenSetDesc& operator=(TweenSetDesc&&) noexcept;
  ~TweenSetDesc();

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// total, beatRate and closed from the instructions (precomputing them).
  void computeTotals();

  NameId m_name;
  std::vector<std::unique_ptr<TweenInstruction_Template>> m_instructions;
  /// Passes before the set ends; 0 repeats forever.
  std::uint32_t m_iterations = 0;
  /// Added to the actor angle whenever a pose of this set is written (radians).
  float m_angleRad = 0.0f;
  std::unique_ptr<Event> m_startEvent;
  std::unique_ptr<Event> m_stopEvent;
  std::int32_t m_interruptible = 0;
  NameId m_nextSet;
  std::int32_t m_triggerable = 0;
  /// When valid, the set's position follows this input instead of time.
  ProceduralInput m_input;

  // derived when the template is loaded
  float m_totalSec = 0.0f;
  /// Set time units per metronome bar unit: 2 / total.
  float m_beatRate = 0.0f;
  bool m_closed = false;
  std::int32_t m_nextSetIndex = -1;
};

class TweenComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(TweenComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(TweenComponent_Template)

 public:
  enum StartMode : std::int32_t { kStartAndToggle = 0, kStartIgnoreActivate = 1, kNoStart = 2 };

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// Totals of every set, the start set, the trigger cycle and the chained sets.
  void onTemplateLoaded() override;

  /// Index of the first set named name, -1 when none.
  std::int32_t findSet(NameId name) const;

  std::vector<TweenSetDesc> m_sets;
  std::int32_t m_metronomeSync = 0;
  std::int32_t m_metronome = 0;
  float m_timeOffset = 0.0f;
  std::int32_t m_startMode = kStartAndToggle;
  NameId m_startSet;
  std::int32_t m_applyPosition = 1;
  std::int32_t m_applyAngle = 1;
  std::int32_t m_applyScale = 1;
  std::vector<InputDesc> m_inputs;

  // derived
  std::int32_t m_startSetIndex = -1;
  std::vector<std::uint32_t> m_triggerSets;
};

/// The runtime instructions of one set.
struct TweenSet {
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  NameId m_name;
  std::vector<std::unique_ptr<TweenInstruction>> m_instructions;
};

class TweenComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(TweenComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(TweenComponent)

 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  /// The instance time offset that stands for the template's.
  static constexpr float kTemplateTimeOffset = -999.0f;

  TweenComponent() = default;
  ~TweenComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onSceneActivated() override { snapToSyncedPose(); }
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override { snapToSyncedPose(); }
  void onActivated() override;
  void onEvent(Event* event) override;

  /// Requests set index: entered at once when no set plays or the playing one
  /// is interruptible, else queued for the end of the playing one.
  void playSet(std::uint32_t index);
  /// playSet of the first set named name; nothing when none is.
  void playSetByName(NameId name);
  /// Recomputes the metronome phase correction of the current set.
  void syncToMetronome(bool keepPosition);
  /// Unpauses a paused component and keeps its set position on the metronome.
  void resumeSynced();
  /// Sends event to the untagged linked children (with their delays); nothing without links.
  void sendToLinkedChildren(Event* event);

  const TweenComponent_Template* getTweenTemplate() const;
  LinkComponent* getLinkComponent() const { return m_linkComponent; }
  const Vector3& getLastWorldPosition() const { return m_lastWorldPosition; }
  const TweenTransform& getLastPose() const { return m_lastPose; }
  std::uint32_t getCurrentSet() const { return m_currentSet; }
  std::uint32_t getQueuedSet() const { return m_queuedSet; }
  std::uint32_t getInstructionIndex() const { return m_instruction; }
  float getInstructionTime() const { return m_instructionTime; }
  float getSetTime() const { return m_setTime; }
  std::uint32_t getLoopsDone() const { return m_loopsDone; }
  bool isTweenPlaying() const { return (m_flags & kPlaying) != 0; }
  std::vector<TweenSet>& sets() { return m_sets; }
  /// Sets or clears the three apply bits together (hand-over between a tween path and other motion).
  void setApplyTransform(bool apply);
  float getTimeOffset() const { return m_timeOffset; }
  void setTimeOffset(float offset) { m_timeOffset = offset; }
  void setStartSet(NameId name) { m_startSet = name; }

 private:
  static constexpr std::uint8_t kPlaying = 1;
  static constexpr std::uint8_t kApplyPosition = 2;
  static constexpr std::uint8_t kApplyAngle = 4;
  static constexpr std::uint8_t kApplyScale = 8;
  static constexpr std::uint8_t kEnterPending = 16;

  bool hasValidSet() const;
  std::uint32_t chooseStartSet() const;
  void buildRuntimeSets();
  void resetPlayback();
  void writePose(const TweenTransform& pose, float extraAngle);
  void setSetTime(float t);
  void stopSetInstructions(std::uint32_t setIndex);
  void nextTriggerSet();
  void snapToSyncedPose();

  LinkComponent* m_linkComponent = nullptr;
  float m_timeOffset = kTemplateTimeOffset;
  NameId m_startSet;
  std::vector<TweenSet> m_sets;
  std::uint8_t m_flags = kPlaying | kApplyPosition | kApplyAngle | kApplyScale;
  std::uint32_t m_currentSet = kNone;
  std::uint32_t m_queuedSet = kNone;
  std::uint32_t m_loopsDone = 0;
  std::uint32_t m_triggerCursor = kNone;
  std::uint32_t m_instruction = 0;
  float m_instructionTime = 0.0f;
  float m_phaseOffset = 0.0f;
  float m_setTime = 0.0f;
  TweenTransform m_setStartPose;
  TweenTransform m_instructionStartPose;
  TweenTransform m_lastPose;
  Vector3 m_lastWorldPosition{0.0f, 0.0f, 0.0f};
  AnimInputVector m_inputs;
  /// The set a stop event left, whose position a later start of it continues from.
  std::uint32_t m_stoppedSet = kNone;
};

}  // namespace ORV
