/*
 * Combines results on their way up the tree, with each merge scaling a child's leaves before
 * copying them behind those already gathered.
 */
#include "engine/animation/tree/AnimTreeResult.h"

namespace ORV {

void AnimTreeResultLeaf::scale(std::uint32_t primary, std::uint32_t dominant, float w) {
  m_weight *= w;
  // Both flags can only be lost: once cleared at one level, no level above sets them again.
  m_applyLayer = (m_applyLayer != 0 && dominant != 0) ? 1u : 0u;
  m_eventsEnabled = (m_eventsEnabled != 0 && primary != 0) ? 1u : 0u;
  if (m_eventsEnabled == 0) m_events.clear();
}

void AnimTreeResult::merge(AnimTreeResult& child, std::uint32_t primary, std::uint32_t dominant,
                           float weight) {
  for (AnimTreeResultLeaf& leaf : child.m_leaves) {
    leaf.scale(primary, dominant, weight);
    m_leaves.push_back(leaf);
  }
  // A child that is not primary adds leaves but leaves the status untouched.
  if (primary != 0) {
    m_progress = child.m_progress;
    m_finished = child.m_finished;
    m_looping = child.m_looping;
  }
}

void AnimTreeResult::clear() {
  // the leaf vector keeps its capacity for the next frame
  m_leaves.clear();
  m_progress = 0.0f;
  m_finished = 0;
  m_looping = 0;
}

}  // namespace ORV
