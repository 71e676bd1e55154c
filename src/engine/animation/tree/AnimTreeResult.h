#pragma once
// The result of an animation tree update: the weighted leaves (one playing
// sub-animation each, with its marker events) and the status of the primary
// animation. Nodes with children evaluate each child into a cleared scratch
// result and merge it into their own: weights multiply down the tree, events
// survive only along primary branches, the apply-layer flag only along
// dominant ones, and the status comes from the last primary child merged.

#include <cstdint>
#include <vector>

namespace ORV {

class AnimMarkerEvent;
struct SubAnimState;

struct AnimTreeResultLeaf {
  /// Owned by the play node that produced the leaf.
  SubAnimState* m_state = nullptr;
  std::vector<AnimMarkerEvent*> m_events;
  float m_weight = 1.0f;
  std::uint32_t m_applyLayer = 1;
  std::uint32_t m_eventsEnabled = 1;

  void clearEvents() { m_events.clear(); }
  /// weight *= w; apply-layer only along dominant branches, events only along primary ones.
  void scale(std::uint32_t primary, std::uint32_t dominant, float w);
};

class AnimTreeResult {
 public:
  /// Appends child's leaves scaled by (primary, dominant, weight); a primary
  /// child also gives its progress, finished and looping flags. The child's
  /// leaves are scaled in place.
  void merge(AnimTreeResult& child, std::uint32_t primary, std::uint32_t dominant, float weight);
  /// Empties the leaves (capacity kept) and zeroes the status.
  void clear();

  std::vector<AnimTreeResultLeaf> m_leaves;
  float m_progress = 0.0f;
  std::uint32_t m_finished = 0;
  std::uint32_t m_looping = 0;
};

}  // namespace ORV
