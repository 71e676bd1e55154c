/*
 * Pausing is a switch laid over activation: the hooks run only when the paused flag changes and
 * the owning actor is active. Jobs run synchronously, and one without the keep flag is gone once
 * runJobNow returns.
 */
#include "engine/actors/ActorComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void ActorComponent::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("ActorComponent")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void ActorComponent::pause() {
  if (m_paused != 0) return;
  // Set before the hook, so isPaused already answers true inside onDeactivated.
  m_paused = 1;
  if (m_actor != nullptr && m_actor->isActive()) onDeactivated();
}

void ActorComponent::unpause() {
  if (m_paused == 0) return;
  m_paused = 0;
  if (m_actor != nullptr && m_actor->isActive()) onActivated();
}

void runJobNow(void* jobManager, Job* job) {
  if (job == nullptr) return;
  job->execute(1);
  deleteJobUnlessKept(job);
}

void deleteJobUnlessKept(Job* job) {
  if (job != nullptr && job->m_keepAfterRun == 0) delete job;
}

void destroyJob(Job* job) { delete job; }

}  // namespace ORV
