/*
 * Shows a timed sequence of drawables. The frame table is filled slot by slot through setFrame,
 * which also keeps the total duration that paint needs to wrap the graphic's time. Each slot holds
 * one use of its drawable, given back when the slot is set again or the animation is destroyed.
 * Loading and releasing are passed on to the frame drawables, while views and players are
 * AnimationViews that read the frames and listener templates from here.
 */
#include "framework/views/ImagesAnimation.h"

#include <cstdint>

#include "framework/Assert.h"
#include "framework/graphics/Graphic.h"
#include "framework/views/AnimationView.h"
#include "framework/views/DrawableRepository.h"

namespace Vesk {

// A negative count becomes 0, since converted to size_t it would ask for a huge vector.
ImagesAnimation::ImagesAnimation(int32_t frameCount, int32_t listenerCount)
    : m_frames(static_cast<size_t>(frameCount > 0 ? frameCount : 0)),
      m_listenerTemplates(static_cast<size_t>(listenerCount > 0 ? listenerCount : 0)) {
  for (size_t i = 0; i < m_frames.size(); ++i) m_frames[i].position = static_cast<int32_t>(i);
}

ImagesAnimation::~ImagesAnimation() {
  for (Frame& frame : m_frames) Resource::unuseIfManaged(frame.drawable);
}

void ImagesAnimation::setFrame(int32_t index, int32_t durationMs, int drawableId, int32_t randomExtraMs) {
  VESK_ASSERT(index >= 0 && index < getFrameCount());
  Frame& frame = m_frames[static_cast<size_t>(index)];
  // a slot set twice gives its previous drawable back rather than leaking its use
  Resource::unuseIfManaged(frame.drawable);
  frame.drawable = getDrawableByIndex(drawableId);
  frame.durationMs = durationMs;
  frame.randomExtraMs = randomExtraMs;
  // Summed afresh so that a slot set twice is not counted twice: 100 and 200 give 300, and
  // changing the 100 to 50 gives 250.
  m_totalDuration = 0;
  for (const Frame& f : m_frames) m_totalDuration += f.durationMs;
}

void ImagesAnimation::setFrameListener(int32_t index, FrameListenerTemplate* listenerTemplate) {
  VESK_ASSERT(index >= 0 && index < getListenerCount());
  m_listenerTemplates[static_cast<size_t>(index)].reset(listenerTemplate);
}

int64_t ImagesAnimation::getGraphicTime(Graphic* graphic) const {
  if (!graphic) return 0;
  // The pointer's bits are the time itself; it is never dereferenced.
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(graphic->getUserPointer()));
}

const ImagesAnimation::Frame& ImagesAnimation::getFrame(int32_t index) const {
  VESK_ASSERT(index >= 0 && index < getFrameCount());
  return m_frames[static_cast<size_t>(index)];
}

FrameListenerTemplate* ImagesAnimation::getFrameListener(int32_t index) const {
  VESK_ASSERT(index >= 0 && index < getListenerCount());
  return m_listenerTemplates[static_cast<size_t>(index)].get();
}

void ImagesAnimation::load() {
  for (Frame& frame : m_frames) Resource::loadIfManaged(frame.drawable);
}

void ImagesAnimation::release() {
  for (Frame& frame : m_frames) Resource::releaseIfManaged(frame.drawable);
}

void ImagesAnimation::paint(Graphic* graphic) {
  // an animation without length has no frame to show (and nothing to take a remainder of)
  if (m_totalDuration <= 0) return;
  // With durations 100 and 200, time 550 leaves 250; the first frame does not cover it, 150
  // remains, and the second frame is painted.
  int64_t remainder = getGraphicTime(graphic) % m_totalDuration;
  for (Frame& frame : m_frames) {
    // The comparison is strict, so a frame ends just before its duration is reached and one of
    // duration 0 is passed over.
    if (frame.durationMs > remainder) {
      if (frame.drawable) frame.drawable->paint(graphic);
      return;
    }
    remainder -= frame.durationMs;
  }
}

AARectangle ImagesAnimation::getBoundingAARect() const {
  AARectangle bounds;
  for (const Frame& frame : m_frames) {
    if (frame.drawable) bounds.merge(frame.drawable->getBoundingAARect());
  }
  return bounds;
}

bool ImagesAnimation::hitTest(Graphic* graphic, int x, int y) {
  for (Frame& frame : m_frames) {
    if (frame.drawable && frame.drawable->hitTest(graphic, x, y)) return true;
  }
  return false;
}

View* ImagesAnimation::createView(ViewFactory* factory) {
  return new AnimationView(this, ViewSource{factory, nullptr});
}

View* ImagesAnimation::createPlayer(ActionPlayerFactory* factory) {
  return new AnimationView(this, ViewSource{nullptr, factory});
}

}  // namespace Vesk
