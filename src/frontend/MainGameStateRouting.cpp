// MainGameState: what the front end's buttons do: worlds and their content packs,
// the results screen's buttons.
#include <cstdio>

#include "framework/Assert.h"
#include "framework/files/FileMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/TextMgr.h"
#include "frontend/MainGameState.h"
#include "frontend/WebAddress.h"
#include "platform/Log.h"
#include "services/ContentPacks.h"
#include "services/PlayerData.h"

namespace {
constexpr const char* kWorld6Pack = "200.0.6a/dlc_w6.zip";
constexpr const char* kWorld6Complement = "200.0.6b/dlc_w6_complement.zip";
constexpr const char* kWorld7Pack = "200.0.7a/dlc_w7.zip";
constexpr const char* kWorld7Complement = "200.0.7b/dlc_w7_complement.zip";
}  // namespace

bool MainGameState::unpackContentPack(const std::string& name) {
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  if (!files->exists(name)) return false;
  if (hasOkMarker(name) && !files->isContentPackOutdated(name)) return false;
  files->unzipAsynchronously(name, "");
  return true;
}

MainGameState::WorldOpening MainGameState::openWorld(int world, std::string& pack) {
  PlayerData::currentWorld = world;
  if (hasOkMarker(kWorld6Pack) || hasOkMarker(kWorld6Complement)) m_worldPending[0] = false;
  if (hasOkMarker(kWorld7Pack) || hasOkMarker(kWorld7Complement)) m_worldPending[1] = false;
  if (pack.empty()) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  // either pack of world 6 or 7 opens it, whichever name the button kept from an earlier press
  const bool worldSixInstalled = hasOkMarker(kWorld6Pack) || hasOkMarker(kWorld6Complement);
  const bool worldSevenInstalled = hasOkMarker(kWorld7Pack) || hasOkMarker(kWorld7Complement);
  if ((world == 5 && worldSixInstalled) || (world == 6 && worldSevenInstalled)) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  if (world == 5) {
    if (m_worldPending[1] || hasOkMarker(kWorld7Pack)) {
      pack = kWorld6Complement;
    } else {
      pack = kWorld6Pack;
      m_worldPending[0] = true;
    }
  } else if (world == 6) {
    if (m_worldPending[0] || hasOkMarker(kWorld6Pack)) {
      pack = kWorld7Complement;
    } else {
      pack = kWorld7Pack;
      m_worldPending[1] = true;
    }
  }
  if (hasOkMarker(pack)) {
    selectWorldMusic(world);
    return WorldOpening::Levels;
  }
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  VESK_ASSERT_TEXT(files != nullptr, "singleton");
  const int completion = files->getDownLoadCompletion(pack);
  std::printf("Completion is %d\n", completion);
  std::fflush(stdout);
  if (completion == -1) files->downloadFileAsynchronously(pack);
  return WorldOpening::Downloading;
}

void MainGameState::onResultsRetry() {
  PlayerData::s_iNextLevelIdx = PlayerData::s_iCurrentLevelIdx;
  m_loadingScreen.start();
}

void MainGameState::onResultsNext() {
  const int level = PlayerData::s_iCurrentLevelIdx;
  if (!PlayerData::isLevelIndex(level) || level == PlayerData::kHubLevel || level % 10 == 9) {
    // after a world's boss level (or the hub) the way goes on from the menus
    PlayerData::s_iNextLevelIdx = PlayerData::kHubLevel;
    m_returnToMenus = true;
  } else {
    PlayerData::s_iNextLevelIdx = level + 1;
  }
  m_loadingScreen.start();
}

bool MainGameState::openTextAddress(const char* key, const char* prefix) {
  Vesk::TextMgr* texts = Vesk::TextMgr::getInstance();
  if (texts == nullptr) return false;
  char32_t buffer[200] = {};
  texts->getTextInto(key, buffer, 200);
  std::string address = prefix;
  for (const char32_t* c = buffer; *c != 0; ++c) {
    // an address is ASCII; anything else is refused below
    address.push_back(*c < 0x80 ? static_cast<char>(*c) : ' ');
  }
  if (!isAllowedWebAddress(address, s_allowedWebHosts)) {
    Platform::logLine("GAME", "the address of %s is not an https address of an allowed host: not opened",
                      key);
    return false;
  }
  Vesk::BrowserMgr* browser = Vesk::BrowserMgr::getInstance();
  if (browser == nullptr) return false;
  browser->openURL(address.c_str());
  return true;
}

bool MainGameState::openPrivacyPage() { return openTextAddress("STR_PRIVACY_POLICY_URL", ""); }

bool MainGameState::openGiftPage() { return openTextAddress("STR_GIFT_URL", ""); }

bool MainGameState::openMoreGamesPage() { return openTextAddress("STR_MORE_GAMES_URL", "https://"); }
