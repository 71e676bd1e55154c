#pragma once
// What the front-end menus share: the texts of keys, the time manager's clock,
// the controller cursor and its shift on short screens, and buttons made the
// menus' way (click sound, a place on the 1024-wide menu canvas, a child of
// their menu).

#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/Color.h"
#include "frontend/menus/ButtonWithSound.h"

class PlayerData;

namespace Vesk {
class Cursor;
class Graphic;
class Menu;
class TextLabel;
}  // namespace Vesk

namespace MenuSupport {

/// A refresh time that never comes (the menus refresh on entry, or every 100 ms while a slot is busy).
inline constexpr int64_t kNoRefreshMs = 10000000000;

/// The colour of the menus' button texts.
inline constexpr Vesk::ColorRGBA kButtonTextColour{0.98824f, 0.92157f, 0.18824f, 1.0f};

/// Where a Back button's controller badge sits, from the button's centre: beside the right end
/// of its plate (drawable 51, 152 wide), clear of the word.
inline constexpr float kBackHintX = 98.0f;
inline constexpr float kBackHintY = 0.0f;

/// Whether the world's levels are among the game's data (its first level's cooked scene is found):
/// the worlds after the second are not built, and their buttons show locked.
bool isWorldBuilt(const PlayerData& progress, int world);

/// The text of a key, at most capacity - 1 characters (0: the whole text); the key
/// itself without a text manager.
std::u32string text(const char* key, int capacity = 200);
/// An ASCII string (numbers, times) as a wide text.
std::u32string widen(const std::string& ascii);
/// Writes value in place of the first marker of the text ("%1"); a text without it is left as
/// it is.
void fillText(std::u32string& text, const std::u32string& marker, const std::u32string& value);
/// Writes the number in place of the first marker of the text ("%d", "%1"), as fillText.
void fillNumber(std::u32string& text, const std::u32string& marker, int value);
/// The time manager's milliseconds (0 without one).
int64_t nowMs();
/// The controller cursor the buttons test, or null.
Vesk::Cursor* cursor();
/// Grid points lie 98 to the right on a logical screen below 700 high.
float cursorShift();
/// A button with the click sound at (x, y), appended to the menu's children (empty text: none).
std::unique_ptr<ButtonWithSound> makeButton(Vesk::Menu& menu, Vesk::ButtonListener* listener, int drawableId,
                                            int fontId, const std::u32string& text, float x, float y);

/// What a list screen (the achievements, a leaderboard) stands on: its title on the banner at
/// the canvas' top, and Back at its left (the pad's B its key), each appended to the menu's children.
std::unique_ptr<Vesk::TextLabel> makeListTitle(Vesk::Menu& menu, const char* titleKey);
std::unique_ptr<ButtonWithSound> makeListBack(Vesk::Menu& menu, Vesk::ButtonListener* listener);
/// The controller cursor's one cell: a list screen's Back.
void focusListBack();
/// A list screen's opaque plate, under its title, clear of Back on its left, down to bottom
/// (canvas pixels): its rows stand over the hub's hero and creatures, who would show between them.
inline constexpr float kListPlateLeft = 232.0f;
inline constexpr float kListPlateWidth = 560.0f;
inline constexpr float kListPlateTop = 128.0f;
void paintListPlate(const Vesk::Menu& menu, Vesk::Graphic* graphic, float bottom);

/// The width (canvas pixels, unscaled) a label may take on the face of a drawable that
/// carries one (a pill, a plank, a title banner): its flat face without the round ends,
/// the banner's folds or the plank's rim; 0 for a drawable that carries no label.
float labelRoom(int drawableId);
/// The button's text shrinks, when it must, to fit on its drawable's face (labelRoom),
/// beside the text's horizontal offset from the centre; its own size otherwise.
void fitLabel(Vesk::Button& button, int drawableId);

/// The text the button (or label) shows; null without a text view.
const std::u32string* shownText(const Vesk::Button& button);

/// The button shows the catalogue's drawable of the id instead of its drawable (started
/// when the button is); a negative id shows none.
void setButtonDrawable(Vesk::Button& button, int drawableId);

}  // namespace MenuSupport
