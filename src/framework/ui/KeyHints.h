#pragma once
// KeyHints: what a box over the game says of the keys that answer it, by the device used last
// (InputMgr::getLastDevice): after a key, the keys' names in the box's font ("STR_KEY_ENTER",
// "STR_KEY_ESCAPE"; both read "Enter / Esc"); after a pad's button, the controller's A and B
// icons side by side; after a click, or before any input, nothing. The Reset prompt, the alerts
// and the notices name their keys through it, so that each says them alike.
//
// The font is taken when the hints are made and loaded with them; the icons are the drawable
// catalogue's (Button::getHintDrawableId).
//
// Depends on: the input manager, the text manager, the font repository and the drawables.

#include <memory>
#include <string>

namespace Vesk {

class DrawableLabel;
class Font;
class Graphic;
enum class InputDevice;

class KeyHints final {
 public:
  /// The keys a hint names, as bits: Enter (a pad's A) and Escape (a pad's B).
  static constexpr unsigned kEnter = 1u;
  static constexpr unsigned kEscape = 2u;
  /// How far apart two icons stand (pixels of the transform the hint is drawn in, at any scale).
  static constexpr float kIconSpacing = 8.0f;

  /// The names in the font of that index of the font repository, drawn at nameSize of it; the
  /// icons at iconScale of their pictures.
  KeyHints(int fontId, float nameSize, float iconScale = 1.0f);
  ~KeyHints();
  KeyHints(const KeyHints&) = delete;
  KeyHints& operator=(const KeyHints&) = delete;

  /// The font and the icons.
  void load();
  void release();

  /// The device the hints are drawn for now: Keyboard or Pad; None after a click, before any
  /// input, or without an input manager.
  static InputDevice shownDevice();
  /// The width the hint of the keys takes for the device (0 for one that shows none).
  float getWidth(unsigned keys, InputDevice device) const;
  /// The most the hint of the keys takes for either device: the room a layout keeps for it.
  float getRoom(unsigned keys) const;
  /// The hint of the keys for the device shown now, its left end at x, centred on y, in the
  /// current transform; its width (0 when none shows).
  float paint(Graphic* graphic, unsigned keys, float x, float y) const;

 private:
  std::u32string namesOf(unsigned keys) const;

  Font* m_font = nullptr;
  float m_nameSize;
  float m_iconScale;
  std::u32string m_enterName;
  std::u32string m_escapeName;
  /// The controller's A and B icons.
  std::unique_ptr<DrawableLabel> m_padA;
  std::unique_ptr<DrawableLabel> m_padB;
};

}  // namespace Vesk
