/*
 * Free functions that the menus call while they build, focus and paint their screens; nothing here
 * keeps state between calls. A key becomes a text, the text goes into a label or button, and
 * fitLabel then shrinks it to the face that labelRoom gives for the drawable. Objects made here
 * belong to the caller through the returned unique_ptr, while the menu holds only a plain pointer
 * to them as a child. Managers are looked up on each call, and a missing one leads to a fallback
 * value.
 */
#include "frontend/menus/MenuSupport.h"

#include <algorithm>
#include <cmath>

#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextMgr.h"
#include "framework/time/TimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/Menu.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuPanel.h"
#include "services/LevelInfo.h"
#include "services/PlayerData.h"

namespace MenuSupport {

std::u32string text(const char* key, int capacity) {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  // Without a text manager each byte of the key becomes one character, so the key must not be null
  // in that case.
  std::u32string out =
      texts != nullptr ? texts->getText(key) : std::u32string(key, key + std::char_traits<char>::length(key));
  // One place of the capacity is kept back, as for a terminator: with capacity 100, a text of 100
  // characters is cut to 99 and one of 99 stays whole.
  if (capacity > 0 && out.size() >= static_cast<size_t>(capacity))
    out.resize(static_cast<size_t>(capacity - 1));
  return out;
}

bool isWorldBuilt(const PlayerData& progress, int world) {
  // Levels are numbered in tens, so world 2 begins at level 20. The range is checked before that
  // index reaches levelInfo.
  if (world < 0 || world * 10 >= PlayerData::kLevelCount) return false;
  const std::string& scene = progress.levelInfo(world * 10).m_sName;
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  return !scene.empty() && files != nullptr && files->exists(scene + ".ckd");
}

// Each char turns into one character by itself, so a multi-byte UTF-8 sequence would come out as
// several wrong ones.
std::u32string widen(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Only the first occurrence is replaced, so a text that holds the marker twice needs two calls.
void fillText(std::u32string& text, const std::u32string& marker, const std::u32string& value) {
  const size_t at = text.find(marker);
  if (at != std::u32string::npos) text.replace(at, marker.size(), value);
}

void fillNumber(std::u32string& text, const std::u32string& marker, int value) {
  fillText(text, marker, widen(std::to_string(value)));
}

int64_t nowMs() {
  Vesk::TimeMgr* time = Vesk::TimeMgr::getInstance();
  return time != nullptr ? time->getTimeMs() : 0;
}

Vesk::Cursor* cursor() {
  return Vesk::InputMgr::getSingleton() != nullptr ? Vesk::Cursor::getRegistered() : nullptr;
}

float cursorShift() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  // The limit itself counts as tall: a height of 699 shifts by 98, one of 700 by nothing.
  return device != nullptr && device->getLogicalHeight() < 700 ? 98.0f : 0.0f;
}

// The caller must keep the returned button for as long as the menu uses its children, since
// addChild receives only the raw pointer.
std::unique_ptr<ButtonWithSound> makeButton(Vesk::Menu& menu, Vesk::ButtonListener* listener, int drawableId,
                                            int fontId, const std::u32string& text, float x, float y) {
  auto button = std::make_unique<ButtonWithSound>(listener, drawableId, fontId,
                                                  text.empty() ? nullptr : text.c_str(), true);
  button->setPosition2D(x, y);
  button->setSound(ButtonWithSound::kClickSound);
  menu.addChild(button.get());
  return button;
}

std::unique_ptr<Vesk::TextLabel> makeListTitle(Vesk::Menu& menu, const char* titleKey) {
  // The text is held in a local so that the pointer from c_str stays valid through the label's
  // constructor.
  const std::u32string title = text(titleKey, 100);
  auto label = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  label->setPosition2D(512.0f, 70.0f);
  fitLabel(*label, MenuDrawables::kBanner);
  menu.addChild(label.get());
  return label;
}

std::unique_ptr<ButtonWithSound> makeListBack(Vesk::Menu& menu, Vesk::ButtonListener* listener) {
  auto back = makeButton(menu, listener, 51, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  back->setTextAutoSize();
  fitLabel(*back, 51);
  back->setControllerHint(Vesk::PadButton::kB, kBackHintX, kBackHintY);
  return back;
}

void focusListBack() {
  Vesk::Cursor* grid = cursor();
  if (grid == nullptr) return;
  grid->setMode(Vesk::Cursor::kModeGrid);
  // This is the position makeListBack gives the button, plus the shift (x is 198 on a short
  // screen); moving one means moving the other.
  grid->setGridPoint(0, 0, 100.0f + cursorShift(), 550.0f);
  grid->setCell(0, 0);
}

void paintListPlate(const Vesk::Menu& menu, Vesk::Graphic* graphic, float bottom) {
  if (graphic == nullptr || !menu.isVisible()) return;
  graphic->pushState();
  // The menu's offset is applied by hand so that the plate moves along with a sliding menu. The
  // pushed state keeps the shift away from later painting.
  graphic->translate(menu.getOffsetX(), menu.getOffsetY(), 0.0f);
  MenuPanel::paintPlate(graphic, kListPlateLeft, kListPlateTop, kListPlateWidth, bottom - kListPlateTop,
                        MenuPanel::PlateFace::kOpaque);
  graphic->popState();
}

float labelRoom(int drawableId) {
  switch (drawableId) {
    // the menus' pills, 236 x 72 and 160 x 64: the face less half of each round end
    case 41:
    case 43:
    case 45:
    case 46:
      return 192.0f;
    case 51:
      return 124.0f;
    // the title banner, 446 wide, less its folds
    case 60:
      return 340.0f;
    // the plank of a sign, 300 wide, and its swaying copy when chosen
    case 189:
    case 347:
      return 256.0f;
    // the world chooser's promotion card, 290 wide, inside its frame
    case 412:
      return 240.0f;
    default:
      // A drawable without a case here makes fitLabel return early, so a new labelled drawable
      // needs its own entry.
      return 0.0f;
  }
}

void fitLabel(Vesk::Button& button, int drawableId) {
  const float room = labelRoom(drawableId);
  Vesk::TextView* view = button.getTextView();
  if (room <= 0.0f || view == nullptr) return;
  const float offset = std::abs(view->getOffsetX());
  // Taken before the layout changes, because it is put back afterwards.
  const Vesk::AARectangle touch = button.getTouchBox();
  // A text moved off the centre loses the offset on both sides: 192 of room with an offset of 20
  // leaves 152. The lower bound of 1 keeps the width positive for large offsets.
  button.setTextLayout(Vesk::TextView::kFitShrink, -1, {std::max(1.0f, room - 2.0f * offset), 400.0f});
  // the touch box stays the drawable's (centred on the drawables that carry labels)
  button.setTouchSize({touch.getWidth(), touch.getHeight()});
  if (const std::u32string* text = view->getText()) {
    // The pointer comes from the view itself, so the text is copied before setText replaces what
    // it points to.
    const std::u32string copy = *text;
    view->setText(copy.c_str());
  }
}

const std::u32string* shownText(const Vesk::Button& button) {
  const Vesk::TextView* view = button.getTextView();
  return view != nullptr ? view->getText() : nullptr;
}

void setButtonDrawable(Vesk::Button& button, int drawableId) {
  Vesk::View* view = Vesk::createViewForDrawable(drawableId, nullptr);
  // The button must take its count before the creation count is given back, or the view could be
  // destroyed in between. A null view is passed on too, which removes the old drawable.
  button.setDrawable(view);
  if (view == nullptr) return;
  // the button holds its own count: the creation count goes back
  Vesk::Resource::unuseIfManaged(view);
  // A button that is already active will not pass through start again for this view, so the new
  // view is started here.
  if (button.isActive()) view->start();
}

}  // namespace MenuSupport
