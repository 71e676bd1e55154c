/*
 * Keeps the unlocked achievements, one bit each in a mask, and the rating countdown in a single
 * versioned record of the documents folder, and passes unlocks and scores on to Game Center when
 * the player is signed in. The base manager owns the record and the table of achievements and
 * boards; the derived one adds the sign-in, the banners, the score page and the rating prompt.
 * start() loads the record, so it comes before any use of the mask or counter. Signed out, both
 * show methods fall back to a banner.
 */
#include "services/ScoreManager.h"

#include <optional>
#include <string>
#include <utility>

#include "framework/Assert.h"
#include "framework/app/AlertBox.h"
#include "framework/files/persistence/ByteHelpers.h"
#include "framework/files/persistence/PersistentMgr.h"
#include "framework/input/InputMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/text/TextUtils.h"
#include "platform/Log.h"
#include "services/Achievement.h"
#include "services/AchievementPopupMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScorePages.h"
#include "services/UnreadableRecords.h"

namespace Vesk {

// The manager built last is the one the static lookups find.
ScoreManager::ScoreManager() { s_instance = this; }

ScoreManager::~ScoreManager() {
  // A manager that a newer one has replaced must not clear the newer one's registration when it
  // goes.
  if (s_instance == this) s_instance = nullptr;
}

ScoreManager* ScoreManager::getSingleton() {
  VESK_ASSERT_TEXT(s_instance, "singleton");
  return s_instance;
}

void ScoreManager::setTable(std::unique_ptr<GameAchievementsAndLeaderboards> table) {
  m_table = std::move(table);
}

// True only when a whole record of the current version was read. Otherwise the defaults are set
// and written at once, so memory and file agree when that save succeeds.
bool ScoreManager::loadAchievements() {
  bool loaded = false;
  if (PersistentMgr* files = PersistentMgr::getSingleton()) {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    const Platform::DataError error =
        files->loadFile(kFileName, &bytes, &size, kFileSize, PersistentMgr::kDocumentsFolder);
    if (!error && bytes != nullptr && size >= kFileSize) {
      // The helpers move pos on as they read, so the order is the format: version at byte 0, mask
      // at 2, counter at 6. saveAchievements must write the same order.
      int32_t pos = 0;
      if (readUInt16LE(bytes, &pos) == kFileVersion) {
        m_iUnlockedMask = readInt32LE(bytes, &pos);
        m_iRatingCounter = readInt32LE(bytes, &pos);
        loaded = true;
      }
    } else if (error && !error.isMissing()) {
      Platform::logLine("SCORES", "cannot read %s: %s", kFileName, error.message().c_str());
    }
    PersistentMgr::freeData(bytes);
    // A record that is there but unreadable (a flipped version bit, cut short) may hold every
    // unlocked achievement: it goes aside before the defaults are written over it.
    // (an empty file holds nothing to keep)
    const bool present = error ? !error.isMissing() : size > 0;
    // Set before the defaults are saved below, because saveAchievements reads it to decide whether
    // the old file goes aside first. A missing file gives false, a file of another version true.
    m_isUnreadableFileUnkept = !loaded && present;
  }
  if (!loaded) {
    m_iUnlockedMask = 0;
    m_iRatingCounter = kDefaultRatingCounter;
    saveAchievements();
  }
  return loaded;
}

bool ScoreManager::saveAchievements() {
  PersistentMgr* files = PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  if (m_isUnreadableFileUnkept) {
    // what cannot be kept is not saved over: the file stays as it is (the keep's log line says
    // why) and the next save tries the keep again
    if (!UnreadableRecords::keepDocument("SCORES", kFileName)) return false;
    // Cleared as soon as the keep succeeds, so a write that fails below does not set the same
    // record aside twice.
    m_isUnreadableFileUnkept = false;
  }
  uint8_t record[kFileSize];
  int32_t pos = 0;
  writeUInt16LE(record, &pos, kFileVersion);
  writeInt32LE(record, &pos, m_iUnlockedMask);
  writeInt32LE(record, &pos, m_iRatingCounter);
  // the persistent manager logs its own failure and keeps the previous file
  return files->saveFile(kFileName, record, kFileSize, PersistentMgr::kDocumentsFolder, true);
}

// The listener hears of an achievement once, when its bit is first set. The save runs even for a
// bit already set, which gives an earlier failed write another try.
void ScoreManager::unlockAchievement(Achievement* achievement) {
  if (achievement == nullptr) return;
  const auto bit = static_cast<int32_t>(achievement->maskBit());
  // Compared with 0 rather than tested as positive: in a signed mask the top bit gives a negative
  // value.
  if ((m_iUnlockedMask & bit) == 0) {
    Platform::logLine("SCORES", "ACHIEVEMENT %s UNLOCKED !!!!!!!", achievement->getTextKey().c_str());
    m_iUnlockedMask |= bit;
    if (m_listener != nullptr) m_listener->onAchievementUnlocked(achievement);
  }
  Platform::logLine("SCORES", "Achievements status : %x", static_cast<unsigned>(m_iUnlockedMask));
  saveAchievements();
}

void ScoreManager::addToAchievement(int32_t index, int32_t amount) {
  if (m_table == nullptr) return;
  if (Achievement* achievement = m_table->getAchievement(index)) achievement->add(amount);
}

void ScoreManager::notifyAchievements(int32_t event) {
  if (m_table == nullptr) return;
  for (int32_t i = 0; i < m_table->getAchievementCount(); ++i) {
    if (Achievement* achievement = m_table->getAchievement(i)) achievement->notify(event);
  }
}

void ScoreManager::checkAllAchievements(const PlayerData& progress) {
  if (m_table == nullptr) return;
  for (int32_t i = 0; i < m_table->getAchievementCount(); ++i) {
    if (Achievement* achievement = m_table->getAchievement(i)) achievement->checkAndUnlock(progress);
  }
}

// Clears the mask and restarts the countdown together, as they share one record. Whether the
// rating prompt was already shown by this manager is not reset.
void ScoreManager::resetAchievements() {
  m_iUnlockedMask = 0;
  m_iRatingCounter = kDefaultRatingCounter;
  saveAchievements();
}

// Each call takes one off the counter and saves it; the call that finds it at 0 asks. From 2, two
// calls store 1 and 0 and the third prompts. Counters of 100 and up are left alone.
void ScoreManager::checkWhetherPlayerHasRatedTheGame() {
  Platform::logLine("SCORES", "checkWhetherPlayerHasRatedTheGame : counter=%d", m_iRatingCounter);
  if (m_iRatingCounter >= 100) return;
  if (m_iRatingCounter > 0) {
    --m_iRatingCounter;
    saveAchievements();
    return;
  }
  if (m_ratingAsked) return;
  // One prompt per manager, however often this is called. The stored counter stays 0 until an
  // answer changes it, so an unanswered prompt comes back with the next manager that loads it.
  m_ratingAsked = true;
  promptForRating();
}

}  // namespace Vesk

IOSScoreManager::IOSScoreManager(std::string playerName) : m_playerName(std::move(playerName)) {}

IOSScoreManager::~IOSScoreManager() = default;

// Runs once; later calls return at once. The record is loaded with or without Game Center, and
// m_gameCenter is created only when it is available, so the other methods check isAuthenticated
// before using it.
void IOSScoreManager::start() {
  if (m_started) return;
  m_started = true;
  if (GameCenterManager::isGameCenterAvailable()) {
    m_gameCenter = std::make_unique<GameCenterManager>(m_playerName);
    m_gameCenter->authenticateLocalUser();
  }
  loadAchievements();
}

void IOSScoreManager::unlockAchievement(Vesk::Achievement* achievement) {
  // The local unlock comes first and does not depend on the sign-in. An unlock repeated while
  // signed in is submitted again at 100 percent.
  ScoreManager::unlockAchievement(achievement);
  if (achievement != nullptr && isAuthenticated())
    m_gameCenter->submitAchievement(achievement->getGameCenterId(), 100.0);
}

bool IOSScoreManager::reportScore(int32_t value, int32_t board) {
  // A value of 0 counts as no score. PlayerData sends hundredths of a second with the world as
  // board: 83456 ms on level 29 arrives as 8345 for board 2.
  if (value == 0 || !isAuthenticated()) return false;
  const Vesk::Leaderboard* leaderboard = getTable() != nullptr ? getTable()->getLeaderboard(board) : nullptr;
  if (leaderboard == nullptr) {
    Platform::logLine("SCORES", "WARNING: No leaderboard declared for index : %d", board);
    return false;
  }
  return m_gameCenter->reportScore(value, leaderboard->m_sGameCenterId);
}

namespace {

// Without a text manager the key itself is shown.
std::string localText(const char* key) {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  return texts != nullptr ? Vesk::encodeUtf8(texts->getText(key).c_str()) : std::string(key);
}

void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

void IOSScoreManager::showBanner(const std::string& text) {
  Platform::logLine("SCORES", "%s", text.c_str());
  if (AchievementPopupMgr* banners = AchievementPopupMgr::getSingleton()) {
    banners->showNotice(text.c_str());
    // held until the banner has gone (isOverlayShown): only a notice that shows may hold the buttons
    m_noticeShown = true;
    if (Vesk::InputMgr* input = Vesk::InputMgr::findSingleton()) {
      input->getHold().holdWhile(GameCenterManager::kSignInNoticeHold, [] {
        // Looks the manager up on each check instead of capturing this, so the hold ends if the
        // manager goes first.
        const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
        return scores != nullptr && scores->isOverlayShown();
      });
    }
  }
}

// Null table entries count in neither number, and without a table the banner reads 0 of 0.
void IOSScoreManager::showLocalAchievements() {
  int total = 0;
  int unlocked = 0;
  const Vesk::GameAchievementsAndLeaderboards* table = getTable();
  for (int32_t i = 0; table != nullptr && i < table->getAchievementCount(); ++i) {
    const Vesk::Achievement* achievement = table->getAchievement(i);
    if (achievement == nullptr) continue;
    ++total;
    if ((getUnlockedMask() & static_cast<int32_t>(achievement->maskBit())) != 0) ++unlocked;
  }
  std::string text = localText(kLocalAchievementsKey);
  replaceFirst(text, "%1", std::to_string(unlocked));
  replaceFirst(text, "%2", std::to_string(total));
  showBanner(text);
}

// Asking also updates the state: once the queue is seen empty the answer stays false until the
// next showBanner, even if other banners follow.
bool IOSScoreManager::isOverlayShown() const {
  if (!m_noticeShown) return false;
  const AchievementPopupMgr* banners = AchievementPopupMgr::getSingleton();
  // the notice's banner is gone once the queue it joined has emptied
  m_noticeShown = banners != nullptr && !banners->getPopups().empty();
  return m_noticeShown;
}

void IOSScoreManager::showLeaderboards(int board) {
  if (!isAuthenticated()) {
    showBanner(localText(kLocalScoresKey));
    return;
  }
  const Vesk::Leaderboard* leaderboard = getTable() != nullptr ? getTable()->getLeaderboard(board) : nullptr;
  if (leaderboard == nullptr) {
    Platform::logLine("SCORES", "WARNING: No leaderboard declared for index : %d", board);
    return;
  }
  // the stand-in keeps one best a board, the signed-in player's: the page has that row or none,
  // never anybody else's
  Vesk::LeaderboardPage page;
  page.board = board;
  page.category = leaderboard->m_sGameCenterId;
  const std::optional<int64_t> best = m_gameCenter->bestScore(leaderboard->m_sGameCenterId);
  if (best) {
    page.rows.push_back({m_gameCenter->getPlayerName(), *best, true});
    Platform::logLine("SCORES", "leaderboard %s of %s: %lld", leaderboard->m_sGameCenterId.c_str(),
                      m_gameCenter->getPlayerName().c_str(), static_cast<long long>(*best));
  } else {
    Platform::logLine("SCORES", "leaderboard %s of %s: no score yet", leaderboard->m_sGameCenterId.c_str(),
                      m_gameCenter->getPlayerName().c_str());
  }
  // The page is shown even without a row, when the player has no score on the board yet.
  if (Vesk::ScorePages* pages = getPages()) pages->showLeaderboard(page);
}

// Signed in, this only logs each achievement's percentage; signed out, it shows the local count in
// a banner.
void IOSScoreManager::showAchievements() {
  if (!isAuthenticated()) {
    showLocalAchievements();
    return;
  }
  if (getTable() == nullptr) return;
  for (int32_t i = 0; i < getTable()->getAchievementCount(); ++i) {
    const Vesk::Achievement* achievement = getTable()->getAchievement(i);
    if (achievement == nullptr) continue;
    Platform::logLine("SCORES", "achievement %s: %g%%", achievement->getGameCenterId().c_str(),
                      m_gameCenter->achievementPercent(achievement->getGameCenterId()));
  }
}

void IOSScoreManager::promptForRating() {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  const auto text = [texts](const char* key) {
    return texts != nullptr ? Vesk::encodeUtf8(texts->getText(key).c_str()) : std::string(key);
  };
  // The button order fixes the numbers answerRatingPrompt receives: 0 for yes, 1 for no.
  Vesk::AlertBox::present(
      {text("STR_RATE_TITLE"), text("STR_PLEASE_RATE"), {text("STR_YES"), text("STR_NO")}, [](int button) {
         // the manager that asked may have gone while the prompt waited
         if (auto* scores = dynamic_cast<IOSScoreManager*>(Vesk::ScoreManager::getInstance()))
           scores->answerRatingPrompt(button);
       }});
}

// Yes stores the rated counter before the browser opens; no restarts the countdown. Any other
// value leaves the counter as it was.
void IOSScoreManager::answerRatingPrompt(int button) {
  if (button == 0) {
    setRatingCounter(kRatedCounter);
    saveAchievements();
    Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
    Vesk::BrowserMgr* browser = Vesk::BrowserMgr::getInstance();
    if (texts != nullptr && browser != nullptr)
      browser->openURL(Vesk::encodeUtf8(texts->getText("STR_RATE_APPLICATION_URL").c_str()).c_str());
  } else if (button == 1) {
    setRatingCounter(kDefaultRatingCounter);
    saveAchievements();
  }
}
