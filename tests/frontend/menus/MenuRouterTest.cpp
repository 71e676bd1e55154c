// The menus driven through the menu router, without the engine: which button shows
// which view with which slide, the world buttons and their content packs, the choice
// files, the options' reset, the credits, the gallery and the volumes; the shipped
// packs and a world pack's download; and the play screens' buttons (results, tooth,
// levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/app/AlertBox.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/input/IPInputMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/host/EngineHost.h"
#include "frontend/menus/AchievementsMenu.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/ButtonSlider.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/CreditsMenu.h"
#include "frontend/menus/GalleryMenu.h"
#include "frontend/menus/GetToothMenu.h"
#include "frontend/menus/HeroesSelectionMenu.h"
#include "frontend/menus/LeaderboardsMenu.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/ManyWorldsMenu.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneWorldButton.h"
#include "frontend/menus/OptionsMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/menus/ScoreFeed.h"
#include "frontend/menus/SlotSelectionMenu.h"
#include "frontend/states/MainGameState.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HubGame.h"
#include "frontend/support/PackSettings.h"
#include "frontend/support/PlayFixtures.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/input/Gamepads.h"
#include "platform/input/KeyboardPad.h"
#include "platform/net/Sha256.h"
#include "platform/system/Paths.h"
#include "services/AchievementPopupMgr.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "services/SlotRecord.h"
#include "support/LogCapture.h"
#include "support/ProgressEdits.h"
#include "support/RecordingGraphic.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

using TestSupport::TestClock;

/// The services a main game state needs, a user folder of its own, and frames of 16 ms.
class MenuRouterTest : public ::testing::Test,
                       protected TestSupport::GameServices,
                       protected TestSupport::StateParts {
 protected:
  MenuRouterTest() : GameServices(&TestClock::read) { TestClock::nowUs = 1000000; }
  ~MenuRouterTest() override { state.reset(); }

  /// The state with its menus in menu mode (no engine).
  void makeMenus(PlayOptions options = {}) {
    state = std::make_unique<MainGameState>(std::move(options));
    state->setEngineEnabled(false);
    menus().createMenus();
    menus().setMenuMode(false);
  }
  /// Frames until the menu transition has come to rest (at most 2 s).
  void settle() {
    for (int i = 0; i < 125 && menus().getViewMgr()->isInTransition(); ++i) frame();
  }
  /// The key typed on the keyboard: down for a frame, then up for one.
  void typeKey(const char* name) {
    const int32_t code = Platform::KeyboardPad::keyCodeOf(name);
    for (const bool down : {true, false}) {
      pads.injectKey(code, down);
      input.update(16);
      frame();
    }
  }

  TestSupport::UserFolder user;
};

TEST_F(MenuRouterTest, buttonsChangeViewsWithTheirSlideDirections) {
  makeMenus();
  MenuRouter& s = menus();
  ASSERT_EQ(s.getViewMgr()->getView(), s.getMainMenu()) << "the main menu is the first view";
  // a walk through the menus: each release (through the button's own listener) slides to its view
  struct Step {
    const char* name;
    std::function<Vesk::Button*()> button;
    std::function<Vesk::GameElement*()> view;
    int32_t direction;
  };
  const Step steps[] = {
      {"main: options", [&] { return s.getMainMenu()->getOptionsButton(); },
       [&] { return s.getOptionsMenu(); }, 2},
      {"options: credits", [&] { return s.getOptionsMenu()->getCreditsButton(); },
       [&] { return s.getCreditsMenu(); }, 2},
      {"credits: back", [&] { return s.getCreditsMenu()->getBackButton(); },
       [&] { return s.getOptionsMenu(); }, 1},
      {"options: slots", [&] { return s.getOptionsMenu()->getSlotSelectionButton(); },
       [&] { return s.getSlotSelectionMenu(); }, 2},
      {"slots: back", [&] { return s.getSlotSelectionMenu()->getBackButton(); },
       [&] { return s.getOptionsMenu(); }, 1},
      {"options: back", [&] { return s.getOptionsMenu()->getBackButton(); }, [&] { return s.getMainMenu(); },
       1},
      {"main: gallery", [&] { return s.getMainMenu()->getGalleryButton(); },
       [&] { return s.getGalleryMenu(); }, 1},
      {"gallery: back", [&] { return s.getGalleryMenu()->getBackButton(); }, [&] { return s.getMainMenu(); },
       2},
      {"main: achievements", [&] { return s.getMainMenu()->getAchievementsButton(); },
       [&] { return s.getAchievementsMenu(); }, 1},
      {"achievements: back", [&] { return s.getAchievementsMenu()->getBackButton(); },
       [&] { return s.getMainMenu(); }, 2},
      {"main: heroes", [&] { return s.getMainMenu()->getHeroesButton(); }, [&] { return s.getHeroesMenu(); },
       1},
      {"heroes: confirm back to main", [&] { return s.getHeroesMenu()->getBackButton(); },
       [&] { return s.getMainMenu(); }, 2},
      {"main: play", [&] { return s.getMainMenu()->getPlayButton(); }, [&] { return s.getWorldsMenu(); }, 8},
      {"worlds: heroes", [&] { return s.getWorldsMenu()->getHeroesButton(); },
       [&] { return s.getHeroesMenu(); }, 1},
      {"heroes: confirm back to worlds", [&] { return s.getHeroesMenu()->getBackButton(); },
       [&] { return s.getWorldsMenu(); }, 2},
      {"worlds: back", [&] { return s.getWorldsMenu()->getBackButton(); }, [&] { return s.getMainMenu(); },
       4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Vesk::Button* button = step.button();
    ASSERT_NE(button, nullptr);
    button->onReleased();
    EXPECT_EQ(s.getViewMgr()->getTransitionTarget(), step.view());
    EXPECT_EQ(s.getMenuTransition()->getDirection(), step.direction);
    EXPECT_FALSE(session().getLoadingScreen().isRunning());
    settle();
    EXPECT_EQ(s.getViewMgr()->getView(), step.view());
  }
}

class RecordingScores final : public Vesk::ScoreManager {
 public:
  void showLeaderboards(int board) override { boards.push_back(board); }
  void showAchievements() override { ++achievements; }
  std::vector<int> boards;
  int achievements = 0;
};

class RecordingPromotion final : public CrossPromotionManager {
 public:
  void showChannel() override { ++channels; }
  void showUrgentNews() override { requests.emplace_back("urgent news"); }
  void showRewardedVideo() override { requests.emplace_back("rewarded video"); }
  int channels = 0;
  std::vector<std::string> requests;
};

class RecordingBrowser final : public Vesk::BrowserMgr {
 public:
  void openURL(const char* address, int, int) override { opened.emplace_back(address); }
  std::vector<std::string> opened;
};

// The main menu's cursor starts on Play, where a new player's first Enter means to go; left for
// the options and come back to, it stands where it was left.
TEST_F(MenuRouterTest, theMainMenusFocusStartsOnPlayAndComesBackWhereItWasLeft) {
  makeMenus();
  MenuRouter& s = menus();
  Vesk::Cursor& cursor = s.getCursor();
  using Cell = std::pair<int32_t, int32_t>;
  EXPECT_EQ((Cell{cursor.getColumn(), cursor.getRow()}), (Cell{1, 0})) << "Play's cell";
  cursor.setCell(2, 0);
  s.getMainMenu()->getOptionsButton()->onReleased();
  settle();
  s.getOptionsMenu()->getBackButton()->onReleased();
  settle();
  ASSERT_EQ(s.getViewMgr()->getView(), s.getMainMenu());
  EXPECT_EQ((Cell{cursor.getColumn(), cursor.getRow()}), (Cell{2, 0})) << "the options button's cell";
}

// The main menu's buttons that change no view ask a service instead; without the
// service (a device without score or cross-promotion manager) they do nothing.
TEST_F(MenuRouterTest, mainMenuServiceButtonsAskTheirManagersAndStayOnTheMenu) {
  makeMenus();
  ArcadeMainMenu& menu = *menus().getMainMenu();
  const auto staysOnTheMenu = [&] {
    EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
    EXPECT_EQ(menus().getViewMgr()->getView(), menus().getMainMenu());
    EXPECT_FALSE(session().getLoadingScreen().isRunning());
  };
  for (Vesk::Button* button : {menu.getLeaderboardsButton(), menu.getChannelButton()}) {
    button->onReleased();
    staysOnTheMenu();
  }

  RecordingScores scores;
  RecordingPromotion promotion;
  RecordingBrowser browser;
  struct Case {
    const char* name;
    Vesk::Button* button;
    int achievements;
    std::vector<int> boards;
    int channels;
  };
  const Case cases[] = {
      {"leaderboards: the first board", menu.getLeaderboardsButton(), 0, {0}, 0},
      {"channel", menu.getChannelButton(), 0, {}, 1},
      // the test's texts are their keys: no https address of an allowed host, nothing opened
      {"privacy", menu.getPrivacyButton(), 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scores.achievements = 0;
    scores.boards.clear();
    promotion.channels = 0;
    c.button->onReleased();
    EXPECT_EQ(scores.achievements, c.achievements);
    EXPECT_EQ(scores.boards, c.boards);
    EXPECT_EQ(promotion.channels, c.channels);
    EXPECT_TRUE(browser.opened.empty());
    staysOnTheMenu();
  }
}

// With no page to open, the privacy button still answers: a banner says what the game keeps.
TEST_F(MenuRouterTest, privacyButtonWithoutAPageShowsTheGamesPrivacyNote) {
  makeMenus();
  AchievementPopupMgr* banners = AchievementPopupMgr::getSingleton();
  ASSERT_NE(banners, nullptr);
  const size_t before = banners->getPopups().size();
  menus().getMainMenu()->getPrivacyButton()->onReleased();
  ASSERT_EQ(banners->getPopups().size(), before + 1);
  // the test's texts are their keys
  EXPECT_EQ(banners->getPopups().back()->getText(), U"STR_PRIVACY_NOTE");
}

// A notice (the leaderboards' note while nobody is signed in) holds the menus' buttons
// while it shows; Enter or Escape sends it away at once, as a dialog would.
TEST_F(MenuRouterTest, aNoticeGoesAtEnterOrEscape) {
  for (const char* key : {"return", "escape"}) {
    SCOPED_TRACE(key);
    makeMenus();
    IOSScoreManager scores;
    const auto keyFrames = [this](int count) {
      for (int i = 0; i < count; ++i) {
        input.update(16);
        frame();
      }
    };
    scores.showLeaderboards(0);
    keyFrames(30);
    ASSERT_TRUE(ScoreFeed::isOverlayShown()) << "the notice stays while unread";
    ASSERT_TRUE(input.isModalAlertShowing());
    // an alert box over the notice takes the key that answers it: the notice stays
    input.getHold().hold(Vesk::AlertBox::kHoldName);
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(key), true);
    keyFrames(1);
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(key), false);
    keyFrames(40);
    input.getHold().letGo(Vesk::AlertBox::kHoldName);
    keyFrames(1);
    ASSERT_TRUE(ScoreFeed::isOverlayShown()) << "the key that answered the alert leaves the notice";
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(key), true);
    keyFrames(1);
    pads.injectKey(Platform::KeyboardPad::keyCodeOf(key), false);
    keyFrames(40);  // it slides out
    EXPECT_FALSE(ScoreFeed::isOverlayShown());
    EXPECT_FALSE(input.isModalAlertShowing()) << "the buttons answer again";
    state.reset();
  }
}

// The privacy button's note (no page to open) is a notice too: it waits to be read, Enter,
// Escape or a click sends it away, and the key or click that does so presses nothing, however
// long it is held. (The
// buttons here have no pictures: each one's box covers the screen and the keyboard's cursor,
// so any release that got through would press them all.)
TEST_F(MenuRouterTest, thePrivacyNoteGoesAtAKeyOrAClickThatPressesNothingBelowIt) {
  makeMenus();
  ArcadeMainMenu* menu = menus().getMainMenu();
  AchievementPopupMgr& banners = *state->getPopupMgr();
  TestSupport::RecordingGraphic graphic;
  // the buttons find the cursor and the finger over them while they paint
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      input.update(16);
      frame();
      menu->paint(&graphic);
    }
  };
  const int32_t x = Platform::KeyboardPad::keyCodeOf("x");
  pads.injectKey(x, true);  // the keyboard is plugged in (X does nothing in the menus)
  frames(1);
  pads.injectKey(x, false);
  frames(130);  // the menus come to rest
  ASSERT_TRUE(menu->getPlayButton()->isHovered()) << "the keyboard's cursor over Play";
  for (const char* way : {"return", "escape", "click"}) {
    SCOPED_TRACE(way);
    menu->getPrivacyButton()->onReleased();
    ASSERT_EQ(banners.getPopups().size(), 1u);
    ASSERT_TRUE(banners.isNoticeShown());
    frames(600);  // ten seconds: twice as long as a banner shows
    ASSERT_EQ(banners.getPopups().size(), 1u) << "the notice waits to be sent away";
    EXPECT_EQ(banners.getPopups()[0]->getState(), AchievementPopup::kShown);
    ASSERT_TRUE(input.isModalAlertShowing()) << "the buttons are the notice's";
    // held a second, far longer than the banner takes to leave
    const bool click = std::string(way) == "click";
    if (click) {
      input.touchBegan(512, 384);
    } else {
      pads.injectKey(Platform::KeyboardPad::keyCodeOf(way), true);
    }
    frames(60);
    EXPECT_TRUE(banners.getPopups().empty()) << "sent away at once";
    EXPECT_TRUE(input.isModalAlertShowing()) << "the key or finger is still the notice's";
    if (click) {
      input.touchEnded(512, 384);
    } else {
      pads.injectKey(Platform::KeyboardPad::keyCodeOf(way), false);
    }
    frames(40);
    EXPECT_TRUE(banners.getPopups().empty()) << "not shown again";
    EXPECT_FALSE(input.isModalAlertShowing()) << "the buttons answer again";
    EXPECT_EQ(menus().getViewMgr()->getView(), menu) << "no button was pressed";
    EXPECT_FALSE(menus().getViewMgr()->isInTransition());
  }
  // Enter, then Escape while the notice leaves: each is the notice's until its own release, so
  // Enter let go last presses nothing either
  const int32_t enter = Platform::KeyboardPad::keyCodeOf("return");
  const int32_t escape = Platform::KeyboardPad::keyCodeOf("escape");
  menu->getPrivacyButton()->onReleased();
  frames(30);
  pads.injectKey(enter, true);
  frames(2);
  pads.injectKey(escape, true);
  frames(10);
  pads.injectKey(escape, false);
  frames(10);
  EXPECT_TRUE(input.isModalAlertShowing()) << "Enter is still down";
  pads.injectKey(enter, false);
  frames(40);
  EXPECT_FALSE(input.isModalAlertShowing());
  EXPECT_EQ(menus().getViewMgr()->getView(), menu) << "no button was pressed";
  EXPECT_FALSE(menus().getViewMgr()->isInTransition());
}

// Every entry into the world chooser offers the ad network's interstitial, then its rewarded video.
TEST_F(MenuRouterTest, enteringTheWorldChooserAsksForUrgentNewsThenTheRewardedVideo) {
  makeMenus();
  RecordingPromotion promotion;
  const std::vector<std::string> entry{"urgent news", "rewarded video"};
  menus().getMainMenu()->getPlayButton()->onReleased();
  settle();
  ASSERT_EQ(menus().getViewMgr()->getView(), menus().getWorldsMenu());
  EXPECT_EQ(promotion.requests, entry);
  promotion.requests.clear();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(promotion.requests.empty()) << "staying in the chooser asks nothing more";
  menus().getWorldsMenu()->getBackButton()->onReleased();
  settle();
  EXPECT_TRUE(promotion.requests.empty()) << "leaving asks nothing";
  menus().getMainMenu()->getPlayButton()->onReleased();
  settle();
  EXPECT_EQ(promotion.requests, entry);
}

TEST_F(MenuRouterTest, buttonsOfOtherMenusAndUnknownButtonsChangeNothing) {
  makeMenus();
  // the options' reset asks first: its button only shows the popup
  menus().getOptionsMenu()->getResetButton()->onReleased();
  EXPECT_TRUE(menus().getOptionsMenu()->getConfirmPopup()->isActive());
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
  // a button no menu knows
  ButtonWithSound stranger(&state->getMenuRouter(), -1, -1, nullptr, true);
  menus().onButtonReleased(&stranger);
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
  EXPECT_EQ(menus().getViewMgr()->getView(), menus().getMainMenu());
  // nothing is routed while the loading screen runs
  session().getLoadingScreen().start([] {});
  menus().getMainMenu()->getOptionsButton()->onReleased();
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
}

/// A data-slot manager in the state the test sets, counting the saves.
class StandInSlots final : public Vesk::DataSlotMgr {
 public:
  int getSlotCount() const override { return 3; }
  std::unique_ptr<std::uint8_t[]> loadSlot(int, std::int32_t&, std::int32_t) override { return nullptr; }
  bool saveSlot(int, const std::uint8_t*, std::int32_t) override {
    ++saves;
    return true;
  }
  void refresh() override {}
  int getSlotState(int) const override { return state; }
  int state = kSlotReady;
  int saves = 0;
};

TEST_F(MenuRouterTest, worldButtonsOpenTheirWorldOrFetchItsPack) {
  PlayOptions offered;
  offered.siblingAppOffered = true;
  makeMenus(offered);
  ManyWorldsMenu& worlds = *menus().getWorldsMenu();
  menus().changeMenuView(&worlds, 8);
  // a world button acts only once the slide into the chooser has come to rest
  worlds.getWorldButton(5)->onReleased();
  EXPECT_EQ(worlds.getWorldButton(5)->getPackPath(), "200.0.6a/dlc_w6.zip");
  EXPECT_FALSE(menus().isWorldPending(5));
  settle();
  {
    // while the current slot's progress is being opened no world opens
    StandInSlots slots;
    slots.state = 1;
    worlds.getWorldButton(2)->onReleased();
    EXPECT_EQ(progress().getCurrentWorld(), 0);
    EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
    EXPECT_FALSE(session().getLoadingScreen().isRunning());
    // the promotion page's offer saves the progress and leaves the chooser where it is
    slots.state = StandInSlots::kSlotReady;
    worlds.getPromoPageButton()->onReleased();
    EXPECT_EQ(slots.saves, 1);
    EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), nullptr);
  }

  // world 6 with nothing installed asks for its main pack; world 7 then for its complement
  testing::internal::CaptureStdout();
  worlds.getWorldButton(5)->onReleased();
  EXPECT_EQ(worlds.getWorldButton(5)->getPackPath(), "200.0.6a/dlc_w6.zip");
  EXPECT_TRUE(menus().isWorldPending(5));
  worlds.getWorldButton(6)->onReleased();
  EXPECT_EQ(worlds.getWorldButton(6)->getPackPath(), "200.0.7b/dlc_w7_complement.zip");
  // a second press prints the progress again and the chooser stays
  worlds.getWorldButton(5)->onReleased();
  const std::string printed = testing::internal::GetCapturedStdout();
  size_t completions = 0;
  for (size_t at = printed.find("Completion is -1\n"); at != std::string::npos;
       at = printed.find("Completion is -1\n", at + 1)) {
    ++completions;
  }
  EXPECT_EQ(completions, 3u) << printed;
  EXPECT_EQ(menus().getViewMgr()->getView(), &worlds);
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(progress().getCurrentWorld(), 5);

  // a world that ships with the game opens: its levels, or its first level when there is no levels menu
  worlds.getWorldButton(2)->onReleased();
  EXPECT_EQ(progress().getCurrentWorld(), 2);
  if (Vesk::GameElement* levels = menus().getLevelsMenu()) {
    EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), levels);
    EXPECT_EQ(menus().getMenuTransition()->getDirection(), 8);
  } else {
    EXPECT_TRUE(session().getLoadingScreen().isRunning());
    EXPECT_EQ(progress().getNextLevelIdx(), 20);
  }

  // once world 6's complement is installed its button opens it (and the pending flag goes)
  std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip") << "zip";
  std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip.OK") << '1';
  session().getLoadingScreen().stop();
  settle();
  menus().changeMenuView(&worlds, 8);
  settle();
  worlds.getWorldButton(5)->onReleased();
  EXPECT_FALSE(menus().isWorldPending(5));
  EXPECT_TRUE(session().getLoadingScreen().isRunning() || menus().getViewMgr()->isInTransition());
}

// The promotion page's dot is marked until its offer was seen; the seen offer is kept in
// the secondary flags' file, so the dot stays plain in the next run.
TEST_F(MenuRouterTest, promotionDotIsMarkedUntilThePageIsVisitedThenPlainForGood) {
  constexpr int kPromoDot = ManyWorldsMenu::kWorldCount;
  const std::filesystem::path flags = user.path() / "Documents" / "secondarySave";
  // the page is there only when the sibling app can be offered
  makeMenus();
  EXPECT_EQ(menus().getWorldsMenu()->getPromoPageButton(), nullptr);
  EXPECT_EQ(menus().getWorldsMenu()->getDotCount(), ManyWorldsMenu::kWorldCount);
  PlayOptions offered;
  offered.siblingAppOffered = true;
  state.reset();
  makeMenus(offered);
  EXPECT_TRUE(std::filesystem::exists(flags)) << "the main menu's start wrote the first flags";
  menus().changeMenuView(menus().getWorldsMenu(), 8);
  settle();
  EXPECT_EQ(menus().getWorldsMenu()->getDotDrawable(kPromoDot), 395);
  menus().getWorldsMenu()->getPromoPageButton()->onReleased();
  EXPECT_EQ(menus().getWorldsMenu()->getDotDrawable(kPromoDot), 204);
  std::ifstream in(flags, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, std::string("\1\1\0", 3));

  // the next run: the flags start set, the main menu reads them back
  state.reset();
  makeMenus(offered);
  menus().changeMenuView(menus().getWorldsMenu(), 8);
  settle();
  EXPECT_FALSE(progress().isPromoPageNotVisited());
  EXPECT_EQ(menus().getWorldsMenu()->getDotDrawable(kPromoDot), 204);
}

// A world still to download has a marked dot only while its download can succeed: with the
// default settings (no server that can exist, no pinned pack) worlds 5 to 7 are as closed as
// worlds 3 and 4, and their dots are plain.
TEST_F(MenuRouterTest, aWorldsDotIsMarkedOnlyWhileItsDownloadCanSucceed) {
  const struct {
    const char* name;
    TestSupport::PackSettings (*settings)(Vesk::FileMgr&);
    int dot;
  } cases[] = {
      {"the default settings", &TestSupport::PackSettings::defaults, 204},
      {"a server and the pack's hash set", &TestSupport::PackSettings::everyWorldPinned, 395},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state.reset();
    const TestSupport::PackSettings packs = c.settings(*files);
    makeMenus();
    menus().changeMenuView(menus().getWorldsMenu(), 8);
    settle();
    for (int world = 4; world <= 6; ++world) EXPECT_EQ(menus().getWorldsMenu()->getDotDrawable(world), c.dot);
    EXPECT_EQ(menus().getWorldsMenu()->getDotDrawable(2), 204) << "world 3 is not built";
  }
}

TEST_F(MenuRouterTest, theMenuModeRunsTheMenusAndTheGameModeStopsThem) {
  makeMenus();
  EXPECT_FALSE(menus().isInGame());
  EXPECT_TRUE(menus().getViewMgr()->isActive());
  EXPECT_TRUE(menus().getMainMenu()->isActive());
  // a level started from the loading screen: game mode, the menus stop
  progress().setNextLevelIdx(0);
  session().getLoadingScreen().start();
  for (int i = 0; i < 200 && session().getLoadingScreen().isRunning(); ++i) frame();
  EXPECT_TRUE(menus().isInGame());
  EXPECT_FALSE(menus().getViewMgr()->isActive());
  EXPECT_EQ(progress().getCurrentLevelIdx(), 0);
}

TEST_F(MenuRouterTest, heroChoiceIsKeptInItsFileAndCheckedWhenRead) {
  makeMenus();
  HeroesSelectionMenu& heroes = *menus().getHeroesMenu();
  // first launch: hero 0, written at once
  EXPECT_EQ(progress().getCurrentHero(), 0);
  const std::filesystem::path file = user.path() / "Documents" / HeroesSelectionMenu::kFileName;
  ASSERT_TRUE(std::filesystem::exists(file));
  heroes.getHeroButton(2)->onReleased();
  EXPECT_EQ(progress().getCurrentHero(), 2);
  EXPECT_EQ(std::filesystem::file_size(file), 1u);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(in.get(), 2);
  in.close();
  // a byte beyond the offered heroes is not taken
  std::ofstream(file, std::ios::binary | std::ios::trunc).put(char(9));
  TestSupport::LogCapture log;
  heroes.loadSelectedHero();
  EXPECT_EQ(progress().getCurrentHero(), 0);
  EXPECT_TRUE(log.contains("TQHeroe: at byte 0: expected 0 to 3, found 9"));
}

TEST_F(MenuRouterTest, slotChoiceIsKeptInItsFile) {
  makeMenus();
  SlotSelectionMenu& slots = *menus().getSlotSelectionMenu();
  EXPECT_EQ(progress().getCurrentSlot(), 0);
  slots.getSlotButton(2)->onReleased();
  EXPECT_EQ(progress().getCurrentSlot(), 2);
  progress().setCurrentSlot(0);
  slots.loadSelectedSlot();
  EXPECT_EQ(progress().getCurrentSlot(), 2);
  // a slot beyond the three is refused, and said so
  std::ofstream(user.path() / "Documents" / SlotSelectionMenu::kFileName, std::ios::binary | std::ios::trunc)
      .put(char(3));
  TestSupport::LogCapture log;
  slots.loadSelectedSlot();
  EXPECT_EQ(progress().getCurrentSlot(), 0);
  EXPECT_TRUE(log.contains("TQselectedSlot: at byte 0: expected 0 to 2, found 3"));
}

TEST_F(MenuRouterTest, optionsResetStartsANewGameInTheSelectedSlot) {
  LocalDataSlotMgr slots;
  makeMenus();
  menus().getSlotSelectionMenu()->getSlotButton(1)->onReleased();
  progress().setLevelProgress(3, {false, 80, 0});
  progress().setLevelProgress(9, {false, 10, 5000});
  progress().saveProgress();
  // the confirmed reset reaches the state as the reset button's release
  menus().onButtonReleased(menus().getOptionsMenu()->getResetButton());
  EXPECT_EQ(menus().getViewMgr()->getView(), menus().getMainMenu()) << "no view change";
  std::vector<char> expected(493, 0);
  expected[0] = 3;
  for (int k = 0; k < 70; ++k) expected[static_cast<std::size_t>(2 + 7 * k)] = k % 10 != 0 ? 1 : 0;
  std::ifstream in(user.path() / "Documents" / "slot2.dat", std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), expected);
  EXPECT_EQ(progress().levelProgress(3).m_iBestVells, 0);
  EXPECT_TRUE(progress().levelProgress(9).m_bLocked);
}

TEST_F(MenuRouterTest, creditsRunThroughTheirPagesThenGoBackOnce) {
  makeMenus();
  CreditsMenu& credits = *menus().getCreditsMenu();
  menus().changeMenuView(menus().getOptionsMenu(), 2);
  settle();
  menus().getOptionsMenu()->getCreditsButton()->onReleased();
  settle();
  ASSERT_EQ(menus().getViewMgr()->getView(), &credits);
  // without a touch every page takes its time or its slow slide up (a pixel a frame),
  // whichever is longer,
  // then the credits go back to the options
  int64_t total = 0;
  for (const CreditPageRecord& page : CreditsMenu::kPages) total += std::max<int64_t>(page.durationMs, 17000);
  for (int64_t t = 0; t < total && menus().getViewMgr()->getTransitionTarget() == nullptr; t += 16) frame();
  EXPECT_EQ(credits.getPageIndex(), CreditsMenu::kPageCount);
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), menus().getOptionsMenu());
  EXPECT_FALSE(credits.isActive());
}

TEST_F(MenuRouterTest, galleryUnlocksByTheCollectedTotal) {
  makeMenus();
  GalleryMenu& gallery = *menus().getGalleryMenu();
  menus().changeMenuView(&gallery, 1);
  settle();
  frame();
  // nothing collected: all locked, the counter reads 0/6300
  const std::u32string* counter = gallery.getCounterLabel()->getTextView()->getText();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(*counter, U"0/6300");
  for (int i = 0; i < GalleryMenu::kItemCount; ++i) EXPECT_TRUE(gallery.getItem(i).locked) << i;
  // a locked picture answers a press with what opens it
  EXPECT_FALSE(gallery.getNote().isShowing());
  gallery.getLockedItemButton(1)->onReleased();
  EXPECT_TRUE(gallery.getNote().isShowing());
  EXPECT_EQ(gallery.getNote().getText(), U"STR_GALLERY_LOCKED_NOTE");
  // the pages: next only on the first, both on the second, previous only on the last
  EXPECT_TRUE(gallery.getNextPageButton()->isVisible());
  EXPECT_FALSE(gallery.getPreviousPageButton()->isVisible());
  gallery.getNextPageButton()->onReleased();
  EXPECT_EQ(gallery.getCurrentPage(), 1);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(gallery.getNextPageButton()->isVisible());
  EXPECT_TRUE(gallery.getPreviousPageButton()->isVisible());
  gallery.getNextPageButton()->onReleased();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_FALSE(gallery.getNextPageButton()->isVisible());
  EXPECT_TRUE(gallery.getPreviousPageButton()->isVisible());
}

TEST_F(MenuRouterTest, volumesStartAt99ComeFromTheirFileAndAreWrittenByBack) {
  // first launch: no file, both sliders and volumes at 99
  makeMenus();
  OptionsMenu* options = menus().getOptionsMenu();
  EXPECT_EQ(options->getMusicSlider()->getValue(), 99);
  EXPECT_EQ(options->getSoundSlider()->getValue(), 99);
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.99f);
  EXPECT_FLOAT_EQ(audio.getSoundVolume(), 0.99f);
  // back writes both values, clamped to the file's byte
  options->getMusicSlider()->setValue(40);
  options->getSoundSlider()->setValue(-3);
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.40f);
  EXPECT_FLOAT_EQ(audio.getSoundVolume(), 0.0f);
  options->getBackButton()->onReleased();
  const std::filesystem::path file = user.path() / "Documents" / OptionsMenu::kVolumeFile;
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(in.get(), 40);
  EXPECT_EQ(in.get(), 0);
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  in.close();
  // a value above the slider's top loads as 99
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.put(char(200));
    out.put(char(7));
  }
  state.reset();
  makeMenus();
  EXPECT_EQ(menus().getOptionsMenu()->getMusicSlider()->getValue(), 99);
  EXPECT_EQ(menus().getOptionsMenu()->getSoundSlider()->getValue(), 7);
  EXPECT_FLOAT_EQ(audio.getSoundVolume(), 0.07f);
}

/// Remembers what a slider reports.
class SliderRecorder final : public ButtonSliderListener {
 public:
  void valueChanged(ButtonSlider* slider) override { values.push_back(slider->getValue()); }
  void released(ButtonSlider*) override { ++releases; }
  std::vector<int32_t> values;
  int releases = 0;
};

TEST_F(MenuRouterTest, aSliderFollowsAFingerThatGrabbedItsKnobAndDropsAFastOne) {
  ButtonSlider slider(U"music", -1, -1, -1, 100, 512, 290, 310, 0);
  SliderRecorder recorder;
  slider.setListener(&recorder);
  slider.setValue(0);
  EXPECT_EQ(slider.getKnobX(), 357);
  TestSupport::RecordingGraphic graphic;
  auto step = [&] {
    input.update(16);
    slider.execute(16);
    slider.paint(&graphic);
  };
  slider.paint(&graphic);
  // a touch beside the knob grabs it and drags it along, 20 units a frame
  input.touchBegan(360, 300);
  step();
  EXPECT_TRUE(slider.isDragging());
  for (int x = 380; x <= 520; x += 20) {
    input.touchMoved(x - 20, 300, x, 300);
    step();
  }
  EXPECT_TRUE(slider.isDragging());
  EXPECT_EQ(slider.getValue(), (520 + 155 - 512) * 99 / 310);
  input.touchEnded(520, 300);
  step();
  EXPECT_FALSE(slider.isDragging());
  EXPECT_EQ(recorder.releases, 1);
  // a finger that outruns the knob within a frame moves it once, then drops it
  input.touchBegan(slider.getKnobX(), 290);
  step();
  input.touchMoved(slider.getKnobX(), 290, 660, 290);
  step();
  EXPECT_FALSE(slider.isDragging());
  EXPECT_EQ(recorder.releases, 2);
  EXPECT_EQ(slider.getValue(), (660 + 155 - 512) * 99 / 310);
  input.touchMoved(660, 290, 400, 290);
  step();
  EXPECT_EQ(slider.getValue(), (660 + 155 - 512) * 99 / 310) << "a dropped knob no longer follows";
}

// The keyboard in the options: on the music slider a tap of Right or Left steps it to the next
// tenth and a key held past a quarter second slides it on, while the cursor stays on its row
// (the single column has nothing beside it); Up at the top goes nowhere.
TEST_F(MenuRouterTest, theKeysStepAndSlideAnOptionsSliderAndTheCursorOnlyTheWayPressed) {
  makeMenus();
  menus().getMainMenu()->getOptionsButton()->onReleased();
  settle();
  OptionsMenu* options = menus().getOptionsMenu();
  ASSERT_EQ(menus().getViewMgr()->getView(), options);
  Vesk::Cursor& cursor = menus().getCursor();
  ButtonSlider& music = *options->getMusicSlider();
  // frames: how many frames the key is down (the first reads as its press)
  const auto press = [this](const char* name, int frames) {
    const int32_t key = Platform::KeyboardPad::keyCodeOf(name);
    pads.injectKey(key, true);
    for (int i = 0; i < frames; ++i) {
      input.update(16);
      frame();
    }
    pads.injectKey(key, false);
    input.update(16);
    frame();
  };
  constexpr int kSlid = 40 - 1 - ButtonSlider::kHoldBeforeSlideFrames;  // steps of a 40-frame hold
  struct Case {
    const char* name;
    int32_t from;
    const char* key;
    int frames;
    int32_t to;
  };
  const Case cases[] = {
      {"a tap of Right steps to the next tenth", 50, "right", 1, 60},
      {"from between two tenths", 55, "right", 1, 60},
      {"a tap of Left steps back to the tenth below", 55, "left", 1, 50},
      {"a key down for a quarter second is a tap", 50, "right", 16, 60},
      {"held past it, the knob slides a step a frame", 50, "right", 40, 60 + kSlid},
      {"held left", 50, "left", 40, 40 - kSlid},
      {"the top is 99", 95, "right", 1, 99},
      {"down from the top", 99, "left", 1, 90},
      {"the bottom is 0", 3, "left", 1, 0},
      {"a long hold stops at the top", 50, "right", 120, 99},
  };
  // the keyboard's first key, while no highlight shows, only brings the highlight up
  music.setValue(50);
  press("right", 40);
  EXPECT_EQ(music.getValue(), 50) << "the first key moved a knob the player saw no highlight on";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    music.setValue(c.from);
    press(c.key, c.frames);
    ASSERT_EQ(input.getLastDevice(), Vesk::InputDevice::Keyboard);
    EXPECT_EQ(music.getValue(), c.to);
    EXPECT_EQ(cursor.getRow(), 0) << "the cursor stays on the slider";
    EXPECT_EQ(cursor.getColumn(), 0);
  }
  // under an alert or a notice the keys are the box's: the knob stays where it was
  music.setValue(50);
  input.getHold().hold("a box");
  press("right", 40);
  EXPECT_EQ(music.getValue(), 50) << "a key held under a modal box moves no knob";
  input.getHold().letGo("a box");
  // Up at the top does not wrap round to the bottom of the column; Down goes on
  press("up", 1);
  EXPECT_EQ(cursor.getRow(), 0) << "no wrap past the top";
  press("down", 1);
  EXPECT_EQ(cursor.getRow(), 1) << "Down stands on the sounds slider";
}

// Escape is the keyboard's back key: in a menu it goes back, as a pad's B does, once the highlight
// shows; as the first key, while none shows, it only brings the highlight up.
TEST_F(MenuRouterTest, escapeInAMenuGoesBackOnceTheHighlightShows) {
  makeMenus();
  menus().getMainMenu()->getOptionsButton()->onReleased();
  settle();
  ASSERT_EQ(menus().getViewMgr()->getView(), menus().getOptionsMenu());
  const auto escape = [this] {
    typeKey("escape");
    settle();
  };
  escape();
  EXPECT_EQ(menus().getViewMgr()->getView(), menus().getOptionsMenu()) << "the first key went back";
  EXPECT_TRUE(menus().getCursor().isMarkShown(input)) << "the first key brought the highlight up";
  escape();
  EXPECT_EQ(menus().getViewMgr()->getView(), menus().getMainMenu()) << "back to the main menu";
}

// The world chooser reached with a click: the first key turns no page, it only brings the
// highlight up on the world shown; the next Right turns to the next world.
TEST_F(MenuRouterTest, theChoosersFirstKeyTurnsNoPage) {
  makeMenus();
  menus().getMainMenu()->getPlayButton()->onReleased();
  settle();
  ManyWorldsMenu& worlds = *menus().getWorldsMenu();
  ASSERT_EQ(menus().getViewMgr()->getView(), &worlds);
  const auto right = [this] {
    const int32_t key = Platform::KeyboardPad::keyCodeOf("right");
    pads.injectKey(key, true);
    input.update(16);
    frame();
    pads.injectKey(key, false);
    for (int i = 0; i < 90; ++i) {
      input.update(16);
      frame();
    }
  };
  right();
  EXPECT_EQ(worlds.getCurrentPage(), 0) << "a page turned under no highlight";
  EXPECT_FALSE(worlds.isMoving());
  right();
  EXPECT_EQ(worlds.getCurrentPage(), 1);
}

// With a signed-in player the leaderboards button opens the first board's screen in the window:
// the time the game service keeps for the player, as the level grid writes it and marked as the
// player's, or, on a board without one, a line that says so. Escape (its Back) goes back to the
// main menu with the focus on the leaderboards button.
TEST_F(MenuRouterTest, aSignedInPlayersLeaderboardShowsTheKeptTimeAndGoesBackToItsButton) {
  // the score manager is there before the state, as the start-up makes it
  IOSScoreManager scores("Ada");
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  scores.start();
  makeMenus();
  ArcadeMainMenu& main = *menus().getMainMenu();
  Vesk::Cursor& cursor = menus().getCursor();
  // the keyboard's first key only brings its highlight up
  typeKey("escape");
  ASSERT_TRUE(cursor.isMarkShown(input));
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "a time kept" : "an empty board");
    // 61.23 s, in hundredths
    if (kept) {
      ASSERT_TRUE(scores.reportScore(6123, 0));
    }
    // the keyboard's highlight on the leaderboards button (column 2, row 3), which Enter presses
    cursor.setCell(2, 3);
    main.getLeaderboardsButton()->onReleased();
    EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), menus().getLeaderboardsMenu());
    EXPECT_EQ(menus().getMenuTransition()->getDirection(), 1);
    settle();
    const LeaderboardsMenu& board = *menus().getLeaderboardsMenu();
    ASSERT_EQ(menus().getViewMgr()->getView(), &board);
    EXPECT_FALSE(ScoreFeed::isOverlayShown()) << "a screen of the menus, not the notice";
    EXPECT_EQ(board.getPage().board, 0);
    // the test's texts are their keys
    const std::u32string* empty = MenuSupport::shownText(*board.getEmptyLine());
    ASSERT_NE(empty, nullptr);
    if (kept) {
      ASSERT_EQ(board.getRowCount(), 1);
      EXPECT_TRUE(board.isRowMarked(0));
      EXPECT_EQ(*MenuSupport::shownText(*board.getRowName(0)), U"STR_LEADERBOARD_YOU");
      EXPECT_EQ(*MenuSupport::shownText(*board.getRowTime(0)), U"01:01.23");
      EXPECT_TRUE(empty->empty());
    } else {
      EXPECT_EQ(board.getRowCount(), 0);
      EXPECT_EQ(*empty, U"STR_LEADERBOARD_EMPTY");
    }
    typeKey("escape");
    settle();
    EXPECT_EQ(menus().getViewMgr()->getView(), menus().getMainMenu()) << "back to the main menu";
    EXPECT_EQ(cursor.getColumn(), 2);
    EXPECT_EQ(cursor.getRow(), 3) << "the focus on the leaderboards button";
  }
}

// ---- worlds, packs and the results' way on, without menus shown -----------------------------

class MenuRouterPacksTest : public TestSupport::LevelWithoutMenusTest {};

TEST_F(MenuRouterPacksTest, worldsSixAndSevenChooseTheirMainPackOrTheirComplement) {
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths({}, user.path());
  {
    Vesk::IPFileMgr files;              // no pack handler: every download reads -1 and starts nothing
    Vesk::IPPersistentMgr persistence;  // the installed markers are read through it
    std::string pack = "dlc";
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    EXPECT_EQ(pack, "200.0.6a/dlc_w6.zip");
    EXPECT_TRUE(menus().isWorldPending(5));
    // world 7 while world 6's pack is on its way: its complement
    std::string seventh = "dlc";
    menus().openWorld(6, seventh);
    EXPECT_EQ(seventh, "200.0.7b/dlc_w7_complement.zip");
    EXPECT_FALSE(menus().isWorldPending(6));
    // a world that ships with the game opens its levels
    std::string none;
    EXPECT_EQ(menus().openWorld(0, none), MenuRouter::WorldOpening::Levels);
    EXPECT_EQ(progress().getCurrentWorld(), 0);
    // once world 6's complement is installed (archive and marker), world 6 opens and is no longer pending
    std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip") << "zip";
    pack = "dlc";
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Downloading)
        << "an archive without its marker";
    std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip.OK") << '1';
    pack = "dlc";
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Levels);
    EXPECT_FALSE(menus().isWorldPending(5));
  }
}

TEST_F(MenuRouterPacksTest, aWorldPackComesFromTheContentServerPinnedUnpackedAndMarked) {
  TestSupport::TempDir data;
  TestSupport::TempDir user;
  TestSupport::TempDir served;
  TestSupport::ScopedPaths paths(data.path(), user.path());
  const auto packDir = served.path() / "200.0.6a";
  const auto scratch = served.path() / "scratch";
  std::filesystem::create_directories(packDir);
  std::filesystem::create_directories(scratch / "w6");
  std::ofstream(scratch / "w6" / "w6_l1.isc.ckd") << "level";
  const std::string zip =
      "cd '" + scratch.string() + "' && zip -q -r '" + (packDir / "dlc_w6.zip").string() + "' w6";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((packDir / "dlc_w6.zip").string(), digest));
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  {
    Vesk::IPFileMgr files;
    Vesk::IPPersistentMgr persistence;
    auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(&files);
    Vesk::AsynchronousDownloadProxy* downloads = proxy.get();
    Platform::Net::DownloadOptions options;
    options.extraCaFile = server.getCertificate();  // the test's own certificate, trusted by this run only
    downloads->setDownloadOptions(options);
    downloads->setServerUrlProvider([&] { return server.baseUrl(); });
    downloads->setPinnedHashes({{"200.0.6a/dlc_w6.zip", digest}});
    files.setContentPackHandler(std::move(proxy));

    std::string pack = "dlc";
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    // pressed again while it runs: the progress, nothing new started
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Downloading);
    downloads->waitForWorkers();
    EXPECT_EQ(files.getDownLoadCompletion(pack), 100);
    const auto documents = user.path() / "Documents";
    EXPECT_TRUE(std::filesystem::exists(documents / "w6" / "w6_l1.isc.ckd"));
    EXPECT_TRUE(std::filesystem::exists(documents / "dlc_w6.zip.OK"));
    EXPECT_EQ(menus().openWorld(5, pack), MenuRouter::WorldOpening::Levels);
    files.setContentPackHandler(nullptr);
  }
}

TEST_F(MenuRouterPacksTest, resultsRetryPlaysTheLevelAgainAndNextGoesOn) {
  play(3);
  ASSERT_NE(menus().getResultsMenu(), nullptr);
  menus().getResultsMenu()->start();  // the results choose the way on
  menus().onResultsRetry();
  EXPECT_EQ(progress().getNextLevelIdx(), 3);
  menus().onResultsNext();
  EXPECT_EQ(progress().getNextLevelIdx(), 4);
  play(9);  // a world's last level: next goes back to the hub
  menus().getResultsMenu()->start();
  menus().onResultsNext();
  EXPECT_EQ(progress().getNextLevelIdx(), PlayerData::kHubLevel);
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
}

TEST_F(MenuRouterPacksTest, aShippedPackIsUnpackedOnceUntilItsArchiveIsNewer) {
  TestSupport::TempDir data;
  TestSupport::TempDir user;
  TestSupport::ScopedPaths paths(data.path(), user.path());
  const auto scratch = data.path() / "scratch";
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch / "pack.txt") << "pack";
  const std::string zip =
      "cd '" + scratch.string() + "' && zip -q '" + (data.path() / "dlc_vesk.zip").string() + "' pack.txt";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  {
    Vesk::IPFileMgr files;
    Vesk::IPPersistentMgr persistence;
    auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(&files);
    Vesk::AsynchronousDownloadProxy* packs = proxy.get();
    files.setContentPackHandler(std::move(proxy));
    EXPECT_TRUE(menus().unpackContentPack("dlc_vesk.zip"));
    packs->waitForWorkers();
    EXPECT_TRUE(std::filesystem::exists(user.path() / "Documents" / "pack.txt"));
    EXPECT_FALSE(menus().unpackContentPack("dlc_vesk.zip")) << "unchanged since its marker";
    EXPECT_FALSE(menus().unpackContentPack("dlc_w6_7.zip")) << "not shipped";
    const auto marker = user.path() / "Documents" / "dlc_vesk.zip.OK";
    std::filesystem::last_write_time(data.path() / "dlc_vesk.zip",
                                     std::filesystem::last_write_time(marker) + std::chrono::seconds(10));
    EXPECT_TRUE(menus().unpackContentPack("dlc_vesk.zip")) << "newer than its marker";
    packs->waitForWorkers();
    files.setContentPackHandler(nullptr);
  }
}

// ---- the play screens' buttons ------------------------------------------------------------------

class MenuRouterInGameTest : public TestSupport::MenusWithoutEngineTest {};

TEST_F(MenuRouterInGameTest, resultsButtonsRetryGoOnOrGoBackToTheMenus) {
  const struct {
    const char* name;
    int level;
    int count;
    int button;  // 0 retry, 1 next, 2 menu
    int nextLevel;
    int world;
  } cases[] = {
      {"retry plays the level again", 3, 20, 0, 3, 0},
      {"next goes on", 3, 20, 1, 4, 0},
      {"next after an eighth level skips the boss", 8, 20, 1, 10, 1},
      {"retry after an eighth level stays in its world", 8, 20, 0, 8, 0},
      {"next after a boss goes back to the hub", 9, 0, 1, PlayerData::kHubLevel, 0},
      {"menu goes back to the hub", 5, 20, 2, PlayerData::kHubLevel, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    progress().resetProgressTable();
    TestSupport::setBestTime(state->getProgress(), 9, 1000);  // the boss was beaten before: no tooth
    play(c.level);
    finish(c.count);
    ResultsMenu& results = *menus().getResultsMenu();
    Vesk::Button* buttons[3] = {results.getRetryButton(), results.getNextButton(), results.getMenuButton()};
    menus().onButtonReleased(buttons[c.button]);
    EXPECT_EQ(progress().getNextLevelIdx(), c.nextLevel);
    EXPECT_EQ(progress().getCurrentWorld(), c.world);
    EXPECT_TRUE(session().getLoadingScreen().isRunning());
    for (int i = 0; i < 61; ++i) frame();  // the next level (or the hub) starts
  }
}

// The Retry button shows the left shoulder's hint: that button, on a pad, plays the level again.
TEST_F(MenuRouterInGameTest, thePadsLeftShoulderPressesTheResultsRetryButton) {
  play(3);
  finish(20);
  ResultsMenu& results = *menus().getResultsMenu();
  EXPECT_EQ(results.getRetryButton()->getControllerButton(), Platform::kPadButtonLeftShoulder);
  pads.injectConnected(0, true);
  const auto padFrame = [this] {
    input.update(16);
    frame();
  };
  // the count runs and the buttons come up
  for (int i = 0; i < 600 && !results.getNextButton()->isVisible(); ++i) padFrame();
  for (int i = 0; i < 120; ++i) padFrame();
  ASSERT_TRUE(results.getRetryButton()->isClickable());
  ASSERT_FALSE(session().getLoadingScreen().isRunning());
  pads.injectButton(0, Platform::kPadButtonLeftShoulder, true);
  padFrame();
  pads.injectButton(0, Platform::kPadButtonLeftShoulder, false);
  padFrame();
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(progress().getNextLevelIdx(), 3) << "the same level again, not the next";
}

// What the results record goes to the selected slot at once, and a new run of the
// game finds it there: the level opened after a finish (even with nothing improved)
// and the best Vells.
TEST_F(MenuRouterInGameTest, finishedLevelsAreKeptInTheSelectedSlotForTheNextRun) {
  LocalDataSlotMgr slots;
  menus().getSlotSelectionMenu()->getSlotButton(1)->onReleased();
  const std::filesystem::path slotFile = user.path() / "Documents" / "slot2.dat";
  play(3);
  finish(0);
  ASSERT_TRUE(std::filesystem::exists(slotFile)) << "the opened level 4 is saved";
  play(3);
  finish(20);

  // the game quits and starts again
  state.reset();
  state = std::make_unique<MainGameState>();
  state->setEngineEnabled(false);
  state->load();
  EXPECT_EQ(progress().getCurrentSlot(), 1);
  EXPECT_EQ(progress().levelProgress(3).m_iBestVells, 20);
  EXPECT_FALSE(progress().levelProgress(4).m_bLocked);
  EXPECT_TRUE(progress().levelProgress(5).m_bLocked);
  EXPECT_FALSE(std::filesystem::exists(user.path() / "Documents" / "slot1.dat")) << "slot 0 was not played";
}

TEST_F(MenuRouterInGameTest, nextAfterAnEarnedToothShowsTheToothScreenWhoseNextGoesOn) {
  play(3);
  finish(100);
  ASSERT_NE(progress().levelResults().flags & PlayerData::kToothEarned, 0);
  menus().onButtonReleased(menus().getResultsMenu()->getNextButton());
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), menus().getToothMenu());
  EXPECT_EQ(menus().getMenuTransition()->getDirection(), 2);
  menus().onButtonReleased(menus().getToothMenu()->getNextButton());
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(progress().getNextLevelIdx(), 4);
}

TEST_F(MenuRouterInGameTest, levelButtonsStartTheirOpenLevelsOfTheCurrentWorld) {
  progress().setCurrentWorld(2);
  TestSupport::setLocked(state->getProgress(), 23, false);
  LevelsMenu& levels = *menus().getLevelsMenu();
  levels.refresh();
  EXPECT_FALSE(levels.getNote().isShowing());
  menus().onButtonReleased(levels.getLevelButton(4));  // level 25: locked
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  // it says why (no strings here: the note is its key)
  EXPECT_TRUE(levels.getNote().isShowing());
  EXPECT_EQ(levels.getNote().getText(), U"STR_LEVEL_LOCKED_NOTE");
  menus().onButtonReleased(levels.getBossButton());  // locked too
  EXPECT_FALSE(session().getLoadingScreen().isRunning());
  menus().onButtonReleased(levels.getLevelButton(3));
  EXPECT_TRUE(session().getLoadingScreen().isRunning());
  EXPECT_EQ(progress().getNextLevelIdx(), 23);
  session().getLoadingScreen().stop();
  menus().onButtonReleased(levels.getBackButton());
  EXPECT_EQ(menus().getViewMgr()->getTransitionTarget(), menus().getWorldsMenu());
  EXPECT_EQ(menus().getMenuTransition()->getDirection(), 4);
}

// ---- the controller's grids on a short screen -------------------------------------------

TEST_F(MenuRouterTest, cursorGridsLieNinetyEightToTheRightBelowALogicalHeightOf700) {
  for (const int height : {768, 640}) {
    SCOPED_TRACE(height);
    device.computeViewport(height == 768 ? 1024 : 1136, height);
    makeMenus();
    MenuRouter& s = menus();
    const float shift = height < 700 ? 98.0f : 0.0f;
    struct Case {
      const char* name;
      Vesk::GameElement* menu;
      int column;
      int row;
      float x;
      bool shifted;
    };
    const Case cases[] = {
        {"main: play", s.getMainMenu(), 1, 0, 527.0f, true},
        {"main: leaderboards", s.getMainMenu(), 2, 3, 800.0f, true},
        {"options: music slider", s.getOptionsMenu(), 0, 0, 512.0f, false},
        {"options: reset", s.getOptionsMenu(), 0, 4, 512.0f, true},
        {"slots: back", s.getSlotSelectionMenu(), 0, 3, 100.0f, true},
        {"credits: back", s.getCreditsMenu(), 0, 0, 100.0f, true},
        {"gallery: back", s.getGalleryMenu(), 0, 3, 80.0f, true},
        {"heroes: back", s.getHeroesMenu(), 0, 4, 100.0f, true},
        {"worlds: heroes", s.getWorldsMenu(), 1, 0, 900.0f, true},
        {"levels: back", s.getLevelsMenu(), 0, 3, 80.0f, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NE(c.menu, nullptr);
      c.menu->start();
      EXPECT_FLOAT_EQ(s.getCursor().getGridPointX(c.column, c.row), c.x + (c.shifted ? shift : 0.0f));
      c.menu->stop();
    }
    state.reset();
  }
}

// ---- save slots: conflicts, summaries, busy looks ------------------------------------------

/// A data-slot manager in the state the test sets, with records of its own.
class RecordSlots final : public Vesk::DataSlotMgr {
 public:
  int getSlotCount() const override { return 3; }
  std::unique_ptr<std::uint8_t[]> loadSlot(int index, std::int32_t& outSize, std::int32_t maxBytes) override {
    auto bytes = std::make_unique<std::uint8_t[]>(static_cast<size_t>(maxBytes));
    outSize = 0;
    if (index >= 0 && index < 3 && records[index]) {
      outSize = std::min<std::int32_t>(maxBytes, SlotRecord::kSize);
      std::copy_n(records[index]->begin(), outSize, bytes.get());
    }
    return bytes;
  }
  bool saveSlot(int, const std::uint8_t*, std::int32_t) override { return true; }
  void refresh() override {}
  int getSlotState(int) const override { return state; }
  bool isCloudAvailable() const override { return cloud; }
  void resolveAllConflicts() override { ++resolutions; }
  std::optional<SlotRecord::Bytes> records[3];
  int state = kSlotReady;
  bool cloud = false;
  int resolutions = 0;
};

TEST_F(MenuRouterTest, everyVisitOfTheMainMenuMergesTheSlotsThatDiverged) {
  makeMenus();
  RecordSlots slots;
  menus().getMainMenu()->stop();
  menus().getMainMenu()->start();
  EXPECT_EQ(slots.resolutions, 1);
  menus().getMainMenu()->getOptionsButton()->onReleased();
  settle();
  menus().getOptionsMenu()->getBackButton()->onReleased();
  settle();
  EXPECT_EQ(slots.resolutions, 2);
}

TEST_F(MenuRouterTest, slotButtonsSumUpTheirSlotsOrShowDotsWhileTheSelectedOneIsBusy) {
  makeMenus();
  RecordSlots slots;
  SlotRecord::Levels some = SlotRecord::defaults();
  some[0] = {false, 100, 0};
  some[1] = {false, 40, 0};
  some[2] = {false, 0, 0};
  slots.records[1] = SlotRecord::write(some);
  SlotRecord::Levels more = SlotRecord::defaults();
  for (int k = 0; k < 10; ++k) more[static_cast<size_t>(k)] = {false, k < 2 ? 100 : 10, k == 9 ? 5000 : 0};
  slots.records[2] = SlotRecord::write(more);
  // the data hold the first two worlds' levels: the others open nothing
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path(), user.path());
  for (const int first : {0, 10}) {
    const std::string scene = state->getProgress().levelInfo(first).m_sName;
    std::ofstream(data.path() / (std::filesystem::path(scene).filename().string() + ".ckd")) << "scene";
  }
  SlotSelectionMenu& menu = *menus().getSlotSelectionMenu();
  menu.start();
  // no record: each world's first level is open, a new game; then the levels of the two built
  // worlds; one tooth is not counted out (texts are their keys here)
  const std::u32string expected[] = {U"STR_NEW_GAME", U"4 STR_LEVELS.", U"11 STR_LEVELS, 3 STR_TEETH."};
  for (int d = 0; d < 3; ++d) {
    ASSERT_NE(MenuSupport::shownText(*menu.getSlotButton(d)), nullptr);
    EXPECT_EQ(*MenuSupport::shownText(*menu.getSlotButton(d)), expected[d]) << d;
  }
  EXPECT_FLOAT_EQ(menu.getCloudLabel()->getY(), -100.0f) << "no cloud: the label stands off the screen";
  menu.stop();

  // the selected slot busy: every button grows its dots every 100 ms, three to thirteen
  slots.state = Vesk::DataSlotMgr::kSlotOpening;
  menu.start();
  std::vector<size_t> dots;
  for (int step = 0; step < 12; ++step) {
    dots.push_back(MenuSupport::shownText(*menu.getSlotButton(2))->size());
    TestSupport::runFrames(menu, 7);
  }
  EXPECT_EQ(dots, (std::vector<size_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 3, 4}));
  EXPECT_EQ(*MenuSupport::shownText(*menu.getSlotButton(0)), *MenuSupport::shownText(*menu.getSlotButton(2)))
      << "the busy test looks at the selected slot only, but every button shows the dots";
  // ready again, in the cloud: the summaries once more, and the label shows
  slots.state = Vesk::DataSlotMgr::kSlotReady;
  slots.cloud = true;
  TestSupport::runFrames(menu, 7);
  EXPECT_EQ(*MenuSupport::shownText(*menu.getSlotButton(2)), expected[2]);
  EXPECT_FLOAT_EQ(menu.getCloudLabel()->getY(), 110.0f);
}

TEST_F(MenuRouterTest, worldButtonsCountTheirIconsUpWhileTheSlotIsBusy) {
  makeMenus();
  RecordSlots slots;
  SlotRecord::Levels six = SlotRecord::defaults();
  for (int k = 0; k < 6; ++k) six[static_cast<size_t>(k)] = {false, 100, 0};
  slots.records[0] = SlotRecord::write(six);
  slots.state = Vesk::DataSlotMgr::kSlotWriting;
  ManyWorldsMenu& worlds = *menus().getWorldsMenu();
  worlds.start();
  std::vector<int> icons;
  for (int step = 0; step < 12; ++step) {
    icons.push_back(worlds.getWorldButton(0)->getIconCount());
    EXPECT_FALSE(worlds.getWorldButton(0)->isAtLeastFive());
    TestSupport::runFrames(worlds, 7);
  }
  EXPECT_EQ(icons, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
  slots.state = Vesk::DataSlotMgr::kSlotReady;
  TestSupport::runFrames(worlds, 7);
  EXPECT_EQ(worlds.getWorldButton(0)->getIconCount(), 6);
  EXPECT_TRUE(worlds.getWorldButton(0)->isAtLeastFive());
  EXPECT_EQ(worlds.getWorldButton(1)->getIconCount(), 0);
}

// ---- the gallery ------------------------------------------------------------------------------

TEST(GalleryAddressTest, aWallpapersAddressNamesItsServerItsStemAndTheDevicesForm) {
  const struct {
    int row;
    int width;
    float scale;
    const char* folder;
    const char* ending;
  } cases[] = {
      {0, 640, 2.0f, "/gamesites/Tavrin-Quenlor/ipad/wallpapers/KVD_", "_iPhone_Retina.png"},
      {14, 768, 1.0f, "/gamesites/Tavrin-Quenlor/ipad/wallpapers/KVD_", "_iPad_NonRetina.png"},
      {15, 1024, 2.0f, "/kvd_iOS/World_6/KVD_", "_iPad_Retina.png"},
      {17, 320, 1.0f, "/kvd_iOS/World_6/KVD_", "_iPhone_NonRetina.png"},
      {18, 2048, 3.0f, "/kvd_iOS/World_7/KVD_", "_iPad_Retina.png"},
      {20, 960, 1.5f, "/kvd_iOS/World_7/KVD_", "_iPhone_NonRetina.png"},
  };
  std::vector<std::string> stems;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string address = GalleryMenu::wallpaperAddress(c.row, c.width, c.scale);
    const size_t folder = address.find(c.folder);
    ASSERT_NE(folder, std::string::npos) << address;
    ASSERT_GE(address.size(), std::string(c.ending).size());
    EXPECT_EQ(address.substr(address.size() - std::string(c.ending).size()), c.ending);
    const std::string stem =
        address.substr(folder + std::string(c.folder).size(),
                       address.size() - folder - std::string(c.folder).size() - std::string(c.ending).size());
    EXPECT_FALSE(stem.empty());
    EXPECT_EQ(stem.find_first_of(" /?#"), std::string::npos) << stem;
    stems.push_back(stem);
  }
  std::sort(stems.begin(), stems.end());
  EXPECT_EQ(std::unique(stems.begin(), stems.end()), stems.end()) << "one stem a wallpaper";
  EXPECT_EQ(GalleryMenu::wallpaperAddress(21, 640, 2.0f), "");
}

TEST_F(MenuRouterTest, galleryShowsAnOpenWallpaperWholeAndKeepsTheFocusOnTheArrowsAcrossPages) {
  makeMenus();
  progress().setLevelProgress(0, {false, 100, 0});
  progress().saveProgress();
  GalleryMenu& gallery = *menus().getGalleryMenu();
  gallery.start();
  TestSupport::runFrames(gallery, 2);
  // a locked wallpaper's place takes no touch; an open one shows whole until the next touch
  gallery.getItem(1).button->onReleased();
  EXPECT_EQ(gallery.getShownWallpaper(), -1);
  gallery.getItem(0).button->onReleased();
  EXPECT_EQ(gallery.getShownWallpaper(), 0);
  gallery.getWallpaperButton()->onReleased();
  EXPECT_EQ(gallery.getShownWallpaper(), -1);

  // the controller on an arrow stays on an arrow as the pages change
  Vesk::Cursor& cursor = menus().getCursor();
  const auto press = [&](Vesk::Button* arrow, int column, int row) {
    cursor.setCell(column, row);
    arrow->onReleased();
    TestSupport::runFrames(gallery, 60);  // the pages' fade
    return std::pair{cursor.getColumn(), cursor.getRow()};
  };
  using Cell = std::pair<int32_t, int32_t>;
  EXPECT_EQ(press(gallery.getNextPageButton(), 0, 2), (Cell{0, 3})) << "page 1's next arrow";
  EXPECT_EQ(gallery.getCurrentPage(), 1);
  EXPECT_EQ(press(gallery.getNextPageButton(), 0, 3), (Cell{0, 0})) << "page 2's previous arrow";
  EXPECT_EQ(press(gallery.getPreviousPageButton(), 0, 0), (Cell{0, 0})) << "page 1's previous arrow";
  EXPECT_EQ(press(gallery.getPreviousPageButton(), 0, 0), (Cell{0, 2})) << "page 0's next arrow";
  EXPECT_EQ(gallery.getCurrentPage(), 0);
  // entering again focuses the cell saved at the last page change
  gallery.stop();
  gallery.start();
  EXPECT_EQ((Cell{cursor.getColumn(), cursor.getRow()}), (Cell{0, 2}));
}

}  // namespace
