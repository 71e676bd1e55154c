#include "frontend/menus/OptionsMenu.h"

#include <algorithm>
#include <cstdint>

#include "engine/actors/Actor.h"
#include "engine/sound/SoundComponent.h"
#include "framework/audio/AudioMgr.h"
#include "framework/files/persistence/PersistentMgr.h"
#include "framework/graphics/AARectangle.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuDrawables.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"
#include "services/GameBehaviourLogger.h"

namespace {
constexpr int32_t kFirstLaunchEvent = 2;
// The rows, top to bottom: the two sliders (each with its name above it), the save slots, the
// credits, and Reset last and in red, so that it reads as a button of its own, not as a title
// of the music slider.
constexpr float kMusicY = 250.0f;
constexpr float kSoundsY = 330.0f;
constexpr float kSlotsY = 410.0f;
constexpr float kCreditsY = 470.0f;
constexpr float kResetY = 535.0f;
constexpr Vesk::ColorRGBA kResetColour{1.0f, 0.45f, 0.4f, 1.0f};
// the plate behind the buttons and sliders: centred on the canvas, from above the music
// slider's name to below Reset, clear of Back on its left
constexpr float kPlateTop = 166.0f;
constexpr float kPlateBottom = 578.0f;
constexpr float kPlateHalfWidth = 250.0f;
// the room the text rows' boxes keep round their labels: the keyboard's highlight frames a box from
// a little outside it, and its ring reaches a few pixels in, which would cut through the letters
constexpr float kLabelRoomX = 16.0f;
constexpr float kLabelRoomY = 8.0f;
/// The sound the effects slider plays when let go (a Vell's pick-up, on the Vell music manager).
constexpr ORV::NameId kTestSound{0xac205a3fu};
}  // namespace

OptionsMenu::OptionsMenu(Vesk::ButtonListener* owner) : m_owner(owner) {
  using MenuSupport::makeButton;
  using MenuSupport::text;
  const std::u32string title = text("STR_OPTIONS", 100);
  m_title = std::make_unique<Vesk::TextLabel>(MenuDrawables::kBanner, 1, title.c_str());
  m_title->setPosition2D(512.0f, 70.0f);
  MenuSupport::fitLabel(*m_title, MenuDrawables::kBanner);
  addChild(m_title.get());
  m_resetButton = makeButton(*this, this, -1, 1, text("STR_RESET", 100), 512.0f, kResetY);
  if (Vesk::TextView* view = m_resetButton->getTextView()) view->setColor(kResetColour);
  m_backButton = makeButton(*this, this, 51, 1, text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
  const std::u32string music = text("STR_MUSIC", 100);
  m_musicSlider =
      std::make_unique<ButtonSlider>(music.c_str(), 1, 76, 77, 100, 512, static_cast<int>(kMusicY), 310, 0);
  const std::u32string sounds = text("STR_SFX", 100);
  m_sfxSlider =
      std::make_unique<ButtonSlider>(sounds.c_str(), 1, 76, 77, 100, 512, static_cast<int>(kSoundsY), 310, 0);
  for (ButtonSlider* slider : {m_musicSlider.get(), m_sfxSlider.get()}) {
    addChild(slider);
    slider->setListener(this);
    slider->setValue(100);
  }
  m_creditsButton = makeButton(*this, owner, -1, 1, text("STR_CREDITS", 100), 512.0f, kCreditsY);
  m_slotSelectionButton = makeButton(*this, owner, -1, 1, text("STR_SLOT_SELECTION", 100), 512.0f, kSlotsY);
  for (ButtonWithSound* button :
       {m_resetButton.get(), m_backButton.get(), m_creditsButton.get(), m_slotSelectionButton.get()}) {
    button->setTextAutoSize();
  }
  MenuSupport::fitLabel(*m_backButton, 51);
  loadVolumes();
  const std::u32string message = text("STR_CONFIRM_RESET", 300);
  m_confirmPopup = std::make_unique<Vesk::ConfirmPopup>(message.c_str(), this, this, 1, -1, -1);
}

OptionsMenu::~OptionsMenu() = default;

void OptionsMenu::saveCursorFocus() {
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) {
    m_savedCursorFocus[0] = cursor->getColumn();
    m_savedCursorFocus[1] = cursor->getRow();
  }
}

void OptionsMenu::layoutCursorGrid() {
  Vesk::Cursor* cursor = MenuSupport::cursor();
  if (cursor == nullptr) return;
  const float s = MenuSupport::cursorShift();
  cursor->setMode(Vesk::Cursor::kModeGrid);
  // the sliders compare the cursor's height with theirs, not its x
  cursor->setGridPoint(0, 0, 512.0f, kMusicY);
  cursor->setGridPoint(0, 1, 512.0f, kSoundsY);
  cursor->setGridPoint(0, 2, 512.0f + s, kSlotsY);
  cursor->setGridPoint(0, 3, 512.0f + s, kCreditsY);
  cursor->setGridPoint(0, 4, 512.0f + s, kResetY);
  cursor->setGridPoint(0, 5, 100.0f + s, 550.0f);
  cursor->setCell(m_savedCursorFocus[0], m_savedCursorFocus[1]);
}

void OptionsMenu::setButtonsEnabled(bool enabled) {
  for (ButtonWithSound* button :
       {m_backButton.get(), m_resetButton.get(), m_creditsButton.get(), m_slotSelectionButton.get()}) {
    button->setClickable(enabled);
  }
  m_musicSlider->setEnabled(enabled);
  m_sfxSlider->setEnabled(enabled);
}

void OptionsMenu::loadVolumes() {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  uint8_t* buffer = nullptr;
  int32_t size = 0;
  if (files != nullptr)
    files->loadFile(kVolumeFile, &buffer, &size, 2, Vesk::PersistentMgr::kDocumentsFolder);
  if (buffer == nullptr) {
    if (GameBehaviourLogger* logger = GameBehaviourLogger::getSingleton())
      logger->logEvent(kFirstLaunchEvent);
    return;
  }
  // a short file leaves the missing slider where it is
  if (size >= 1) m_musicSlider->setValue(buffer[0]);
  if (size >= 2) m_sfxSlider->setValue(buffer[1]);
  Vesk::PersistentMgr::freeData(buffer);
}

void OptionsMenu::saveVolumes() {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return;
  auto clamped = [](int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 100)); };
  const uint8_t bytes[2] = {clamped(m_musicSlider->getValue()), clamped(m_sfxSlider->getValue())};
  files->saveFile(kVolumeFile, bytes, 2, Vesk::PersistentMgr::kDocumentsFolder, true);
}

void OptionsMenu::valueChanged(ButtonSlider* slider) {
  Vesk::AudioMgr* audio = Vesk::AudioMgr::getInstance();
  const float volume = static_cast<float>(slider->getValue()) / 100.0f;
  if (slider == m_musicSlider.get()) {
    if (audio != nullptr) audio->setMusicVolume(volume);
  } else if (slider == m_sfxSlider.get()) {
    if (audio != nullptr) audio->setSoundVolume(volume);
    // a change in the frame a finger lifts (the pad moving the knob as the drag ends) is heard too
    const Vesk::InputMgr* input = Vesk::InputMgr::findSingleton();
    if (input != nullptr && !input->isTouching() && input->wasTouching()) playTestSound();
  }
}

void OptionsMenu::released(ButtonSlider* slider) {
  if (slider == m_sfxSlider.get()) playTestSound();
}

void OptionsMenu::playTestSound() {
  ORV::Actor* manager = ORV::Tav_VellMusicManagerAIComponent::getFirstVellMusicManagerActor();
  auto* sound =
      manager != nullptr ? dynamic_cast<ORV::SoundComponent*>(manager->getSoundComponent()) : nullptr;
  if (sound != nullptr) sound->playSound(kTestSound, -1, nullptr, nullptr);
}

void OptionsMenu::onButtonReleased(Vesk::Button* button) {
  if (button == nullptr) return;
  if (button == m_backButton.get()) {
    saveVolumes();
    if (m_owner != nullptr) m_owner->onButtonReleased(button);
    return;
  }
  if (button == m_resetButton.get()) {
    m_confirmPopup->start();
    setButtonsEnabled(false);
    return;
  }
  // the popup's buttons act while it shows; it tells its closing button again once it has faded out
  if (m_confirmPopup->getState() != Vesk::ConfirmPopup::kStateShown || !m_confirmPopup->isActive()) return;
  if (button == m_confirmPopup->getOkButton()) {
    if (m_owner != nullptr) m_owner->onButtonReleased(m_resetButton.get());
    m_confirmPopup->close(button);
  } else if (button == m_confirmPopup->getCancelButton()) {
    m_confirmPopup->close(button);
  }
}

void OptionsMenu::load() {
  m_confirmPopup->load();
  Vesk::Menu::load();
  // loading sized each text row's box to its label: widened now, it takes the highlight clear of the text
  for (ButtonWithSound* button : {m_slotSelectionButton.get(), m_creditsButton.get(), m_resetButton.get()}) {
    const Vesk::AARectangle label = button->getTouchBox();
    button->setTouchBox(Vesk::AARectangle(label.x0 - kLabelRoomX, label.y0 - kLabelRoomY,
                                          label.x1 + kLabelRoomX, label.y1 + kLabelRoomY));
  }
}

void OptionsMenu::release() {
  m_confirmPopup->release();
  Vesk::Menu::release();
}

void OptionsMenu::start() {
  Vesk::Menu::start();
  layoutCursorGrid();
}

void OptionsMenu::stop() {
  Vesk::Menu::stop();
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) cursor->setWrap(true);
}

int32_t OptionsMenu::execute(int64_t stepMs) {
  const bool popupShown = m_confirmPopup->isActive();
  setButtonsEnabled(!popupShown);
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) cursor->setActive(!popupShown);
  m_confirmPopup->execute(stepMs);
  return Vesk::Menu::execute(stepMs);
}

void OptionsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  if (isVisible()) {
    graphic->pushState();
    graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
    // opaque: the hub's hero and creatures stand right behind the rows
    MenuPanel::paintPlate(graphic, 512.0f - kPlateHalfWidth, kPlateTop, 2.0f * kPlateHalfWidth,
                          kPlateBottom - kPlateTop, MenuPanel::PlateFace::kOpaque);
    graphic->popState();
  }
  Vesk::Menu::paint(graphic);
  m_confirmPopup->paint(graphic);
}
