#pragma once
// MenuNote: a short line a menu shows on a small plate for a moment, to answer a press
// that does nothing else (a locked level, a locked picture): the player learns why.
//
// Depends on: the framework's fonts and Graphic, MenuPanel for the plate.

#include <cstdint>
#include <string>

namespace Vesk {
class Font;
class Graphic;
}  // namespace Vesk

class MenuNote final {
 public:
  /// How long a note stays (milliseconds of the time manager).
  static constexpr int64_t kShownMs = 2500;

  /// Centred on (x, y) of the menu's canvas, in the menu font.
  MenuNote(float x, float y);
  ~MenuNote();
  MenuNote(const MenuNote&) = delete;
  MenuNote& operator=(const MenuNote&) = delete;

  void load();
  void release();
  /// Shows the text from now on for kShownMs.
  void show(const std::u32string& text);
  /// Hides it at once (a menu left).
  void hide() { m_shownUntil = 0; }
  bool isShowing() const;
  const std::u32string& getText() const { return m_text; }
  /// The plate and its text, while shown, in the current transform.
  void paint(Vesk::Graphic* graphic) const;

 private:
  float m_x;
  float m_y;
  Vesk::Font* m_font;
  std::u32string m_text;
  int64_t m_shownUntil = 0;
};
