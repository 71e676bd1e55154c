/*
 * Draws one world's button in one of three looks, chosen anew from the pack's state and the locked
 * flag whenever it is needed. needsPack feeds look, and paint follows its answer: it swaps the
 * caption, sets whether the button can be pressed, and draws the picture with icons and badges,
 * the dimmed picture, or the download bar, text and icon. The labels for all looks are created
 * once and go through load, start, stop and release together with the button.
 */
#include "frontend/menus/OneWorldButton.h"

#include <algorithm>

#include "framework/files/FileMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/ui/DrawableLabel.h"
#include "frontend/menus/MenuSupport.h"
#include "services/ContentPacks.h"

OneWorldButton::OneWorldButton(int world, Vesk::ButtonListener* listener, int drawableId, int fontId,
                               const char32_t* caption, const std::string& packPath, bool clickable)
    : ButtonWithSound(listener, drawableId, fontId, caption, clickable),
      m_packPath(packPath),
      m_world(world),
      m_font(Vesk::ABFGFont::getFontByIndex(3)),
      m_caption(caption != nullptr ? caption : U""),
      m_lockedCaption(MenuSupport::text("STR_WORLD_NOT_BUILT", 50)) {
  for (int k = 0; k < 10; ++k) {
    // The ten icons use consecutive drawables, 154 for the first up to 163 for the last.
    m_levelIcons[k] = std::make_unique<Vesk::DrawableLabel>(154 + k);
  }
  m_perfectBadge = std::make_unique<Vesk::DrawableLabel>(340);
  m_halfBadge = std::make_unique<Vesk::DrawableLabel>(338);
  m_downloadIcon = std::make_unique<Vesk::DrawableLabel>(364);
  m_downloadingIcon = std::make_unique<Vesk::DrawableLabel>(365);
  m_downloadNowText = MenuSupport::text("STR_DOWNLOAD_NOW_TEXT", 50);
  m_downloadingText = MenuSupport::text("STR_DOWNLOADING_TEXT", 50);
}

// Gives back the use of the font obtained in the constructor; load and release handle only its
// loaded state.
OneWorldButton::~OneWorldButton() { Vesk::Resource::unuseIfManaged(m_font); }

namespace {
template <typename F>
void forParts(std::unique_ptr<Vesk::DrawableLabel> (&icons)[10], F&& f) {
  for (auto& icon : icons) f(*icon);
}
}  // namespace

bool OneWorldButton::needsPack() const {
  // The cache is compared by name, so a pack path changed through packPath() is looked up afresh.
  if (m_packPath.empty() || m_packPath == m_installedPack) return false;
  // asked every frame while the chooser shows: a pack found installed is not looked up again
  if (!hasOkMarker(m_packPath)) return true;
  m_installedPack = m_packPath;
  return false;
}

OneWorldButton::Look OneWorldButton::look() const {
  // The pack is asked about first, so the locked flag counts only once no pack is needed. A locked
  // world with a downloadable pack therefore shows the download look.
  if (!needsPack()) return m_locked ? Look::kLocked : Look::kWorld;
  // a pack that no download can bring: the world stays closed, as one not built does
  Vesk::FileMgr* files = Vesk::FileMgr::findSingleton();
  return files != nullptr && files->canDownload(m_packPath) ? Look::kDownload : Look::kLocked;
}

float OneWorldButton::downloadIconScale() const {
  const Vesk::GameElement* picture = getDrawable();
  const Vesk::GameElement* icon = m_downloadIcon->getView();
  if (picture == nullptr || icon == nullptr) return 1.0f;
  const Vesk::AARectangle room = picture->getBoundingAARect();
  const Vesk::AARectangle box = icon->getBoundingAARect();
  const float width = box.x1 - box.x0;
  const float height = box.y1 - box.y0;
  if (width <= 0.0f || height <= 0.0f) return 1.0f;
  // The tighter side decides, and the 1 prevents enlarging: a 200 x 100 icon in a 150 x 90 picture
  // gets min(1, 0.75, 0.9) = 0.75.
  return std::min({1.0f, (room.x1 - room.x0) / width, (room.y1 - room.y0) / height});
}

Vesk::AARectangle OneWorldButton::getDownloadIconBox() const {
  const Vesk::GameElement* icon = m_downloadIcon->getView();
  if (icon == nullptr) return Vesk::AARectangle(0.0f, 0.0f, 0.0f, 0.0f);
  const Vesk::AARectangle box = icon->getBoundingAARect();
  const float scale = downloadIconScale();
  // Scaling the corners about the origin matches the scale paint applies to the icon; the extra
  // shrink while pressed is left out.
  return Vesk::AARectangle(box.x0 * scale, box.y0 * scale, box.x1 * scale, box.y1 * scale);
}

void OneWorldButton::setLocked(bool locked) {
  m_locked = locked;
  // The flag alone does not decide the caption, since a missing pack can override it, so the full
  // look is asked.
  showLockedCaption(look() == Look::kLocked);
}

void OneWorldButton::showLockedCaption(bool locked) {
  // paint calls this each visible frame; the early return keeps the text from being set again when
  // nothing changed.
  if (locked == m_lockedCaptionShown) return;
  m_lockedCaptionShown = locked;
  setText((locked ? m_lockedCaption : m_caption).c_str());
}

void OneWorldButton::setIconCount(int count) {
  // Clamped to the array's size, so -3 becomes 0 and 12 becomes 10, and paint can loop up to
  // m_iconCount without a check.
  m_iconCount = count < 0 ? 0 : (count > 10 ? 10 : count);
  for (int k = 0; k < 10; ++k) {
    if (k < m_iconCount) {
      m_levelIcons[k]->start();
    } else {
      m_levelIcons[k]->stop();
    }
  }
}

void OneWorldButton::load() {
  ButtonWithSound::load();
  forParts(m_levelIcons, [](Vesk::DrawableLabel& label) { label.load(); });
  for (auto* label :
       {m_perfectBadge.get(), m_halfBadge.get(), m_downloadIcon.get(), m_downloadingIcon.get()}) {
    label->load();
  }
  Vesk::Resource::loadIfManaged(m_font);
}

void OneWorldButton::release() {
  // Undoes load with the font first and the base button last.
  Vesk::Resource::releaseIfManaged(m_font);
  forParts(m_levelIcons, [](Vesk::DrawableLabel& label) { label.release(); });
  for (auto* label :
       {m_perfectBadge.get(), m_halfBadge.get(), m_downloadIcon.get(), m_downloadingIcon.get()}) {
    label->release();
  }
  ButtonWithSound::release();
}

void OneWorldButton::start() {
  ButtonWithSound::start();
  for (auto* label :
       {m_perfectBadge.get(), m_halfBadge.get(), m_downloadIcon.get(), m_downloadingIcon.get()}) {
    label->start();
  }
  // stop halts all ten icons but keeps the count, so the count is applied again to restart just
  // those that should show.
  setIconCount(m_iconCount);
}

void OneWorldButton::stop() {
  forParts(m_levelIcons, [](Vesk::DrawableLabel& label) { label.stop(); });
  for (auto* label :
       {m_perfectBadge.get(), m_halfBadge.get(), m_downloadIcon.get(), m_downloadingIcon.get()}) {
    label->stop();
  }
  ButtonWithSound::stop();
}

int32_t OneWorldButton::execute(int64_t stepMs) {
  // Only the two download icons are advanced here; the level icons and badges get no time step.
  for (auto* label : {m_downloadIcon.get(), m_downloadingIcon.get()}) label->execute(stepMs);
  return ButtonWithSound::execute(stepMs);
}

void OneWorldButton::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  const Look shown = look();
  // The look can change between frames, for example when a pack becomes installed, so the caption
  // is brought in line before drawing.
  showLockedCaption(shown == Look::kLocked);
  if (shown == Look::kLocked) {
    setClickable(false);
    graphic->pushState();
    // Multiplied with the current alpha so that a fade around the button still works: at 0.5 the
    // picture is drawn at 0.2.
    graphic->setAlpha(0.4f * graphic->getAlpha());
    ButtonWithSound::paint(graphic);
    graphic->popState();
    return;
  }
  if (shown == Look::kWorld) {
    // Needed each time, because the locked look and a running download leave the button disabled.
    setClickable(true);
    ButtonWithSound::paint(graphic);
    // the level icons (in an arc above the button's centre) and the badges
    m_perfectBadge->setVisible(m_complete);
    m_halfBadge->setVisible(m_atLeastFive);
    graphic->pushState();
    // The icons and badges are placed relative to the button, so its matrix is applied for them as
    // well.
    graphic->multMatrix(getMatrix());
    for (int k = 0; k < m_iconCount; ++k) m_levelIcons[k]->paint(graphic);
    m_halfBadge->paint(graphic);
    m_perfectBadge->paint(graphic);
    graphic->popState();
    return;
  }
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  const int completion = files != nullptr ? files->getDownLoadCompletion(m_packPath) : -1;
  graphic->pushState();
  graphic->multMatrix(getMatrix());
  // This look does not go through the base paint, so touch, cursor hover and keyboard focus are
  // handled here, under the button's matrix.
  updateTouchHit(graphic);
  updateCursorHover(graphic);
  paintKeyboardFocus(graphic);
  if (completion < 0) {
    setClickable(true);
  } else {
    graphic->pushState();
    if (completion >= 100) {
      graphic->setColor(0.0f, 1.0f, 0.0f);
    } else {
      graphic->setColor(0.0f, 0.0f, 1.0f);
    }
    graphic->setAlpha(0.8f);
    // The full bar is 150 wide: a completion of 40 draws 60, and values above 100 are held at 150.
    graphic->fillRect(-92.0f, 105.0f,
                      150.0f * static_cast<float>(completion > 100 ? 100 : completion) / 100.0f, 48.0f);
    graphic->popState();
    // no second download while one runs
    setClickable(false);
  }
  if (m_font != nullptr) {
    // A state of its own, so that the text's shift and scale do not reach the icon drawn after it.
    graphic->pushState();
    graphic->translate(kDownloadTextX, kDownloadTextY, 0.0f);
    graphic->scale(kDownloadTextScale, kDownloadTextScale, 1.0f);
    const std::u32string& text = getDownloadText(completion >= 0);
    m_font->drawText(graphic, text.c_str(), Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter, 0.0f, 0.0f,
                     0.0f, 1.0f);
    graphic->popState();
  }
  // Applied after the bar and the text, so a press shrinks only the icon.
  if (isPressed()) graphic->scale(0.8f, 0.8f, 1.0f);
  // the icon takes the world picture's place: at its own size it would cover the text under it
  const float iconScale = downloadIconScale();
  graphic->scale(iconScale, iconScale, 1.0f);
  if (completion == -1) {
    m_downloadIcon->paint(graphic);
  } else {
    m_downloadingIcon->paint(graphic);
  }
  graphic->popState();
}
