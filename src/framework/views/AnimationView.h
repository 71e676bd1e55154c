#pragma once
// AnimationView: one playing instance of an ImagesAnimation. It holds a view of
// every frame drawable, the frame listeners of this view, and a clock made of
// the current frame, the start of that frame in the sequence and the time
// spent in it. execute skips as many frames as a step covers; at the end of
// the sequence the animation's end mode decides (stop showing, hold the last
// frame, or go on from a given time).

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

class FrameListener;
class ImagesAnimation;

class AnimationView : public View {
 public:
  /// One frame of the view: the frame drawable's view with the frame's durations.
  class Element {
   public:
    Element(View* view, int32_t durationMs, int32_t randomExtraMs)
        : m_view(view), m_durationMs(durationMs), m_randomExtraMs(randomExtraMs) {}
    /// Deletes the frame view.
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    virtual View* getView() const { return m_view; }
    /// The frame view's load.
    virtual void load();
    /// The frame view's release.
    virtual void release();
    int32_t getDurationMs() const { return m_durationMs; }
    int32_t getRandomExtraMs() const { return m_randomExtraMs; }

   private:
    View* m_view;
    int32_t m_durationMs;
    int32_t m_randomExtraMs;
  };

  /// Uses the animation, makes one element per frame (frame views made as `source` says),
  /// one listener per listener template, and makes frame 0 current.
  AnimationView(ImagesAnimation* animation, const ViewSource& source);
  /// Deletes the elements (and their views) and listeners; un-uses the animation.
  ~AnimationView() override;

  /// Makes the frame covering t (modulo the total duration) current, t - its start into it.
  virtual void seekToTime(int64_t timeMs);

  void load() override;
  void release() override;
  /// Active and visible set, then frame 0 made current.
  void start() override;
  /// Frame start + min(nominal duration, time in frame).
  int64_t getTime() const override;
  int32_t execute(int64_t stepMs) override;
  /// The current frame's view paints (no visibility test of its own).
  void paint(Graphic* graphic) override;
  void setLoopCount(int32_t count) override;

  int32_t getCurrentFrame() const { return m_currentFrame; }
  int64_t getTimeInFrame() const { return m_timeInFrame; }
  int64_t getFrameDuration() const { return m_frameDuration; }
  const Element* getElement(int32_t index) const;
  ImagesAnimation* getAnimation() const { return m_animation; }

 private:
  bool isValidFrame(int32_t index) const;
  void setCurrentFrame(int32_t index);
  /// Start of frame index: the nominal durations of the frames before it.
  int64_t frameStartOf(int32_t index) const;
  /// Tells every listener (previous, current, extra) until none raises the extra time.
  void notifyListeners();

  std::vector<std::unique_ptr<Element>> m_elements;
  std::vector<std::unique_ptr<FrameListener>> m_listeners;
  int32_t m_currentFrame = 0;
  int64_t m_frameStart = 0;
  int64_t m_timeInFrame = 0;
  /// Nominal duration plus this view's random extra.
  int64_t m_frameDuration = 0;
  int64_t m_nominalDuration = 0;
  int64_t m_previousTime = 0;
  int64_t m_currentTime = 0;
  int64_t m_extraTime = 0;
  ImagesAnimation* m_animation;
};

}  // namespace Vesk
