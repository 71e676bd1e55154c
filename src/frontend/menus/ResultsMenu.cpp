#include "frontend/menus/ResultsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/audio/AudioPlayer.h"
#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/ui/Button.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/GalleryMenu.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/music/MusicMgr.h"
#include "platform/Log.h"
#include "services/AchievementPopupMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScoreManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int64_t kMedalFlightMs = 250;
constexpr int64_t kNewBestMs = 1000;
constexpr int64_t kTimeStepMs = 1300;
constexpr float kMusicFade = 0.3f;
constexpr int kMedalAt[3] = {8, 45, 100};
constexpr int kMedalDrawables[3] = {98, 97, 99};
constexpr float kMedalStart[3][2] = {{495, -500}, {580, 339}, {500, 354}};
constexpr float kMedalEnd[3][2] = {{495, 162}, {180, 369}, {864, 394}};
constexpr float kMedalRotation[3] = {0.0f, -68.0f, 55.0f};
constexpr const char* kMedalCaptions[3] = {"STR_GROOVY", "STR_VERY_GOOOD", "STR_PERFECT"};
constexpr float kGold[4] = {1.0f, 0.77f, 0.02f, 1.0f};

int unlitDrawable(int slot) { return slot == 92 ? 145 : slot == 55 ? 147 : 64; }
int litDrawable(int slot) { return slot == 92 ? 144 : slot == 55 ? 146 : 263; }

/// The medals a count has reached (0 to 3).
int medalsFor(int count) { return count >= 100 ? 3 : count >= 45 ? 2 : count >= 8 ? 1 : 0; }

}  // namespace

ResultsMenu::NextLevel ResultsMenu::computeNextLevel(int level) {
  const auto goTo = [](NextLevel next) {
    if (PlayerData::isWorldContentAvailable(next.world)) return next;
    return NextLevel{PlayerData::kHubLevel, 0, true, false};
  };
  if (level < 0 || level >= 68)
    return goTo({PlayerData::kHubLevel, std::clamp(level, 0, 69) / 10, true, false});
  const int n = level + 1;
  if (n % 10 == 9) return goTo({level + 2, (level + 2) / 10, false, true});
  if (n % 10 == 0) return goTo({PlayerData::kHubLevel, level / 10, true, false});
  return goTo({n, n / 10, false, true});
}

std::string ResultsMenu::formatTime(int64_t timeMs) {
  const int64_t r = timeMs % 3600000;
  const int64_t minutes = r / 60000;
  const int64_t seconds = (r % 60000) / 1000;
  const float x = 0.001f * static_cast<float>(timeMs);
  const int hundredths = static_cast<int>(100.0f * (x - std::floor(x)));
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld:%s%lld:%d", r <= 599999 ? "0" : "",
                static_cast<long long>(minutes), (r % 60000) <= 9999 ? "0" : "",
                static_cast<long long>(seconds), hundredths);
  return text;
}

void ResultsMenu::slotPosition(int i, float h, float& x, float& y) {
  const float t = std::sqrt(5.0f * static_cast<float>(i + 1) + 8.735308f) + 1.7568336f;
  const float a = kPi - t;
  const float r = 10.8f * (t - 1.7568336f);
  x = 502.0f + r * std::cos(a);
  y = h / 2.0f + 40.0f + r * std::sin(a);
}

ResultsMenu::ResultsMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_progress(progress) {
  if (const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton()) {
    m_height = static_cast<float>(device->getLogicalHeight());
  }
  const float h = m_height;
  m_captionRibbon = std::make_unique<Vesk::DrawableLabel>(103);
  m_captionRibbon->setPosition2D(755.0f, 202.0f);
  addChild(m_captionRibbon.get());
  m_caption = std::make_unique<Vesk::TextLabel>(-1, 1, nullptr);
  m_caption->setPosition2D(755.0f, 202.0f);
  m_caption->setRotationZ(35.0f);
  addChild(m_caption.get());
  for (int i : {0, 2, 1}) {
    m_medals[i] = std::make_unique<Vesk::DrawableLabel>(kMedalDrawables[i]);
    m_medals[i]->setRotationZ(kMedalRotation[i]);
    addChild(m_medals[i].get());
  }
  m_spiralDisc = std::make_unique<Vesk::TextLabel>(56, 1, nullptr);
  m_spiralDisc->setPosition2D(512.0f, h / 2.0f + 50.0f);
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  if (device != nullptr && device->getPixelWidth() % 320 == 0) {
    m_spiralDisc->setTextOffset(280.0f, -329.0f);
  } else {
    m_spiralDisc->setTextOffset(270.0f, -379.0f);
  }
  addChild(m_spiralDisc.get());
  for (int i = 0; i < kSlots; ++i) {
    m_spiral[i] = std::make_unique<Vesk::DrawableLabel>(unlitDrawable(i));
    float x = 0.0f;
    float y = 0.0f;
    slotPosition(i, h, x, y);
    m_spiral[i]->setPosition2D(x, y);
    m_spiral[i]->setScale(0.95f);
    addChild(m_spiral[i].get());
  }
  m_centre = std::make_unique<Vesk::DrawableLabel>(67);
  m_centre->setPosition2D(512.0f, h / 2.0f + 35.0f);
  addChild(m_centre.get());
  m_toothIcon = std::make_unique<Vesk::DrawableLabel>(57);
  m_toothIcon->setPosition2D(939.0f, 55.0f);
  addChild(m_toothIcon.get());
  const std::u32string newBest = MenuSupport::text("STR_NEW_BEST", 0);  // the whole text
  m_newBest = std::make_unique<Vesk::TextLabel>(81, 1, newBest.c_str());
  m_newBest->setPosition2D(300.0f, 185.0f);
  m_newBest->setTextLayout(Vesk::TextView::kFitNone, 60, {10.0f, 10.0f});
  addChild(m_newBest.get());

  m_retry = std::make_unique<Vesk::Button>(owner, 140, 1, nullptr, true);
  m_retry->setPosition2D(130.0f, 130.0f);
  m_retry->setControllerHint(4, 60.0f, 20.0f);
  m_next = std::make_unique<ButtonWithSound>(owner, 141, 1, nullptr, true);
  m_next->setPosition2D(895.0f, h - 108.0f);
  m_next->setSound(ButtonWithSound::kClickSound);
  m_menu = std::make_unique<ButtonWithSound>(owner, 142, 1, nullptr, true);
  m_menu->setSound(ButtonWithSound::kClickSound);
  m_menu->setPosition2D(130.0f, h - 98.0f);
  m_menu->setControllerHint(1, 60.0f, 40.0f);
  addChild(m_retry.get());
  addChild(m_next.get());
  addChild(m_menu.get());
}

ResultsMenu::~ResultsMenu() {
  if (isLoaded()) release();
}

int ResultsMenu::count() const { return std::clamp(m_progress.levelResults().counter, 0, 100); }

bool ResultsMenu::isBossLevel() const { return m_progress.getCurrentLevelIdx() % 10 == 9; }

int ResultsMenu::getLitCount() const { return static_cast<int>(std::count(m_lit, m_lit + kSlots, true)); }

bool ResultsMenu::isMedalShown(int index) const {
  return m_medals[index]->isVisible() && m_medals[index]->getY() == kMedalEnd[index][1];
}

const std::u32string* ResultsMenu::getCaption() const { return MenuSupport::shownText(*m_caption); }

const std::u32string* ResultsMenu::getTimeText() const { return MenuSupport::shownText(*m_spiralDisc); }

void ResultsMenu::load() {
  if (MusicMgr* music = MusicMgr::getSingleton()) {
    m_countMusic = music->loadMusic(kCountMusic);
    m_toothMusic = music->loadMusic(kToothMusic);
    for (int32_t id : {m_countMusic, m_toothMusic}) {
      if (Vesk::AudioPlayer* player = music->getPlayer(id)) player->setFade(kMusicFade);
    }
  }
  Menu::load();
}

void ResultsMenu::release() {
  if (MusicMgr* music = MusicMgr::getSingleton()) {
    for (int32_t* id : {&m_countMusic, &m_toothMusic}) {
      if (*id >= 0) music->releaseMusic(*id);
      *id = -1;
    }
  }
  Menu::release();
}

void ResultsMenu::checkGalleryUnlock(int level) {
  if (level < 0 || level >= PlayerData::kLevelCount) return;
  const auto before = static_cast<int32_t>(m_progress.totalBestVells());
  const int32_t after = before - m_progress.levelProgress(level).m_iBestVells + count();
  if (after <= before) return;
  const auto reached = [](int32_t total) {
    int index = -1;
    for (int i = 0; i < GalleryMenu::kItemCount; ++i) {
      if (total >= GalleryMenu::kRows[i].threshold) index = i;
    }
    return index;
  };
  if (reached(after) <= reached(before)) return;
  // one banner however many pictures open at once
  if (AchievementPopupMgr* popups = AchievementPopupMgr::getSingleton()) {
    popups->showPopup(kGalleryBannerIcon, "STR_UNLOCK_GALLERY", kGalleryBannerFont);
  }
}

void ResultsMenu::start() {
  const int level = m_progress.getCurrentLevelIdx();
  if (m_progress.levelResults().counter > 100) {
    Platform::logLine("GAME", "WARNINGS!!!!!!!!!!!!: number of VELLS > 100 in the level %s",
                      m_progress.levelInfo(level).m_sName.c_str());
  }
  // before recording: whether this attempt opens a gallery picture
  checkGalleryUnlock(level);
  // the next level first: recording may open the world's boss, which the way ahead skips
  m_nextLevel = computeNextLevel(level);
  bool opened = false;
  if (m_nextLevel.unlock && m_nextLevel.level < PlayerData::kLevelCount) {
    opened = m_progress.unlockLevel(m_nextLevel.level);
  }
  // recording saves an improvement; the level just opened is kept even without one
  if (!m_progress.recordLevelResult(level) && opened) m_progress.saveProgress();
  Menu::start();

  m_spiralDisc->setText(U"");
  for (Vesk::Button* button : buttons()) {
    button->setVisible(false);
    button->setClickable(false);
  }
  m_newBest->setVisible(false);
  m_toothIcon->setVisible(false);
  for (int i = 0; i < 3; ++i) {
    m_medals[i]->setPosition2D(kMedalStart[i][0], kMedalStart[i][1]);
    m_medals[i]->setVisible(false);
  }
  m_caption->setText(U"");
  if (Vesk::TextView* view = m_caption->getTextView()) {
    view->setColor(Vesk::ColorRGBA{kGold[0], kGold[1], kGold[2], kGold[3]});
  }
  m_captionRibbon->setVisible(false);
  m_shownTime = 0;
  m_shownCount = 0;
  m_state = kStateCount;
  m_phaseStart = MenuSupport::nowMs();
  for (int i = 0; i < kSlots; ++i) {
    m_lit[i] = false;
    m_spiral[i]->setDrawable(unlitDrawable(i));
    m_spiral[i]->setVisible(!isBossLevel());
  }
  m_centre->setDrawable(isBossLevel() ? 261 : 67);
  m_centre->setScale(isBossLevel() ? 2.0f : 1.0f);
  m_centre->setVisible(true);
  if (isBossLevel()) m_state = kStateTime;
  if (MusicMgr* music = MusicMgr::getSingleton(); music != nullptr && m_countMusic >= 0) {
    music->startMusic(m_countMusic, 300);
  }
  // the finished level's Vells go on the one-run counters; then whatever is complete unlocks
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) {
    for (int k = TavrinAchievementsAndLeaderboards::kOneRunFirst;
         k <= TavrinAchievementsAndLeaderboards::kOneRunLast; ++k) {
      scores->addToAchievement(k, count());
    }
    scores->checkAllAchievements(m_progress);
  }
  registerCursorPoints();
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) cursor->setActive(false);
}

void ResultsMenu::lightSlot(int n) {
  const int slot = kSlots - n;
  m_spiral[slot]->setDrawable(litDrawable(slot));
  m_spiral[slot]->start();
  m_spiral[slot]->setVisible(true);
  m_lit[slot] = true;
}

void ResultsMenu::setCaption(const char* key) {
  const std::u32string text = MenuSupport::text(key, 100);
  m_caption->setText(text.c_str());
  m_captionRibbon->setVisible(true);
}

void ResultsMenu::placeMedal(int index, bool landed) {
  m_medals[index]->setVisible(true);
  if (landed) {
    m_medals[index]->setPosition2D(kMedalEnd[index][0], kMedalEnd[index][1]);
    setCaption(kMedalCaptions[index]);
  }
}

void ResultsMenu::countNextVell() {
  if (m_shownCount >= kSlots || m_shownCount >= count()) {
    manageSpiralEnd();
    return;
  }
  const int n = ++m_shownCount;
  lightSlot(n);
  // a perfect count past the first levels is one step towards asking for a rating
  if (n == kSlots && m_progress.getCurrentLevelIdx() >= 3) {
    if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance())
      scores->checkWhetherPlayerHasRatedTheGame();
  }
  for (int i = 0; i < 3; ++i) {
    if (n == kMedalAt[i]) {
      placeMedal(i, false);
      m_phaseStart = MenuSupport::nowMs();
      m_state = kStateMedal;
      return;
    }
  }
  manageSpiralEnd();
}

void ResultsMenu::updateMedalFlight() {
  const int index = medalsFor(m_shownCount) - 1;
  if (index < 0) {
    m_state = kStateCount;
    return;
  }
  const int64_t elapsed = MenuSupport::nowMs() - m_phaseStart;
  const float f = std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(kMedalFlightMs));
  m_medals[index]->setPosition2D(kMedalStart[index][0] + f * (kMedalEnd[index][0] - kMedalStart[index][0]),
                                 kMedalStart[index][1] + f * (kMedalEnd[index][1] - kMedalStart[index][1]));
  if (elapsed > kMedalFlightMs - 1) {
    placeMedal(index, true);
    m_state = kStateCount;
    m_phaseStart = MenuSupport::nowMs();
  }
}

void ResultsMenu::manageSpiralEnd() {
  const bool tooth = count() == 100 || isBossLevel();
  if (tooth && m_shownCount >= count() - 1) {
    m_centre->setDrawable(261);
    if (MusicMgr* music = MusicMgr::getSingleton(); music != nullptr && m_toothMusic >= 0) {
      music->startMusic(m_toothMusic, 100);
    }
  }
  if (m_shownCount != count()) return;
  m_shownCount = 0;
  if (tooth) {
    m_state = kStateTime;
    m_toothIcon->setVisible(true);
    m_toothIcon->start();
  } else {
    endTally();
  }
}

void ResultsMenu::endTally() {
  if ((m_progress.levelResults().flags & PlayerData::kNewRecord) != 0) {
    m_newBest->start();
    m_newBest->setVisible(true);
    m_phaseStart = MenuSupport::nowMs();
    m_state = kStateNewBest;
  } else {
    m_state = kStateButtons;
  }
}

void ResultsMenu::updateTimeCount() {
  m_shownTime += kTimeStepMs;
  if (m_shownTime >= m_progress.levelResults().levelTimeMs) {
    m_shownTime = m_progress.levelResults().levelTimeMs;
    endTally();
  }
  const std::u32string text = MenuSupport::widen(formatTime(m_shownTime)).substr(0, 14);
  m_spiralDisc->setText(text.c_str());
}

void ResultsMenu::skipCount() {
  for (int n = m_shownCount + 1; n <= count(); ++n) lightSlot(n);
  m_shownCount = count();
  const int medals = medalsFor(count());
  for (int i = 0; i < medals; ++i) placeMedal(i, true);
  manageSpiralEnd();
  m_shownTime = m_progress.levelResults().levelTimeMs;
  if (m_state == kStateTime) updateTimeCount();
}

void ResultsMenu::showButtons() {
  for (Vesk::Button* button : buttons()) {
    button->setVisible(true);
    button->setClickable(true);
  }
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) cursor->setActive(true);
}

void ResultsMenu::registerCursorPoints() {
  Vesk::Cursor* cursor = Vesk::Cursor::getRegistered();
  if (cursor == nullptr) return;
  const float margin = m_height < 700.0f ? 98.0f : 0.0f;
  cursor->setMode(0);
  cursor->setGridPoint(0, 0, 130.0f + margin, 130.0f);
  cursor->setGridPoint(0, 1, 130.0f + margin, m_height - 98.0f);
  cursor->setGridPoint(1, 1, 895.0f + margin, m_height - 108.0f);
  cursor->setCell(1, 1);
}

int32_t ResultsMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  Menu::execute(stepMs);
  if (m_state == kStateCount || m_state == kStateMedal || m_state == kStateTime) {
    const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    const bool touched = input != nullptr && input->isTouching() && input->wasNotTouching();
    const bool padA = input != nullptr && input->isGamePadButtonReleased(0, 0);
    if (touched || padA) skipCount();
  }
  switch (m_state) {
    case kStateTime:
      updateTimeCount();
      break;
    case kStateCount:
      countNextVell();
      break;
    case kStateMedal:
      updateMedalFlight();
      break;
    case kStateNewBest:
      if (MenuSupport::nowMs() - m_phaseStart >= kNewBestMs) {
        m_newBest->setVisible(false);
        m_state = kStateButtons;
      }
      break;
    default:
      break;
  }
  if (m_state == kStateButtons) showButtons();
  return -1;
}

void ResultsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isActive()) return;
  Menu::paint(graphic);
}
