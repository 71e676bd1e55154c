#pragma once
// ButtonSlider: a horizontal (or vertical) slider control: a track, a knob and
// a label above the track. A touch near the knob grabs it and drags it along the
// track; the controller's left and right buttons move it while the cursor stands
// on its row, where it shows the keyboard's highlight when the keyboard was used
// last: a press steps the knob to the next tenth of the track, and a button held
// past a quarter second slides it on a step a frame. Values run from 0 to
// steps - 1; every change and every release of the knob is reported to the listener.

#include <cstdint>
#include <string>

#include "framework/elements/GameElement.h"

namespace Vesk {
class Cursor;
class InputMgr;
class TextView;
class View;
}  // namespace Vesk

class ButtonSlider;

class ButtonSliderListener {
 public:
  virtual ~ButtonSliderListener() = default;
  virtual void valueChanged(ButtonSlider* slider) = 0;
  virtual void released(ButtonSlider* slider) = 0;
};

class ButtonSlider final : public Vesk::GameElement {
 public:
  /// A press of left or right moves the knob to the next of these marks along the track.
  static constexpr int32_t kTapsAlongTheTrack = 10;
  /// Frames a left or right is held past its press before the knob slides (a quarter
  /// second at the 60 Hz frame).
  static constexpr int32_t kHoldBeforeSlideFrames = 15;

  ButtonSlider(const char32_t* label, int fontId, int knobDrawableId, int trackDrawableId, int32_t steps,
               int32_t x, int32_t y, int32_t width, int32_t height);
  ~ButtonSlider() override;
  ButtonSlider(const ButtonSlider&) = delete;
  ButtonSlider& operator=(const ButtonSlider&) = delete;

  /// Clamped to 0..steps - 1; a change is reported, then the knob moves.
  void setValue(int32_t value);
  int32_t getValue() const { return m_value; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  bool isEnabled() const { return m_enabled; }
  void setListener(ButtonSliderListener* listener) { m_listener = listener; }
  bool isDragging() const { return m_dragging; }
  int32_t getKnobX() const { return m_knobX; }
  int32_t getKnobY() const { return m_knobY; }
  int32_t getY() const { return m_y; }

  void load() override;
  void release() override;
  void start() override {}
  void stop() override {}
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  /// The cursor stands on the slider's row (its height within 30 of the track's).
  bool isCursorOnRow(const Vesk::Cursor* cursor) const;
  /// Left and right of the pad (or the keyboard's arrows) while the cursor is on the row;
  /// the cursor stays on the knob.
  void moveByPad(const Vesk::InputMgr& input, Vesk::Cursor& cursor);
  /// The values between two marks of a press (at least 1).
  int32_t tapStep() const;
  bool m_enabled = true;
  int32_t m_x;
  int32_t m_y;
  int32_t m_steps;
  int32_t m_width;
  int32_t m_height;
  int32_t m_knobX;
  int32_t m_knobY;
  int32_t m_value = -1;
  bool m_dragging = false;
  /// Frames the pad's left or right has been held since its press.
  int32_t m_padHeldFrames = 0;
  ButtonSliderListener* m_listener = nullptr;
  Vesk::View* m_knobView;
  Vesk::View* m_trackView;
  Vesk::TextView* m_label;
  float m_knobScreen[2];
  float m_trackScreen[2];
};
