/*
 * Times an idle between a random draw at activation and a report of completion from update(). An
 * optional beat wait holds back the count, while the base action is updated regardless.
 */
#include "engine/ai/AIIdleAction.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/sound/MetronomeManager.h"

namespace ORV {

AIIdleAction_Template::AIIdleAction_Template() { m_animation = NameId::fromCString("Idle"); }

void AIIdleAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIIdleAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("minDuration", m_minDuration);
  s.serializeF32("maxDuration", m_maxDuration);
  s.serializeI32("waitForBeat", m_waitForBeat);
  s.serializeF32("beatRate", m_beatRate);
  s.serializeF32("beatOffset", m_beatOffset);
}

AIAction* AIIdleAction_Template::createAction() const { return new AIIdleAction(); }

void AIIdleAction::activate() {
  AIAction::activate();
  const auto* t = static_cast<const AIIdleAction_Template*>(m_template);
  m_duration = 0.0f;
  // With a minimum of 2, a maximum of 4 and a draw of 0.25, the duration is 2.5. An unusable range
  // leaves 0, which makes update() return before it counts or reports done.
  if (t != nullptr && t->m_minDuration >= 0.0f && t->m_maxDuration > 0.0f)
    m_duration = t->m_minDuration + (t->m_maxDuration - t->m_minDuration) * nextEngineRandomFloat();
  m_elapsed = 0.0f;
  m_waitingForBeat = 1;
}

void AIIdleAction::update(float dt) {
  AIAction::update(dt);
  if (m_duration <= 0.0f) return;
  const auto* t = static_cast<const AIIdleAction_Template*>(m_template);
  if (t != nullptr && t->m_waitForBeat != 0 && m_waitingForBeat != 0) {
    float phase = 0.0f;
    if (const MetronomeManager* metronomes = MetronomeManager::instance())
      phase = metronomes->getPhase(0, true, t->m_beatOffset, t->m_beatRate);
    // At dt 0.02 counting starts once the phase is below 0.04. Without a metronome the phase stays
    // 0, so any positive dt ends the wait at once. Clearing the flag makes this a single wait per
    // activation.
    if (phase >= 2.0f * dt) return;
    m_waitingForBeat = 0;
  }
  m_elapsed += dt;
  m_progress = m_elapsed < m_duration ? m_elapsed / m_duration : 1.0f;
  // The comparison is strict: an elapsed time equal to the duration gives progress 1, but
  // completion is reported on a later update.
  if (m_elapsed > m_duration) reportDone();
}

}  // namespace ORV
