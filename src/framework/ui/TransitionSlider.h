#pragma once
// TransitionSlider: a view transition that slides the current view out and the
// next one in along one direction, then shakes both for a moment on arrival.
//
// Directions (x right, y down): 1 the current view moves right and the new one
// comes from the left, 2 the reverse; 4 the current view moves down and the new one
// comes from the top, 8 the reverse. Any other direction neither moves nor arrives.
// The owner sets the direction before each change of view.
//
// Phases (getMode): 0 sliding, 1 arrival shake, 2 at rest. While sliding, only the
// outgoing view runs; the incoming one starts running once it is current.

#include <memory>

#include "framework/ui/GmElmtTransitionMaker.h"

namespace Vesk {

class DampedShakeFX;

class TransitionSlider final : public GmElmtTransitionMaker {
 public:
  static constexpr int32_t kPhaseSliding = 0;
  static constexpr int32_t kPhaseArrival = 1;
  static constexpr int32_t kPhaseRest = 2;

  /// distance: slide length in pixels (positive); minAlpha: lowest alpha of either view while fading.
  TransitionSlider(int32_t distance, float minAlpha);
  ~TransitionSlider() override;

  /// Pixels per millisecond, horizontal and vertical.
  void setSpeed(float x, float y) {
    m_speedX = x;
    m_speedY = y;
  }
  void setDirection(int32_t direction) { m_direction = direction; }
  int32_t getDirection() const { return m_direction; }
  void setFade(bool fade) { m_fade = fade; }
  int32_t getOffset() const { return m_offset; }
  int32_t getDistance() const { return m_distance; }

  /// A different view replaces the current one: the old one stops, the new one starts unless it plays.
  void setFrom(GameElement* view) override;
  GameElement* getCurrent() const override { return m_current; }
  GameElement* getNext() const override { return m_next; }
  /// A different next view: the old next stops (when the new one is not null), the slide starts.
  void startTo(GameElement* view) override;
  int32_t getMode() const override { return m_phase; }
  bool isFinished() const override { return !m_next && m_offset == 0; }
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;

 private:
  void arrive();
  void paintView(Graphic* graphic, GameElement* view, int32_t shift);

  float m_speedX = 2.0f;
  float m_speedY = 2.0f;
  int32_t m_offset = 0;
  int32_t m_direction = 2;
  bool m_returning = false;
  int32_t m_distance;
  GameElement* m_current = nullptr;
  GameElement* m_next = nullptr;
  int32_t m_phase = kPhaseRest;
  std::unique_ptr<DampedShakeFX> m_arrivalEffect;
  bool m_fade = true;
  int32_t m_defaultDistance;
  float m_minAlpha;
};

}  // namespace Vesk
