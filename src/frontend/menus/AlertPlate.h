#pragma once
// AlertPlate: the look of the application's alert box in the menus' style. Over the
// dimmed screen (the box's) an opaque plate of the menus (MenuPanel) is centred on the logical
// screen: the title in the pause menu's gold letters at its top, shrunk to the plate's
// width when it must; the text below it in white, wrapped into lines that fit the plate;
// and the buttons at its bottom, blue pills of the menus with their yellow labels (fitted
// on the pill's face as every menu label is), side by side. After a key or a pad's button
// (the device used last) the box's highlighted button has the menus' keyboard highlight
// around it, and beside each button stand the keys that press it, as the Reset prompt has
// them (Vesk::KeyHints): Enter (a pad's A) beside the highlighted one, Escape (B) beside the
// last; after a click, none. Each button keeps the room of its keys free beside it, so it
// does not move when the device or the highlight changes; a lone button stands in the middle. The plate grows
// with the number of lines of the text, and wider than its width when the buttons and their keys need it.
//
// What it draws (its fonts and pill pictures) is taken when an alert opens and given
// back when it closes.
//
// Depends on: the framework's alert box, buttons, key hints, text views and fonts; the
// drawable catalogue (pill 46) and the font repository (fonts 1, 2 and 3).

#include <memory>
#include <vector>

#include "framework/app/AlertBox.h"

namespace Vesk {
class Button;
class KeyHints;
class TextLabel;
class TextView;
}  // namespace Vesk

class AlertPlate final : public Vesk::AlertBoxLook {
 public:
  static constexpr int kTitleFont = 2;
  static constexpr int kTextFont = 3;
  static constexpr int kButtonFont = 1;
  static constexpr int kButtonDrawable = 46;
  /// The plate's width, and the room its title and text take inside it (logical pixels).
  static constexpr float kPlateWidth = 640.0f;
  static constexpr float kTextRoom = 560.0f;
  /// How the pills are drawn (their pictures are 236 x 72) and how far apart they stand.
  static constexpr float kButtonScale = 0.85f;
  static constexpr float kButtonGap = 48.0f;
  /// The keys beside a button: this far right of its pill, their names at this size of the
  /// button font; the highlight this far outside the pill.
  static constexpr float kKeysGap = 16.0f;
  static constexpr float kKeyNameSize = 0.6f;
  static constexpr float kHighlightMargin = 4.0f;

  AlertPlate();
  ~AlertPlate() override;
  AlertPlate(const AlertPlate&) = delete;
  AlertPlate& operator=(const AlertPlate&) = delete;

  void open(const Vesk::Alert& alert, float screenWidth, float screenHeight) override;
  void close() override;
  Vesk::AARectangle getButtonBox(int index) const override;
  void execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic, int pressedButton, int focusedButton) override;

  // ---- what it shows (while an alert is open) ------------------------------------------
  bool isOpen() const { return m_title != nullptr; }
  Vesk::TextLabel* getTitle() const { return m_title.get(); }
  Vesk::TextView* getText() const { return m_text.get(); }
  int getButtonCount() const { return static_cast<int>(m_buttons.size()); }
  Vesk::Button* getButton(int index) const;
  /// The plate, in logical screen pixels.
  const Vesk::AARectangle& getPlate() const { return m_plate; }
  /// The lines the text was wrapped into.
  int getTextLineCount() const { return m_textLines; }

 private:
  void layout(float screenWidth, float screenHeight);
  /// The keys that press the button: Enter when it is the highlighted one, Escape when it is the last.
  unsigned keysOf(int index, int focusedButton) const;

  std::unique_ptr<Vesk::TextLabel> m_title;
  std::unique_ptr<Vesk::TextView> m_text;
  std::vector<std::unique_ptr<Vesk::Button>> m_buttons;
  /// What names the buttons' keys, made and loaded with the alert.
  std::unique_ptr<Vesk::KeyHints> m_keyHints;
  Vesk::AARectangle m_plate;
  float m_titleY = 0.0f;
  float m_textY = 0.0f;
  int m_textLines = 0;
};
