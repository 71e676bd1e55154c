/*
 * Moves one signed pixel offset from 0 to plus or minus the slide distance, and derives the
 * position and alpha of both views from it. startTo opens the slide, execute advances the offset,
 * and at full distance arrive hands over to the shake; when that ends, the next view becomes the
 * current one. Clearing the next view in mid-slide makes execute bring the offset back to 0. The
 * direction must be set before startTo, which passes it on to the shake.
 */
#include "framework/ui/TransitionSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/graphics/Graphic.h"
#include "framework/ui/DampedShakeFX.h"

namespace Vesk {
namespace {

bool isHorizontal(int32_t direction) { return direction == 1 || direction == 2; }
bool isVertical(int32_t direction) { return direction == 4 || direction == 8; }

}  // namespace

TransitionSlider::TransitionSlider(int32_t distance, float minAlpha)
    : m_distance(distance),
      m_arrivalEffect(std::make_unique<DampedShakeFX>(2, 150, 20)),
      m_defaultDistance(distance),
      m_minAlpha(minAlpha) {}

// Defaulted here because the header only forward-declares DampedShakeFX, and unique_ptr needs the
// complete type to delete it.
TransitionSlider::~TransitionSlider() = default;

void TransitionSlider::setFrom(GameElement* view) {
  if (view == m_current) return;
  if (m_current) m_current->stop();
  m_current = view;
  // On arrival the view has already been started by startTo; the test keeps it from starting over.
  if (m_current && !m_current->isPlaying()) m_current->start();
}

void TransitionSlider::startTo(GameElement* view) {
  if (view == m_next) return;
  // A null view leaves the old next one playing, because execute clears m_next this way just
  // before making that same view current.
  if (view && m_next) m_next->stop();
  m_next = view;
  // m_offset is kept, so a view given while the old one is coming back resumes the slide from
  // where it stands.
  m_returning = false;
  m_phase = kPhaseSliding;
  if (isHorizontal(m_direction) || isVertical(m_direction)) m_distance = m_defaultDistance;
  m_arrivalEffect->setDirection(m_direction);
  if (m_next) m_next->start();
}

void TransitionSlider::arrive() {
  if (m_arrivalEffect) {
    m_arrivalEffect->start();
    // m_next and the full offset stay in place during the shake; execute completes the change.
    m_phase = kPhaseArrival;
    return;
  }
  m_offset = 0;
  GameElement* next = m_next;
  startTo(nullptr);
  setFrom(next);
  m_phase = kPhaseRest;
}

int32_t TransitionSlider::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  if (m_phase == kPhaseRest) {
    if (m_current) m_current->execute(stepMs);
    return -1;
  }
  if (m_phase == kPhaseArrival) {
    m_arrivalEffect->setTarget(m_current);
    m_arrivalEffect->execute(stepMs);
    if (m_arrivalEffect->isFinished()) {
      m_offset = 0;
      GameElement* next = m_next;
      // startTo clears m_next, hence the saved pointer, and sets the sliding phase, hence the rest
      // phase set last.
      startTo(nullptr);
      setFrom(next);
      m_phase = kPhaseRest;
    }
    return -1;
  }

  if (m_current) m_current->execute(stepMs);
  if (!m_next) m_returning = true;
  if (!m_returning) {
    const float dt = static_cast<float>(stepMs);
    const int32_t sx = m_direction == 1 ? 1 : (m_direction == 2 ? -1 : 0);
    // Truncated to whole pixels: 16 ms at speed 2 gives 32. A direction without a horizontal part
    // gives 0, which skips the arrival test.
    const auto stepX = static_cast<int32_t>(dt * m_speedX * static_cast<float>(sx));
    bool arrived = false;
    if (stepX != 0) {
      m_offset += stepX;
      if ((stepX > 0 && m_offset >= m_distance) || (stepX < 0 && m_offset <= -m_distance)) {
        // Overshoot is cut off: with distance 100, 96 + 32 becomes 100.
        m_offset = stepX > 0 ? m_distance : -m_distance;
        arrived = true;
      }
    }
    const int32_t sy = m_direction == 4 ? 1 : (m_direction == 8 ? -1 : 0);
    const auto stepY = static_cast<int32_t>(dt * m_speedY * static_cast<float>(sy));
    if (!arrived && stepY != 0) {
      m_offset += stepY;
      if ((stepY > 0 && m_offset >= m_distance) || (stepY < 0 && m_offset <= -m_distance)) {
        m_offset = stepY > 0 ? m_distance : -m_distance;
        arrived = true;
      }
    }
    if (arrived) arrive();
    return -1;
  }
  if (m_offset == 0) {
    startTo(nullptr);
    m_phase = kPhaseRest;
    return -1;
  }
  const float speed = isHorizontal(m_direction) ? m_speedX : (isVertical(m_direction) ? m_speedY : 0.0f);
  const float travel = static_cast<float>(stepMs) * speed;
  if (m_offset > 0) {
    // The clamp at 0 keeps the return from overshooting to the other side: 100 goes to 68, 36, 4
    // and then 0 in steps of 32.
    m_offset = std::max(0, static_cast<int32_t>(static_cast<float>(m_offset) - travel));
  } else {
    m_offset = std::min(0, static_cast<int32_t>(static_cast<float>(m_offset) + travel));
  }
  return -1;
}

void TransitionSlider::paintView(Graphic* graphic, GameElement* view, int32_t shift) {
  graphic->pushState();
  if (isHorizontal(m_direction)) {
    graphic->translate(static_cast<float>(shift), 0.0f, 0.0f);
  } else if (isVertical(m_direction)) {
    graphic->translate(0.0f, static_cast<float>(shift), 0.0f);
  }
  if (m_phase == kPhaseArrival) {
    // One effect serves both views, so it is given its target anew before each paint.
    m_arrivalEffect->setTarget(view);
    m_arrivalEffect->paint(graphic);
  } else {
    view->paint(graphic);
  }
  graphic->popState();
}

void TransitionSlider::paint(Graphic* graphic) {
  graphic->pushState();
  // A zero distance would divide by zero: such a slide is always complete.
  const float c =
      m_distance > 0 ? 1.0f - std::fabs(static_cast<float>(m_offset)) / static_cast<float>(m_distance) : 0.0f;
  // With distance 400 and offset 100 the outgoing view gets alpha 0.75 and the incoming one 0.25,
  // neither below m_minAlpha.
  if (m_fade) graphic->setAlpha(std::max(c, m_minAlpha));
  if (m_current) {
    paintView(graphic, m_current, m_offset);
  } else {
    std::printf("ARGH ! TransitionSlider::displayCurrent has a NULL current!\n");
    std::fflush(stdout);
  }
  if (m_fade) graphic->setAlpha(std::max(1.0f - c, m_minAlpha));
  if (m_next) {
    const bool fromBefore = m_direction == 1 || m_direction == 4;
    // The incoming view stays exactly one distance away: for distance 400, offset 100 puts it at
    // -300 and offset -100 at 300.
    paintView(graphic, m_next, fromBefore ? m_offset - m_distance : m_offset + m_distance);
  }
  graphic->popState();
}

}  // namespace Vesk
