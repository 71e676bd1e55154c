#pragma once
// Tav_HeroPresence: the hero's soft-collision presence, what other characters
// read of him to push him and be pushed: a radius factor and a weight. Others
// pass through him while he moves (or stands at an edge end, or is a soul)
// and push him again once he has stood still a while, the weight blending in.
//
// His controller owns it and runs it every update. It stands on the floor
// around him (Tav_HeroRig.h), on the rig and the frame's input.

namespace ORV {

class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroPresence final {
 public:
  explicit Tav_HeroPresence(Tav_HeroRig& rig) : m_rig(rig) {}
  Tav_HeroPresence(const Tav_HeroPresence&) = delete;
  Tav_HeroPresence& operator=(const Tav_HeroPresence&) = delete;

  /// The radius factor and weight other characters read.
  float getSoftCollisionRadiusFactor() const { return m_softCollisionRadiusFactor; }
  float getSoftCollisionWeight() const { return m_softCollisionWeight; }
  bool isSoftCollisionCleared() const { return m_softCollisionCleared; }
  /// The soul's and the revive's settings of the radius factor.
  void setSoftCollisionRadiusFactor(float factor) { m_softCollisionRadiusFactor = factor; }
  /// Back to the template's presence, the weight blending in after the template's delay.
  void restoreSoftCollisionPresence();
  /// Others pass through him.
  void clearSoftCollisionPresence();
  /// Moving clears it, standing still restores it; standing at an edge end (heldAtEdgeEnd: standing
  /// still there, where he may lower himself into a hang) others keep passing through him.
  void updateSoftCollisionPresence(const Tav_HeroStep& step, bool heldAtEdgeEnd);
  /// The weight blends in as the delay runs down over the step's time.
  void updateSoftCollisionWeight(const Tav_HeroStep& step);

 private:
  Tav_HeroRig& m_rig;
  float m_softCollisionRadiusFactor = 1.0f;
  float m_softCollisionWeight = 1.0f;
  float m_softCollisionDelay = 0.0f;
  bool m_softCollisionCleared = false;
};

}  // namespace ORV
