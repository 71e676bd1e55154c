/*
 * Plays the end-of-level results: the start records the attempt and opens the next level, then
 * each execute call moves a small state machine one step. Normally the Vells are counted onto a
 * spiral, with pauses while medals fly in; a full hundred, or a boss level, adds the tooth and the
 * counting time. A new record is then stamped, an earned tooth flies off after that stamp, and the
 * buttons come last. The update steps share m_state and do nothing outside their own state, and a
 * touch or pad A jumps over the counting. m_shownCount serves first the count and then the idle
 * ripple, so it returns to zero in between.
 */
#include "frontend/menus/ResultsMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SoundFactory.h"
#include "framework/device/DeviceMgr.h"
#include "framework/graphics/GeoVectors.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/ui/Button.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/BestScore.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/DrawableVells.h"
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
// Level time added to the shown time on each execute call, whatever the frame's length: a level
// time of 61,234 ms takes 48 calls, as 47 reach only 61,100.
constexpr int64_t kTimeStepMs = 1300;
constexpr int64_t kToothFlightMs = 1500;
constexpr int64_t kCaptionPopMs = 250;
constexpr int64_t kRippleMs = 5000;
constexpr float kMusicFade = 0.3f;
constexpr float kSoundFade = 0.5f;
constexpr int kSparkDrawable = 271;
constexpr const char* kPickSound = "vesk/sound/200_characters/210_common/vells/sfx_vells_picked_lvl01_a7.wav";
constexpr const char* kCountEndSound = "sfx/waves/sfx_countdown_vells_end.wav";
// The first two sound with the first two medals; the third belongs to the tooth and is started by
// manageSpiralEnd.
constexpr const char* kRewardSounds[3] = {"sfx/waves/GPE_Rubis_Catched_01.wav",
                                          "sfx/waves/GPE_Rubis_Catched_05.wav",
                                          "sfx/waves/sfx_deathtooth_unlocked.wav"};
// Counts at which a medal is won. medalsFor and the special slots of unlitDrawable and litDrawable
// repeat these numbers, so they have to change together.
constexpr int kMedalAt[3] = {8, 45, 100};
constexpr int kMedalDrawables[3] = {98, 97, 99};
// Start and end of each flight. isMedalShown compares a medal's y with the end value exactly, so a
// landed medal must be placed on these very numbers.
constexpr float kMedalStart[3][2] = {{495, -500}, {580, 339}, {500, 354}};
constexpr float kMedalEnd[3][2] = {{495, 162}, {180, 369}, {864, 394}};
constexpr float kMedalRotation[3] = {0.0f, -68.0f, 55.0f};
constexpr float kSparkPlaces[3][3] = {{445, 212, 0}, {70, 494, 0}, {774, 529, 20}};
constexpr int kMedalShakeDirections[3] = {Vesk::DampedShakeFX::kUp, Vesk::DampedShakeFX::kUp,
                                          Vesk::DampedShakeFX::kDown};
constexpr const char* kMedalCaptions[3] = {"STR_GROOVY", "STR_VERY_GOOOD", "STR_PERFECT"};
constexpr float kGold[4] = {1.0f, 0.77f, 0.02f, 1.0f};
// how the medals are drawn, and the widest caption and new-best texts (canvas pixels)
constexpr float kMedalScale = 0.6f;
constexpr float kCaptionWidth = 210.0f;
constexpr float kNewBestWidth = 240.0f;

// The count fills the spiral from its last slot down, so of a hundred slots the 8th Vell lands on
// 100 - 8 = 92 and the 45th on 100 - 45 = 55: these two get the pictures that mark a medal.
int unlitDrawable(int slot) { return slot == 92 ? 145 : slot == 55 ? 147 : 64; }
int litDrawable(int slot) { return slot == 92 ? 144 : slot == 55 ? 146 : 263; }

/// The medals a count has reached (0 to 3).
int medalsFor(int count) { return count >= 100 ? 3 : count >= 45 ? 2 : count >= 8 ? 1 : 0; }

// May return null, which the code that loads, plays or releases the players tests for. The menu
// keeps the raw pointer and deletes it in its destructor.
Vesk::AudioPlayer* makePlayer(const char* path) {
  Vesk::AudioPlayer* player = Vesk::createSoundPlayerByName(path);
  if (player != nullptr) player->setFade(kSoundFade);
  return player;
}

}  // namespace

// Works on zero-based indexes, ten to a world, the one ending in 9 being the boss. Level 3 leads
// to 4; level 8 skips boss 9 and leads to 10 in world 1; boss 9 leads to the hub at world 0. If
// the next world's content is not available, the way goes to the hub at world 0 with nothing to
// unlock.
ResultsMenu::NextLevel ResultsMenu::computeNextLevel(int level) {
  const auto goTo = [](NextLevel next) {
    if (PlayerData::isWorldContentAvailable(next.world)) return next;
    return NextLevel{PlayerData::kHubLevel, 0, true, false};
  };
  // From 68 on there is no further ordinary level: without this test 68 would skip its boss and
  // lead to 70. The clamp keeps the world between 0 and 6 for an index out of range.
  if (level < 0 || level >= 68)
    return goTo({PlayerData::kHubLevel, std::clamp(level, 0, 69) / 10, true, false});
  const int n = level + 1;
  if (n % 10 == 9) return goTo({level + 2, (level + 2) / 10, false, true});
  if (n % 10 == 0) return goTo({PlayerData::kHubLevel, level / 10, true, false});
  return goTo({n, n / 10, false, true});
}

std::string ResultsMenu::formatTime(int64_t timeMs) {
  // minutes and seconds, then the hundredths after a point, each of two digits (hours are
  // dropped): 61,234 ms reads 01:01.23, as the level grid and the HUD write a time
  const int64_t r = (timeMs < 0 ? 0 : timeMs) % 3600000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(r / 60000),
                static_cast<long long>((r % 60000) / 1000), static_cast<long long>((r % 1000) / 10));
  return text;
}

// Slot 0 is the innermost. The radius grows with the square root of the index, from about 40
// pixels at slot 0 to about 244 at slot 99, and in step with the angle, which keeps neighbours
// roughly 27 pixels apart along the whole spiral.
void ResultsMenu::slotPosition(int i, float h, float& x, float& y) {
  const float t = std::sqrt(5.0f * static_cast<float>(i + 1) + 8.735308f) + 1.7568336f;
  const float a = kPi - t;
  const float r = 10.8f * (t - 1.7568336f);
  x = 502.0f + r * std::cos(a);
  y = h / 2.0f + 40.0f + r * std::sin(a);
}

ResultsMenu::ResultsMenu(Vesk::ButtonListener* owner, PlayerData& progress)
    : m_owner(owner), m_progress(progress) {
  // Without a device m_height keeps its initial value, and everything placed from the bottom or
  // the middle follows that.
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  if (device != nullptr) m_height = static_cast<float>(device->getLogicalHeight());
  const float h = m_height;
  m_centreY = h / 2.0f + 35.0f;
  const auto add = [this](Vesk::GameElement* element) { addChild(element); };
  m_captionRibbon = std::make_unique<Vesk::DrawableLabel>(103);
  m_captionRibbon->setPosition2D(755.0f, 202.0f);
  add(m_captionRibbon.get());
  m_caption = std::make_unique<Vesk::TextLabel>(-1, 1, nullptr);
  m_caption->setPosition2D(755.0f, 202.0f);
  m_caption->setRotationZ(35.0f);
  // the caption keeps to its ribbon's face
  m_caption->setTextLayout(Vesk::TextView::kFitShrink, -1, {kCaptionWidth, 80.0f});
  add(m_caption.get());
  for (int i : {0, 2, 1}) {
    m_medals[i] = std::make_unique<Vesk::DrawableLabel>(kMedalDrawables[i]);
    m_medals[i]->setPosition2D(kMedalStart[i][0], kMedalStart[i][1]);
    m_medals[i]->setRotationZ(kMedalRotation[i]);
    // small enough to stand clear of the spiral and the card, each on its own
    m_medals[i]->setScale(kMedalScale);
    add(m_medals[i].get());
  }
  for (int i : {0, 2, 1}) {
    m_medalSparks[i] = std::make_unique<Vesk::DrawableLabel>(-1);
    m_medalSparks[i]->setPosition2D(kSparkPlaces[i][0], kSparkPlaces[i][1]);
    m_medalSparks[i]->setRotationZ(kSparkPlaces[i][2]);
    add(m_medalSparks[i].get());
  }
  m_spiralDisc = std::make_unique<Vesk::TextLabel>(56, 1, nullptr);
  m_spiralDisc->setPosition2D(512.0f, h / 2.0f + 50.0f);
  // The time is the disc's text, and its place depends on the screen: a width of 1280 is a
  // multiple of 320 and takes the first offset, 1024 is not and takes the second, as does a
  // missing device.
  if (device != nullptr && device->getPixelWidth() % 320 == 0) {
    m_spiralDisc->setTextOffset(280.0f, -329.0f);
  } else {
    m_spiralDisc->setTextOffset(270.0f, -379.0f);
  }
  add(m_spiralDisc.get());
  m_centreGlow = std::make_unique<Vesk::DrawableLabel>(-1);
  m_centreGlow->setPosition2D(512.0f, h / 2.0f + 50.0f);
  add(m_centreGlow.get());
  for (int i = 0; i < kSlots; ++i) {
    // the medal slots pop from further out
    const float big = i == 55 || i == 92 ? 3.0f : 2.0f;
    // each Vell a step further on in the swing, the same way whichever results screen of the run it is
    m_spiral[i] = std::make_unique<DrawableVells>(64, big, 0.95f,
                                                  DrawableVells::kPhaseStep * static_cast<float>(i + 1));
    float x = 0.0f;
    float y = 0.0f;
    slotPosition(i, h, x, y);
    m_spiral[i]->setPosition2D(x, y);
    m_spiral[i]->setScale(0.95f);
    add(m_spiral[i].get());
    m_slotShakes[i] = std::make_unique<Vesk::DampedShakeFX>(15, 2000, i + 1);
    m_slotShakes[i]->setDirection(Vesk::DampedShakeFX::kLeft);
  }
  m_centre = std::make_unique<Vesk::DrawableLabel>(67);
  m_centre->setPosition2D(m_centreX, m_centreY);
  add(m_centre.get());
  m_spiral[0]->setLinkedLabel(m_centre.get());
  m_toothIcon = std::make_unique<Vesk::DrawableLabel>(57);
  m_toothIcon->setPosition2D(939.0f, 55.0f);
  add(m_toothIcon.get());
  const std::u32string newBest = MenuSupport::text("STR_NEW_BEST", 1000);
  m_newBest = std::make_unique<BestScore>(81, 1, newBest.c_str());
  m_newBest->setPosition2D(300.0f, 185.0f);
  // at most the stamp's face wide, so that the stamp reads beside the first medal
  m_newBest->setTextLayout(Vesk::TextView::kFitShrink, 60, {kNewBestWidth, 100.0f});
  add(m_newBest.get());

  // The three buttons report straight to the owner, not to this menu. Their places are repeated in
  // registerCursorPoints, which must follow when one is moved.
  m_retry = std::make_unique<Vesk::Button>(owner, 140, 1, nullptr, true);
  m_retry->setPosition2D(130.0f, 130.0f);
  // the left shoulder: the pad's restart in a level
  m_retry->setControllerHint(Vesk::PadButton::kLeftShoulder, 60.0f, 20.0f);
  m_next = std::make_unique<ButtonWithSound>(owner, 141, 1, nullptr, true);
  m_next->setPosition2D(895.0f, h - 108.0f);
  m_next->setSound(ButtonWithSound::kClickSound);
  m_menu = std::make_unique<ButtonWithSound>(owner, 142, 1, nullptr, true);
  m_menu->setSound(ButtonWithSound::kClickSound);
  m_menu->setPosition2D(130.0f, h - 98.0f);
  m_menu->setControllerHint(Vesk::PadButton::kB, 60.0f, 40.0f);
  add(m_retry.get());
  add(m_next.get());
  add(m_menu.get());
  m_toothBanner = std::make_unique<Vesk::DrawableLabel>(-1);
  m_toothBanner->setPosition2D(50.0f, 0.0f);
  add(m_toothBanner.get());

  m_timeShake.setDirection(Vesk::DampedShakeFX::kRight);
  m_centreShake.setDirection(Vesk::DampedShakeFX::kRight);
  for (int i = 0; i < 3; ++i) m_medalShakes[i].setDirection(kMedalShakeDirections[i]);
  for (Vesk::AudioPlayer*& player : m_pickPlayers) player = makePlayer(kPickSound);
  m_countEndPlayer = makePlayer(kCountEndSound);
  for (int i = 0; i < 3; ++i) m_rewardPlayers[i] = makePlayer(kRewardSounds[i]);
}

// The order matters: the music ids are given back first, then setActive(false) releases the sounds
// while their players still exist, and the players are deleted last.
ResultsMenu::~ResultsMenu() {
  if (isLoaded()) release();
  setActive(false);
  // the labels may still wear the menu's effects, which go with the menu
  for (auto& slot : m_spiral) slot->setEffect(nullptr);
  for (auto& medal : m_medals) medal->setEffect(nullptr);
  m_centre->setEffect(nullptr);
  m_spiralDisc->setEffect(nullptr);
  for (Vesk::Button* button : buttons()) button->setEffect(nullptr);
  for (Vesk::AudioPlayer* player : m_pickPlayers) delete player;
  delete m_countEndPlayer;
  for (Vesk::AudioPlayer* player : m_rewardPlayers) delete player;
}

// The clamp keeps lightSlot's index inside the spiral even when the level reports more than 100, a
// case that start only logs.
int ResultsMenu::count() const { return std::clamp(m_progress.levelResults().counter, 0, 100); }

bool ResultsMenu::isBossLevel() const { return m_progress.getCurrentLevelIdx() % 10 == 9; }

bool ResultsMenu::toothEarned() const {
  return (m_progress.levelResults().flags & PlayerData::kToothEarned) != 0;
}

int ResultsMenu::getLitCount() const {
  return static_cast<int>(std::count_if(std::begin(m_spiral), std::end(m_spiral),
                                        [](const auto& slot) { return slot->isLit(); }));
}

// Exact comparison of floats works here because updateMedalFlight and skipCount both set the end
// position from the same table.
bool ResultsMenu::isMedalShown(int index) const {
  return m_medals[index]->isVisible() && m_medals[index]->getY() == kMedalEnd[index][1];
}

const std::u32string* ResultsMenu::getCaption() const { return MenuSupport::shownText(*m_caption); }

const std::u32string* ResultsMenu::getTimeText() const { return MenuSupport::shownText(*m_spiralDisc); }

float ResultsMenu::getCaptionScale() const { return m_caption->getScale().x; }

// An id below zero stands for music that is not loaded; start and manageSpiralEnd test for it
// before playing.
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
    // Setting the id back to -1 keeps a second release from giving the same music back twice, and
    // a later start from playing it.
    for (int32_t* id : {&m_countMusic, &m_toothMusic}) {
      if (*id >= 0) music->releaseMusic(*id);
      *id = -1;
    }
  }
  Menu::release();
}

// Loads or releases the sounds only on a real change, so repeated calls with the same value stay
// balanced. The comparison needs the old state, so it has to come before Menu::setActive.
void ResultsMenu::setActive(bool active) {
  if (active != isActive()) {
    // the sounds are held only while the screen runs
    const auto each = [active](Vesk::AudioPlayer* player) {
      if (player == nullptr) return;
      if (active) {
        player->load();
      } else {
        player->release();
      }
    };
    for (Vesk::AudioPlayer* player : m_pickPlayers) each(player);
    each(m_countEndPlayer);
    for (Vesk::AudioPlayer* player : m_rewardPlayers) each(player);
  }
  Menu::setActive(active);
}

// The tooth's flight leaves the centre at its exit place, so each change of visibility puts it
// back to its resting place.
void ResultsMenu::setVisible(bool visible) {
  Menu::setVisible(visible);
  m_centre->setPosition2D(m_centreX, m_centreY);
}

// Stops first so that a sound still playing begins again from the start.
void ResultsMenu::restart(Vesk::AudioPlayer* player) {
  if (player == nullptr) return;
  player->stop();
  player->start();
}

// Called when the third medal is reached, counted or skipped to; the levels with index 0 to 2
// never ask.
void ResultsMenu::askForRating() {
  if (m_progress.getCurrentLevelIdx() < 3) return;
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance())
    scores->checkWhetherPlayerHasRatedTheGame();
}

// Works out the total of best Vells as it will be after recording: with 240 in all, an old best of
// 30 here and 50 now, it becomes 260, so a picture at 250 opens. Once the result is recorded the
// old best may be gone, and the difference with it.
void ResultsMenu::checkGalleryUnlock(int level) {
  if (level < 0 || level >= PlayerData::kLevelCount) return;
  const auto before = static_cast<int32_t>(m_progress.totalBestVells());
  const int32_t after = before - m_progress.levelProgress(level).m_iBestVells + count();
  if (after <= before) return;
  // Gives the last row whose threshold the total meets, or -1 for none. Comparing two such rows
  // tells whether something opened only as long as the thresholds rise from row to row.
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
  // Remembers whether unlockLevel changed anything, since an unlock without a better result needs
  // its own save below.
  bool opened = false;
  if (m_nextLevel.unlock && m_nextLevel.level < PlayerData::kLevelCount) {
    opened = m_progress.unlockLevel(m_nextLevel.level);
  }
  // recording saves an improvement; the level just opened is kept even without one
  if (!m_progress.recordLevelResult(level) && opened) m_progress.saveProgress();
  Menu::start();

  // From here on, whatever an earlier run of the same menu left behind is put back: texts, sparks,
  // buttons, medals, timers and state.
  m_spiralDisc->setText(U"");
  m_toothBanner->setDrawable(-1);
  for (auto& spark : m_medalSparks) spark->setDrawable(-1);
  for (Vesk::Button* button : buttons()) {
    button->setVisible(false);
    button->setClickable(false);
  }
  m_newBest->setVisible(false);
  m_newBest->setActive(false);
  m_toothIcon->setVisible(false);
  // the medals wait behind the spiral's disc (the first one above the screen)
  for (int i = 0; i < 3; ++i) m_medals[i]->setPosition2D(kMedalStart[i][0], kMedalStart[i][1]);
  m_caption->setText(U"");
  if (Vesk::TextView* view = m_caption->getTextView()) {
    view->setColor(Vesk::ColorRGBA{kGold[0], kGold[1], kGold[2], kGold[3]});
  }
  m_captionRibbon->setVisible(false);
  m_captionPop = false;
  m_centreAngle = 0.0f;
  m_rippleTimer = 0;
  m_shownTime = 0;
  m_shownCount = 0;
  m_state = kStateCount;
  m_phaseStart = MenuSupport::nowMs();
  m_centreGlow->setDrawable(-1);
  m_centre->setRotationZ(0.0f);
  if (isBossLevel()) {
    // no spiral: the tooth at twice the size, and the time
    for (auto& medal : m_medals) medal->stop();
    for (auto& slot : m_spiral) slot->stop();
    m_centreScale = 2.0f;
    if (Vesk::GameElement* disc = m_spiralDisc->getDrawable()) disc->stop();
    // With the shown count already full, manageSpiralEnd passes both of its tests at once: it
    // brings out the tooth and goes straight to counting the time.
    m_shownCount = count();
    m_state = kStateTime;
    manageSpiralEnd();
  } else {
    m_centreScale = 1.0f;
    for (int i = 0; i < kSlots; ++i) {
      m_spiral[i]->setDrawable(unlitDrawable(i));
      m_spiral[i]->setLit(false);
    }
    m_centre->setDrawable(67);
    m_centre->setScale(1.0f);
  }
  // updateToothFlight shrinks the centre from this same m_centreScale, so a boss's tooth starts
  // its flight at double size without a jump.
  m_centre->setScale(m_centreScale);
  for (int i = 0; i < 3; ++i) buttons()[i]->setEffect(&m_buttonLamps[i]);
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
  // The cursor stays off until showButtons, as the buttons cannot be clicked before then.
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) cursor->setActive(false);
}

void ResultsMenu::stop() {
  Menu::stop();
  // The flight hides the centre when it ends; this shows it again for the next start.
  if (toothEarned()) m_centre->setVisible(true);
}

// Takes the how-manieth Vell, from 1 to kSlots: 1 is the outermost slot and kSlots the innermost.
// Zero would index one past the end of the spiral.
void ResultsMenu::lightSlot(int n) {
  DrawableVells& slot = *m_spiral[kSlots - n];
  slot.setDrawable(litDrawable(kSlots - n));
  slot.setLit(true);
  slot.start();
}

void ResultsMenu::setCaption(const char* key) {
  const std::u32string text = MenuSupport::text(key, 100);
  m_caption->setText(text.c_str());
}

void ResultsMenu::showSpark(int medal) {
  m_medalSparks[medal]->setDrawable(kSparkDrawable);
  m_medalSparks[medal]->start();
}

// Lights one Vell per call. At a medal's count it hands over to updateMedalFlight, which returns
// to this state when the medal has landed, so the count stands still during the flight.
void ResultsMenu::countNextVell() {
  if (m_state != kStateCount) return;
  // Reached when nothing was collected, or when the count ended exactly on a medal: with 8 Vells
  // the 8th starts the flight, and the call after the landing finishes the count here.
  if (m_shownCount >= kSlots || m_shownCount >= count()) {
    manageSpiralEnd();
    return;
  }
  const int n = ++m_shownCount;
  lightSlot(n);
  m_spiral[kSlots - n]->flash();
  // the pick sound rises with the count, the players in turn
  if (Vesk::AudioPlayer* player = m_pickPlayers[n % kPickPlayers]) {
    player->stop();
    // From 0.81 for the first Vell to 1.8 for the hundredth.
    player->setPitch(0.8f + 0.01f * static_cast<float>(n));
    player->start();
  }
  if (n == kMedalAt[0]) {
    showSpark(0);
    restart(m_rewardPlayers[0]);
  } else if (n == kMedalAt[1]) {
    showSpark(1);
    restart(m_rewardPlayers[1]);
  } else if (n == kMedalAt[2]) {
    // No reward sound here: manageSpiralEnd starts the tooth's at a full hundred.
    showSpark(2);
    askForRating();
  }
  if (n == kMedalAt[0] || n == kMedalAt[1] || n == kMedalAt[2]) {
    m_phaseStart = MenuSupport::nowMs();
    m_state = kStateMedal;
  } else {
    manageSpiralEnd();
  }
}

void ResultsMenu::updateMedalFlight() {
  if (m_state != kStateMedal) return;
  // The count is paused, so it still stands at the threshold that began the flight and tells which
  // medal is flying.
  const int index = medalsFor(m_shownCount) - 1;
  if (index < 0) {
    m_state = kStateCount;
    return;
  }
  const int64_t elapsed = MenuSupport::nowMs() - m_phaseStart;
  // Straight line by elapsed time: after 125 of the 250 ms the first medal is halfway from y -500
  // to 162, at -169.
  const float f = std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(kMedalFlightMs));
  m_medals[index]->setPosition2D(kMedalStart[index][0] + f * (kMedalEnd[index][0] - kMedalStart[index][0]),
                                 kMedalStart[index][1] + f * (kMedalEnd[index][1] - kMedalStart[index][1]));
  if (elapsed <= kMedalFlightMs - 1) return;
  // Set from the table once more, since the sum above may round and isMedalShown asks for the
  // exact value.
  m_medals[index]->setPosition2D(kMedalEnd[index][0], kMedalEnd[index][1]);
  setCaption(kMedalCaptions[index]);
  m_state = kStateCount;
  m_phaseStart = MenuSupport::nowMs();
  m_medals[index]->setEffect(&m_medalShakes[index]);
  m_captionPop = true;
  m_captionPopTime = 0;
}

// Runs by its own flag and not by m_state, so the caption finishes its pop while the count goes on
// or after it was skipped. The caption shrinks from 2.15 to 1.15 as its ribbon grows from almost
// nothing to full size.
void ResultsMenu::updateCaptionPop(int64_t stepMs) {
  if (!m_captionPop) return;
  m_captionRibbon->setVisible(true);
  m_captionPopTime += stepMs;
  const auto t = static_cast<float>(m_captionPopTime);
  const auto end = static_cast<float>(kCaptionPopMs);
  m_caption->setScale(Vesk::interpolateClamped(2.15f, 1.15f, 0.0f, end, t));
  m_caption->setAlpha(Vesk::interpolateClamped(0.0f, 1.0f, 0.0f, end, t));
  m_captionRibbon->setScale(Vesk::interpolateClamped(0.01f, 1.0f, 0.0f, end, t));
  m_captionRibbon->setAlpha(Vesk::interpolateClamped(0.0f, 1.0f, 0.0f, end, t));
  if (m_captionPopTime >= kCaptionPopMs + 1) m_captionPop = false;
}

// Called after each Vell that wins no medal, at the end of the count, and by a skip or a boss
// level's start. The first part brings out the tooth; the second runs only when all Vells are
// shown and picks the next state.
void ResultsMenu::manageSpiralEnd() {
  const bool tooth = count() == 100 || isBossLevel();
  // With 100 Vells this already holds at 99, so the centre turns into the tooth one Vell before
  // the count is full.
  if (tooth && m_shownCount >= count() - 1) {
    m_centreGlow->setDrawable(256);
    m_centreGlow->start();
    m_centre->setDrawable(261);
    m_centre->start();
    m_centre->setEffect(&m_centreLamp);
    m_toothBanner->setDrawable(265);
    m_toothBanner->start();
    restart(m_rewardPlayers[2]);
    if (MusicMgr* music = MusicMgr::getSingleton(); music != nullptr && m_toothMusic >= 0) {
      music->startMusic(m_toothMusic, 100);
    }
  }
  if (m_shownCount != count()) return;
  Platform::logLine("GAME", "the results counted %d Vells", m_shownCount);
  // Zeroed for updateRipple, which counts its pulses in the same field.
  m_shownCount = 0;
  if (tooth) {
    m_state = kStateTime;
    m_toothIcon->setVisible(true);
    m_toothIcon->start();
    return;
  }
  restart(m_countEndPlayer);
  if ((m_progress.levelResults().flags & PlayerData::kNewRecord) != 0) {
    startStamp();
  } else {
    m_state = kStateButtons;
  }
}

void ResultsMenu::startStamp() {
  m_newBest->start();
  m_state = kStateNewBest;
}

// Only the tooth's path through manageSpiralEnd comes here. The last step is cut to the real level
// time, so the text ends on the exact value and never beyond it.
void ResultsMenu::updateTimeCount() {
  if (m_state != kStateTime) return;
  m_shownTime += kTimeStepMs;
  if (m_shownTime >= m_progress.levelResults().levelTimeMs) {
    m_shownTime = m_progress.levelResults().levelTimeMs;
    if ((m_progress.levelResults().flags & PlayerData::kNewRecord) != 0) {
      startStamp();
    } else {
      m_state = kStateButtons;
    }
  }
  const std::u32string text = MenuSupport::widen(formatTime(m_shownTime)).substr(0, 14);
  m_spiralDisc->setText(text.c_str());
}

void ResultsMenu::updateNewBest() {
  // start leaves the stamp inactive and startStamp starts it, so finding it inactive in this state
  // means that the stamping is over.
  if (m_state != kStateNewBest || m_newBest->isActive()) return;
  // stamped: the spiral shakes, and a tooth just earned flies off
  m_state = toothEarned() ? kStateToothFlight : kStateButtons;
  m_spiralDisc->setEffect(&m_timeShake);
  m_centre->setEffect(&m_centreShake);
  for (int i = 0; i < kSlots; ++i) m_spiral[i]->setEffect(m_slotShakes[i].get());
}

void ResultsMenu::updateToothFlight() {
  if (m_state != kStateToothFlight) return;
  const int64_t now = MenuSupport::nowMs();
  // While the spiral still shakes the start keeps moving to now, so the flight's 1500 ms begin
  // only when the shake has ended.
  if (!m_timeShake.isFinished()) m_flightStart = now;
  const int64_t e = now - m_flightStart;
  if (e < kToothFlightMs + 1) {
    const auto t = static_cast<float>(e);
    const auto end = static_cast<float>(kToothFlightMs);
    const float x = Vesk::interpolateClamped(m_centreX, m_centreExitX, 0.0f, end, t);
    const float scale = Vesk::interpolateClamped(m_centreScale, 0.2f, 0.0f, end, t);
    // Height and angle build on the values of the call before, while x and scale follow the
    // elapsed time, so the path also depends on how often this is called.
    const float y = m_centre->getY() + 10.0f * std::cos(2.0f * kPi * t / 1000.0f - 10.0f);
    m_centreAngle += 20.0f;
    m_centre->setPosition2D(x, y);
    m_centre->setRotationZ(m_centreAngle);
    m_centre->setScale(scale);
    return;
  }
  m_centre->setScale(1.0f);
  m_centre->setRotationZ(0.0f);
  m_centreY = m_height / 2.0f + 50.0f;
  m_centre->setPosition2D(m_centreExitX, m_centreY);
  m_centre->setVisible(false);
  m_state = kStateButtons;
}

void ResultsMenu::checkSkip() {
  if (m_state != kStateCount && m_state != kStateMedal && m_state != kStateTime) return;
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  // the press that answers a box over the results skips nothing
  if (input == nullptr || input->isModalAlertShowing()) return;
  // Only a new touch counts; a finger held down since before the results does not skip them.
  const bool touched = input->isTouching() && input->wasNotTouching();
  const bool padA = input->isGamePadButtonReleased(0, Vesk::PadButton::kA);
  if (touched || padA) skipCount();
}

// Whatever was running, manageSpiralEnd then chooses the state that follows a full count, so a
// medal in flight is not moved again after being placed here.
void ResultsMenu::skipCount() {
  // what the full count shows, without its pops, sounds or shakes
  for (int n = m_shownCount + 1; n <= count(); ++n) lightSlot(n);
  m_shownCount = count();
  const int medals = medalsFor(count());
  for (int i = 0; i < medals; ++i) {
    m_medals[i]->setPosition2D(kMedalEnd[i][0], kMedalEnd[i][1]);
    showSpark(i);
    m_captionRibbon->setVisible(true);
  }
  if (medals > 0) setCaption(kMedalCaptions[medals - 1]);
  if (medals == 3) askForRating();
  manageSpiralEnd();
  // When the skip led to the time count, the full time is set at once, and the call below cuts it
  // to the level time, writes it and moves on. In other states that call returns without effect.
  m_shownTime = m_progress.levelResults().levelTimeMs;
  updateTimeCount();
}

// Repeated on each call while the buttons state lasts, so a button hidden from outside comes back
// on the next one.
void ResultsMenu::showButtons() {
  if (m_state != kStateButtons) return;
  for (Vesk::Button* button : buttons()) {
    button->setVisible(true);
    button->setClickable(true);
  }
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) cursor->setActive(true);
}

void ResultsMenu::updateRipple(int64_t stepMs) {
  if (m_state != kStateButtons) return;
  // Waits until more than five seconds have added up, then sends a pulse along the spiral in the
  // order of the count.
  if (m_rippleTimer <= kRippleMs) {
    m_rippleTimer += stepMs;
    return;
  }
  m_shownCount = std::min(m_shownCount + 1, kSlots);
  m_spiral[kSlots - m_shownCount]->startPulse();
  if (m_shownCount < count()) {
    // the lit Vells follow each other closer the more there are
    m_rippleTimer -= static_cast<int64_t>(7.5 * static_cast<double>(100 / count()));
  } else {
    m_rippleTimer = 0;
    m_shownCount = 0;
  }
}

// Retry and menu light up together once three seconds have passed, and next follows 2.5 seconds
// after them. A button that still wears an effect is left alone until it has none.
void ResultsMenu::updateLamps() {
  const int64_t now = MenuSupport::nowMs();
  if (now > m_lastLampTime + 3000 && m_retry->getEffect() == nullptr) {
    m_lastLampTime = now;
    m_retry->setEffect(&m_buttonLamps[0]);
    m_menu->setEffect(&m_buttonLamps[2]);
  }
  if (now > m_lastLampTime + 2500 && m_next->getEffect() == nullptr) m_next->setEffect(&m_buttonLamps[1]);
}

// Column 0 holds retry above menu, and column 1 holds next in the lower row, where the cursor
// begins.
void ResultsMenu::registerCursorPoints() {
  Vesk::Cursor* cursor = Vesk::Cursor::getRegistered();
  if (cursor == nullptr) return;
  const float margin = MenuSupport::cursorShift();
  cursor->setMode(0);
  cursor->setGridPoint(0, 0, 130.0f + margin, 130.0f);
  cursor->setGridPoint(0, 1, 130.0f + margin, m_height - 98.0f);
  cursor->setGridPoint(1, 1, 895.0f + margin, m_height - 108.0f);
  cursor->setCell(1, 1);
}

// Skipping comes first so that the steps after it already see the new state. Counting runs before
// the medal's flight, which therefore begins in the same call as the Vell that won it, and
// showButtons follows the steps that can end in its state.
int32_t ResultsMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  Menu::execute(stepMs);
  checkSkip();
  updateTimeCount();
  countNextVell();
  updateNewBest();
  updateToothFlight();
  updateMedalFlight();
  updateCaptionPop(stepMs);
  showButtons();
  updateRipple(stepMs);
  updateLamps();
  return -1;
}

void ResultsMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isActive()) return;
  Menu::paint(graphic);
}
