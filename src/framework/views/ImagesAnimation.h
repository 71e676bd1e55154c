#pragma once
// ImagesAnimation: a sequence of frames, each a drawable shown for a duration
// (plus a random extra drawn per view each time the frame becomes current),
// with an end mode and optional frame-listener templates. Painted as a
// drawable it shows the frame covering the graphic's time (the graphic's user
// pointer read as milliseconds); its views (AnimationView) keep their own clock.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/views/Drawable.h"

namespace Vesk {

class AnimationView;

/// Told by an animation view of each advance of its clock. A listener may move the view on
/// by raising extraMs (the view adds it to its time in frame and tells its listeners again).
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  /// Returns a flag that the view ORs and does not use.
  virtual bool notify(int64_t previousMs, int64_t currentMs, int64_t& extraMs) = 0;
};

/// Makes one FrameListener per animation view.
class FrameListenerTemplate {
 public:
  virtual ~FrameListenerTemplate() = default;
  /// A new listener bound to the view, owned by the view.
  virtual FrameListener* createListener(AnimationView* view) = 0;
};

class ImagesAnimation : public Drawable {
 public:
  /// What a view does after its last frame (any other value t: go on from time t; 0 loops).
  static constexpr int64_t kEndStop = -3;
  static constexpr int64_t kEndHold = -1;

  struct Frame {
    int32_t position = 0;
    Drawable* drawable = nullptr;
    int32_t durationMs = 0;
    int32_t randomExtraMs = 0;
  };

  /// frameCount empty frames (positions 0..count-1) and listenerCount empty listener slots.
  ImagesAnimation(int32_t frameCount, int32_t listenerCount);
  /// Un-uses the frame drawables and deletes the listener templates.
  ~ImagesAnimation() override;

  /// Frame index := the drawable of an id (getDrawableByIndex), duration and random extra
  /// in ms; the total duration is recomputed.
  void setFrame(int32_t index, int32_t durationMs, int drawableId, int32_t randomExtraMs);
  /// Stores an owned listener template in slot index.
  virtual void setFrameListener(int32_t index, FrameListenerTemplate* listenerTemplate);
  /// The graphic's user pointer read as milliseconds (0 for a null graphic or pointer).
  virtual int64_t getGraphicTime(Graphic* graphic) const;

  void load() override;
  void release() override;
  /// The frame covering the graphic's time modulo the total duration.
  void paint(Graphic* graphic) override;
  AARectangle getBoundingAARect() const override;
  bool hitTest(Graphic* graphic, int x, int y) override;
  View* createView(ViewFactory* factory) override;
  View* createPlayer(ActionPlayerFactory* factory) override;

  void setEndMode(int64_t endMode) { m_endMode = endMode; }
  int64_t getEndMode() const { return m_endMode; }
  int64_t getTotalDuration() const { return m_totalDuration; }
  int32_t getFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
  const Frame& getFrame(int32_t index) const;
  int32_t getListenerCount() const { return static_cast<int32_t>(m_listenerTemplates.size()); }
  FrameListenerTemplate* getFrameListener(int32_t index) const;

 private:
  std::vector<Frame> m_frames;
  std::vector<std::unique_ptr<FrameListenerTemplate>> m_listenerTemplates;
  int64_t m_totalDuration = 0;
  /// Loops from the start until the creator sets it.
  int64_t m_endMode = 0;
};

}  // namespace Vesk
