/*
 * Plays a sequence of frame views on a clock held as current frame plus time in frame.
 * setCurrentFrame is the one place that enters a frame: it restarts the time, draws the random
 * extra and starts the frame's view. execute adds the step, notifies the listeners, then carries
 * surplus time through the following frames until it fits or the end mode settles it. Reported
 * time uses nominal durations only, so random extras never shift it.
 */
#include "framework/views/AnimationView.h"

#include <algorithm>

#include "framework/app/ViewRandom.h"
#include "framework/views/ImagesAnimation.h"

namespace Vesk {

// ---- Element -----------------------------------------------------------------

AnimationView::Element::~Element() { delete m_view; }

void AnimationView::Element::load() {
  if (m_view) m_view->load();
}

void AnimationView::Element::release() {
  if (m_view) m_view->release();
}

// ---- construction ------------------------------------------------------------

AnimationView::AnimationView(ImagesAnimation* animation, const ViewSource& source)
    : View(animation), m_animation(animation) {
  const int32_t frameCount = animation->getFrameCount();
  m_elements.reserve(static_cast<size_t>(frameCount));
  for (int32_t i = 0; i < frameCount; ++i) {
    const ImagesAnimation::Frame& frame = animation->getFrame(i);
    m_elements.push_back(
        std::make_unique<Element>(source.make(frame.drawable), frame.durationMs, frame.randomExtraMs));
  }
  for (int32_t i = 0; i < animation->getListenerCount(); ++i) {
    FrameListenerTemplate* listenerTemplate = animation->getFrameListener(i);
    if (listenerTemplate) m_listeners.emplace_back(listenerTemplate->createListener(this));
  }
  setCurrentFrame(0);
}

AnimationView::~AnimationView() {
  // The listeners were made with this view, so they go while its frames still exist.
  m_listeners.clear();
  m_elements.clear();
}

const AnimationView::Element* AnimationView::getElement(int32_t index) const {
  return isValidFrame(index) ? m_elements[static_cast<size_t>(index)].get() : nullptr;
}

bool AnimationView::isValidFrame(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_elements.size();
}

int64_t AnimationView::frameStartOf(int32_t index) const {
  int64_t start = 0;
  for (int32_t i = 0; i < index; ++i) start += m_elements[static_cast<size_t>(i)]->getDurationMs();
  return start;
}

void AnimationView::setCurrentFrame(int32_t index) {
  m_currentFrame = index;
  m_timeInFrame = 0;
  // An index past the end reads as the end of the sequence; m_frameDuration keeps the value of the
  // last frame entered.
  if (!isValidFrame(index)) {
    m_nominalDuration = 1;
    m_frameStart = m_animation->getTotalDuration();
    return;
  }
  const Element& element = *m_elements[static_cast<size_t>(index)];
  m_nominalDuration = element.getDurationMs();
  m_frameDuration = m_nominalDuration;
  // Drawn again at each entry, so passes can differ in length; an extra of 30 adds less than 30
  // ms.
  if (element.getRandomExtraMs() > 0) m_frameDuration += viewRandom().nextInt() % element.getRandomExtraMs();
  m_frameStart = frameStartOf(index);
  if (element.getView()) element.getView()->start();
}

// ---- clock -------------------------------------------------------------------

void AnimationView::seekToTime(int64_t timeMs) {
  const int64_t total = m_animation->getTotalDuration();
  if (total <= 0) return;
  int64_t remainder = timeMs % total;
  // The remainder of a negative time is negative in C++; this wraps it: -30 of 250 becomes 220.
  if (remainder < 0) remainder += total;
  const int32_t frameCount = static_cast<int32_t>(m_elements.size());
  int32_t index = frameCount - 1;
  int64_t start = 0;
  for (int32_t i = 0; i < frameCount; ++i) {
    const int64_t duration = m_elements[static_cast<size_t>(i)]->getDurationMs();
    // With durations 100, 50 and 100, time 400 leaves 150, which lies past frame 1 and gives frame
    // 2 at 0 ms. A frame of length 0 is never chosen here unless it is the last.
    if (remainder < start + duration) {
      index = i;
      break;
    }
    start += duration;
  }
  setCurrentFrame(index);
  // measured from the frame's start within one pass of the sequence
  m_timeInFrame = remainder - m_frameStart;
}

// The clock stands still during the random extra: a 100 ms frame with 20 extra reads 100 ms from
// its start for the last 20.
int64_t AnimationView::getTime() const { return m_frameStart + std::min(m_nominalDuration, m_timeInFrame); }

void AnimationView::notifyListeners() {
  do {
    // Reset each round, so the loop ends only when no listener raises it; a listener that raised
    // it every time would never let execute return.
    m_extraTime = 0;
    m_currentTime = getTime();
    bool flags = false;
    for (auto& listener : m_listeners)
      flags = listener->notify(m_previousTime, m_currentTime, m_extraTime) || flags;
    (void)flags;
    m_timeInFrame += m_extraTime;
  } while (m_extraTime > 0);
}

int32_t AnimationView::execute(int64_t stepMs) {
  m_previousTime = m_currentTime;
  m_currentTime += stepMs;
  m_extraTime = 0;
  // a total of 0 or below (negative frame lengths) never advances: stepping
  // through frames of no length would never reach the time asked for
  if (m_animation->getTotalDuration() <= 0) return -1;

  m_previousTime = getTime();
  m_timeInFrame += stepMs;
  if (isValidFrame(m_currentFrame)) {
    // The outgoing frame's view gets the whole step; frames entered later in this call are started
    // but not advanced by the surplus.
    if (View* view = m_elements[static_cast<size_t>(m_currentFrame)]->getView()) view->execute(stepMs);
  }

  for (;;) {
    notifyListeners();
    if (m_timeInFrame < m_frameDuration) return -1;

    int64_t rest = m_timeInFrame;
    for (;;) {
      // Subtracted first, because setCurrentFrame replaces m_frameDuration. With durations 100, 50
      // and 100, 160 ms in frame 0 leaves 60, then 10 in frame 2.
      rest -= m_frameDuration;
      setCurrentFrame(m_currentFrame + 1);
      if (isValidFrame(m_currentFrame)) {
        m_timeInFrame = rest;
        if (rest < m_frameDuration) return -1;
        continue;
      }
      const int64_t endMode = m_animation->getEndMode();
      if (endMode == ImagesAnimation::kEndStop) {
        m_timeInFrame = 0;
        // the view rests just past its last frame: the clock reads the total duration,
        // however long the view runs on
        m_currentFrame = static_cast<int32_t>(m_elements.size());
        // setCurrentFrame left 1 here, which would let the clock run 1 ms past the total.
        m_nominalDuration = 0;
        return -1;
      }
      if (endMode == ImagesAnimation::kEndHold) {
        setCurrentFrame(static_cast<int32_t>(m_elements.size()) - 1);
        // A time beyond the frame's length makes the clock read the end of the last frame.
        m_timeInFrame = m_nominalDuration + m_frameDuration;
        return -1;
      }
      // Any other end mode is the time to go on from: with 50 and a rest of 30, a first frame of
      // 100 ms stands at 80.
      seekToTime(endMode);
      m_timeInFrame += rest;
      m_extraTime = rest;
      // Surplus time goes round the outer loop, as it may cover further frames and the listeners
      // must hear of it.
      if (rest > 0) break;
      return -1;
    }
  }
}

// ---- element life ------------------------------------------------------------

void AnimationView::load() {
  for (auto& element : m_elements) element->load();
}

void AnimationView::release() {
  for (auto& element : m_elements) element->release();
}

void AnimationView::start() {
  View::start();
  setCurrentFrame(0);
}

void AnimationView::paint(Graphic* graphic) {
  // After a stop at the end the index is past the last frame, so nothing is shown.
  if (!isValidFrame(m_currentFrame)) return;
  if (View* view = m_elements[static_cast<size_t>(m_currentFrame)]->getView()) view->paint(graphic);
}

void AnimationView::setLoopCount(int32_t count) {
  for (auto& element : m_elements) {
    // This reaches only the frames' own views; the repetition of the sequence is set by the
    // animation's end mode.
    if (element->getView()) element->getView()->setLoopCount(count);
  }
}

}  // namespace Vesk
