// The front end's menus driven through the main game state's routing: which
// button shows which view with which slide, the world buttons and their content
// packs, the heroes confirm; then the menus over the real hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/input/IPInputMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/ButtonSlider.h"
#include "frontend/ButtonWithSound.h"
#include "frontend/CreditsMenu.h"
#include "frontend/EngineHost.h"
#include "frontend/GalleryMenu.h"
#include "frontend/HeroesSelectionMenu.h"
#include "frontend/LevelsMenu.h"
#include "frontend/MainGameState.h"
#include "frontend/ManyWorldsMenu.h"
#include "frontend/OneWorldButton.h"
#include "frontend/OptionsMenu.h"
#include "frontend/SlotSelectionMenu.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HubGame.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphic.h"
#include "support/TempDir.h"

namespace {

using TestSupport::TestClock;

/// The services a main game state needs, a user folder of its own, and frames of 16 ms.
class MenusTest : public ::testing::Test, protected TestSupport::GameServices {
 protected:
  MenusTest() : GameServices(&TestClock::read) { TestClock::nowUs = 1000000; }
  ~MenusTest() override { state.reset(); }

  /// The state with its menus in menu mode (no engine).
  void makeMenus() {
    state = std::make_unique<MainGameState>();
    state->setEngineEnabled(false);
    state->getMenuRouter().createMenus();
    state->getMenuRouter().setMenuMode(false);
  }
  void frame(int64_t ms = 16) { TestSupport::runFrames(*state, 1, ms); }
  /// Frames until the menu transition has come to rest (at most 2 s).
  void settle() {
    for (int i = 0; i < 125 && state->getMenuRouter().getViewMgr()->isInTransition(); ++i) frame();
  }

  TestSupport::UserFolder user;
  std::unique_ptr<MainGameState> state;
};

TEST_F(MenusTest, buttonsChangeViewsWithTheirSlideDirections) {
  makeMenus();
  MainGameState& s = *state;
  ASSERT_EQ(s.getMenuRouter().getViewMgr()->getView(), s.getMenuRouter().getMainMenu())
      << "the main menu is the first view";
  // a walk through the menus: each release (through the button's own listener) slides to its view
  struct Step {
    const char* name;
    std::function<Vesk::Button*()> button;
    std::function<Vesk::GameElement*()> view;
    int32_t direction;
  };
  const Step steps[] = {
      {"main: options", [&] { return s.getMenuRouter().getMainMenu()->getOptionsButton(); },
       [&] { return s.getMenuRouter().getOptionsMenu(); }, 2},
      {"options: credits", [&] { return s.getMenuRouter().getOptionsMenu()->getCreditsButton(); },
       [&] { return s.getMenuRouter().getCreditsMenu(); }, 2},
      {"credits: back", [&] { return s.getMenuRouter().getCreditsMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getOptionsMenu(); }, 1},
      {"options: slots", [&] { return s.getMenuRouter().getOptionsMenu()->getSlotSelectionButton(); },
       [&] { return s.getMenuRouter().getSlotSelectionMenu(); }, 2},
      {"slots: back", [&] { return s.getMenuRouter().getSlotSelectionMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getOptionsMenu(); }, 1},
      {"options: back", [&] { return s.getMenuRouter().getOptionsMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getMainMenu(); }, 1},
      {"main: gallery", [&] { return s.getMenuRouter().getMainMenu()->getGalleryButton(); },
       [&] { return s.getMenuRouter().getGalleryMenu(); }, 1},
      {"gallery: back", [&] { return s.getMenuRouter().getGalleryMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getMainMenu(); }, 2},
      {"main: heroes", [&] { return s.getMenuRouter().getMainMenu()->getHeroesButton(); },
       [&] { return s.getMenuRouter().getHeroesMenu(); }, 1},
      {"heroes: confirm back to main", [&] { return s.getMenuRouter().getHeroesMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getMainMenu(); }, 2},
      {"main: play", [&] { return s.getMenuRouter().getMainMenu()->getPlayButton(); },
       [&] { return s.getMenuRouter().getWorldsMenu(); }, 8},
      {"worlds: heroes", [&] { return s.getMenuRouter().getWorldsMenu()->getHeroesButton(); },
       [&] { return s.getMenuRouter().getHeroesMenu(); }, 1},
      {"heroes: confirm back to worlds", [&] { return s.getMenuRouter().getHeroesMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getWorldsMenu(); }, 2},
      {"worlds: back", [&] { return s.getMenuRouter().getWorldsMenu()->getBackButton(); },
       [&] { return s.getMenuRouter().getMainMenu(); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Vesk::Button* button = step.button();
    ASSERT_NE(button, nullptr);
    button->onReleased();
    EXPECT_EQ(s.getMenuRouter().getViewMgr()->getTransitionTarget(), step.view());
    EXPECT_EQ(s.getMenuRouter().getMenuTransition()->getDirection(), step.direction);
    EXPECT_FALSE(s.getLevelSession().getLoadingScreen().isRunning());
    settle();
    EXPECT_EQ(s.getMenuRouter().getViewMgr()->getView(), step.view());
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
  int channels = 0;
};

class RecordingBrowser final : public Vesk::BrowserMgr {
 public:
  void openURL(const char* address, int, int) override { opened.emplace_back(address); }
  std::vector<std::string> opened;
};

// The main menu's buttons that change no view ask a service instead; without the
// service (a device without score or cross-promotion manager) they do nothing.
TEST_F(MenusTest, mainMenuServiceButtonsAskTheirManagersAndStayOnTheMenu) {
  makeMenus();
  ArcadeMainMenu& menu = *state->getMenuRouter().getMainMenu();
  const auto staysOnTheMenu = [&] {
    EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
    EXPECT_EQ(state->getMenuRouter().getViewMgr()->getView(), state->getMenuRouter().getMainMenu());
    EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  };
  for (Vesk::Button* button :
       {menu.getAchievementsButton(), menu.getLeaderboardsButton(), menu.getChannelButton()}) {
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
      {"achievements", menu.getAchievementsButton(), 1, {}, 0},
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

TEST_F(MenusTest, buttonsOfOtherMenusAndUnknownButtonsChangeNothing) {
  makeMenus();
  // the options' reset asks first: its button only shows the popup
  state->getMenuRouter().getOptionsMenu()->getResetButton()->onReleased();
  EXPECT_TRUE(state->getMenuRouter().getOptionsMenu()->getConfirmPopup()->isActive());
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
  // a button no menu knows
  ButtonWithSound stranger(&state->getMenuRouter(), -1, -1, nullptr, true);
  state->getMenuRouter().onButtonReleased(&stranger);
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getView(), state->getMenuRouter().getMainMenu());
  // nothing is routed while the loading screen runs
  state->getLevelSession().getLoadingScreen().start([] {});
  state->getMenuRouter().getMainMenu()->getOptionsButton()->onReleased();
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
}

/// A data-slot manager in the state the test sets, counting the saves.
class StandInSlots final : public Vesk::DataSlotMgr {
 public:
  int getSlotCount() const override { return 3; }
  std::unique_ptr<std::uint8_t[]> loadSlot(int, std::int32_t&, std::int32_t) override { return nullptr; }
  void saveSlot(int, const std::uint8_t*, std::int32_t) override { ++saves; }
  void refresh() override {}
  int getSlotState(int) const override { return state; }
  int state = kSlotReady;
  int saves = 0;
};

TEST_F(MenusTest, worldButtonsOpenTheirWorldOrFetchItsPack) {
  makeMenus();
  ManyWorldsMenu& worlds = *state->getMenuRouter().getWorldsMenu();
  state->getMenuRouter().changeMenuView(&worlds, 8);
  // a world button acts only once the slide into the chooser has come to rest
  worlds.getWorldButton(5)->onReleased();
  EXPECT_EQ(worlds.getWorldButton(5)->getPackPath(), "200.0.6a/dlc_w6.zip");
  EXPECT_FALSE(state->getMenuRouter().isWorldPending(5));
  settle();
  {
    // while the current slot's progress is being opened no world opens
    StandInSlots slots;
    slots.state = 1;
    worlds.getWorldButton(2)->onReleased();
    EXPECT_EQ(state->getProgress().getCurrentWorld(), 0);
    EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
    EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
    // the promotion page's offer saves the progress and leaves the chooser where it is
    slots.state = StandInSlots::kSlotReady;
    worlds.getPromoPageButton()->onReleased();
    EXPECT_EQ(slots.saves, 1);
    EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), nullptr);
  }

  // world 6 with nothing installed asks for its main pack; world 7 then for its complement
  testing::internal::CaptureStdout();
  worlds.getWorldButton(5)->onReleased();
  EXPECT_EQ(worlds.getWorldButton(5)->getPackPath(), "200.0.6a/dlc_w6.zip");
  EXPECT_TRUE(state->getMenuRouter().isWorldPending(5));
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
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getView(), &worlds);
  EXPECT_FALSE(state->getLevelSession().getLoadingScreen().isRunning());
  EXPECT_EQ(state->getProgress().getCurrentWorld(), 5);

  // a world that ships with the game opens: its levels, or its first level when there is no levels menu
  worlds.getWorldButton(2)->onReleased();
  EXPECT_EQ(state->getProgress().getCurrentWorld(), 2);
  if (Vesk::GameElement* levels = state->getMenuRouter().getLevelsMenu()) {
    EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(), levels);
    EXPECT_EQ(state->getMenuRouter().getMenuTransition()->getDirection(), 8);
  } else {
    EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning());
    EXPECT_EQ(state->getProgress().getNextLevelIdx(), 20);
  }

  // once world 6's complement is installed its button opens it (and the pending flag goes)
  std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip") << "zip";
  std::ofstream(user.path() / "Documents" / "dlc_w6_complement.zip.OK") << '1';
  state->getLevelSession().getLoadingScreen().stop();
  settle();
  state->getMenuRouter().changeMenuView(&worlds, 8);
  settle();
  worlds.getWorldButton(5)->onReleased();
  EXPECT_FALSE(state->getMenuRouter().isWorldPending(5));
  EXPECT_TRUE(state->getLevelSession().getLoadingScreen().isRunning() ||
              state->getMenuRouter().getViewMgr()->isInTransition());
}

// The promotion page's dot is marked until its offer was seen; the seen offer is kept in
// the secondary flags' file, so the dot stays plain in the next run.
TEST_F(MenusTest, promotionDotIsMarkedUntilThePageIsVisitedThenPlainForGood) {
  constexpr int kPromoDot = ManyWorldsMenu::kWorldCount;
  const std::filesystem::path flags = user.path() / "Documents" / "secondarySave";
  makeMenus();
  EXPECT_TRUE(std::filesystem::exists(flags)) << "the main menu's start wrote the first flags";
  state->getMenuRouter().changeMenuView(state->getMenuRouter().getWorldsMenu(), 8);
  settle();
  EXPECT_EQ(state->getMenuRouter().getWorldsMenu()->getDotDrawable(kPromoDot), 395);
  EXPECT_EQ(state->getMenuRouter().getWorldsMenu()->getDotDrawable(4), 395) << "world 5 is still to download";
  state->getMenuRouter().getWorldsMenu()->getPromoPageButton()->onReleased();
  EXPECT_EQ(state->getMenuRouter().getWorldsMenu()->getDotDrawable(kPromoDot), 204);
  EXPECT_EQ(state->getMenuRouter().getWorldsMenu()->getDotDrawable(4), 395);
  std::ifstream in(flags, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, std::string("\1\1\0", 3));

  // the next run: the flags start set, the main menu reads them back
  state.reset();
  makeMenus();
  state->getMenuRouter().changeMenuView(state->getMenuRouter().getWorldsMenu(), 8);
  settle();
  EXPECT_FALSE(state->getProgress().isPromoPageNotVisited());
  EXPECT_EQ(state->getMenuRouter().getWorldsMenu()->getDotDrawable(kPromoDot), 204);
}

TEST_F(MenusTest, theMenuModeRunsTheMenusAndTheGameModeStopsThem) {
  makeMenus();
  EXPECT_FALSE(state->getMenuRouter().isInGame());
  EXPECT_TRUE(state->getMenuRouter().getViewMgr()->isActive());
  EXPECT_TRUE(state->getMenuRouter().getMainMenu()->isActive());
  // a level started from the loading screen: game mode, the menus stop
  state->getProgress().setNextLevelIdx(0);
  state->getLevelSession().getLoadingScreen().start();
  for (int i = 0; i < 200 && state->getLevelSession().getLoadingScreen().isRunning(); ++i) frame();
  EXPECT_TRUE(state->getMenuRouter().isInGame());
  EXPECT_FALSE(state->getMenuRouter().getViewMgr()->isActive());
  EXPECT_EQ(state->getProgress().getCurrentLevelIdx(), 0);
}

TEST_F(MenusTest, heroChoiceIsKeptInItsFileAndCheckedWhenRead) {
  makeMenus();
  HeroesSelectionMenu& heroes = *state->getMenuRouter().getHeroesMenu();
  // first launch: hero 0, written at once
  EXPECT_EQ(state->getProgress().getCurrentHero(), 0);
  const std::filesystem::path file = user.path() / "Documents" / HeroesSelectionMenu::kFileName;
  ASSERT_TRUE(std::filesystem::exists(file));
  heroes.getHeroButton(2)->onReleased();
  EXPECT_EQ(state->getProgress().getCurrentHero(), 2);
  EXPECT_EQ(std::filesystem::file_size(file), 1u);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(in.get(), 2);
  in.close();
  // a byte beyond the offered heroes is not taken
  std::ofstream(file, std::ios::binary | std::ios::trunc).put(char(9));
  TestSupport::LogCapture log;
  heroes.loadSelectedHero();
  EXPECT_EQ(state->getProgress().getCurrentHero(), 0);
  EXPECT_TRUE(log.contains("TQHeroe: at byte 0: expected 0 to 3, found 9"));
}

TEST_F(MenusTest, slotChoiceIsKeptInItsFile) {
  makeMenus();
  SlotSelectionMenu& slots = *state->getMenuRouter().getSlotSelectionMenu();
  EXPECT_EQ(state->getProgress().getCurrentSlot(), 0);
  slots.getSlotButton(2)->onReleased();
  EXPECT_EQ(state->getProgress().getCurrentSlot(), 2);
  state->getProgress().setCurrentSlot(0);
  slots.loadSelectedSlot();
  EXPECT_EQ(state->getProgress().getCurrentSlot(), 2);
  // a slot beyond the three is refused, and said so
  std::ofstream(user.path() / "Documents" / SlotSelectionMenu::kFileName, std::ios::binary | std::ios::trunc)
      .put(char(3));
  TestSupport::LogCapture log;
  slots.loadSelectedSlot();
  EXPECT_EQ(state->getProgress().getCurrentSlot(), 0);
  EXPECT_TRUE(log.contains("TQselectedSlot: at byte 0: expected 0 to 2, found 3"));
}

TEST_F(MenusTest, optionsResetStartsANewGameInTheSelectedSlot) {
  LocalDataSlotMgr slots;
  makeMenus();
  state->getMenuRouter().getSlotSelectionMenu()->getSlotButton(1)->onReleased();
  state->getProgress().setLevelProgress(3, {false, 80, 0});
  state->getProgress().setLevelProgress(9, {false, 10, 5000});
  state->getProgress().saveProgress();
  // the confirmed reset reaches the state as the reset button's release
  state->getMenuRouter().onButtonReleased(state->getMenuRouter().getOptionsMenu()->getResetButton());
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getView(), state->getMenuRouter().getMainMenu())
      << "no view change";
  std::vector<char> expected(493, 0);
  expected[0] = 3;
  for (int k = 0; k < 70; ++k) expected[static_cast<std::size_t>(2 + 7 * k)] = k % 10 != 0 ? 1 : 0;
  std::ifstream in(user.path() / "Documents" / "slot2.dat", std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), expected);
  EXPECT_EQ(state->getProgress().levelProgress(3).m_iBestVells, 0);
  EXPECT_TRUE(state->getProgress().levelProgress(9).m_bLocked);
}

TEST_F(MenusTest, creditsRunThroughTheirPagesThenGoBackOnce) {
  makeMenus();
  CreditsMenu& credits = *state->getMenuRouter().getCreditsMenu();
  state->getMenuRouter().changeMenuView(state->getMenuRouter().getOptionsMenu(), 2);
  settle();
  state->getMenuRouter().getOptionsMenu()->getCreditsButton()->onReleased();
  settle();
  ASSERT_EQ(state->getMenuRouter().getViewMgr()->getView(), &credits);
  // without a touch every page takes its time or its slow slide up (a pixel a frame),
  // whichever is longer,
  // then the credits go back to the options
  int64_t total = 0;
  for (const CreditPageRecord& page : CreditsMenu::kPages) total += std::max<int64_t>(page.durationMs, 17000);
  for (int64_t t = 0; t < total && state->getMenuRouter().getViewMgr()->getTransitionTarget() == nullptr;
       t += 16)
    frame();
  EXPECT_EQ(credits.getPageIndex(), CreditsMenu::kPageCount);
  EXPECT_EQ(state->getMenuRouter().getViewMgr()->getTransitionTarget(),
            state->getMenuRouter().getOptionsMenu());
  EXPECT_FALSE(credits.isActive());
}

TEST_F(MenusTest, galleryUnlocksByTheCollectedTotal) {
  makeMenus();
  GalleryMenu& gallery = *state->getMenuRouter().getGalleryMenu();
  state->getMenuRouter().changeMenuView(&gallery, 1);
  settle();
  frame();
  // nothing collected: all locked, the counter reads 0/6300
  const std::u32string* counter = gallery.getCounterLabel()->getTextView()->getText();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(*counter, U"0/6300");
  for (int i = 0; i < GalleryMenu::kItemCount; ++i) EXPECT_TRUE(gallery.getItem(i).locked) << i;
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

TEST_F(MenusTest, volumesStartAt99ComeFromTheirFileAndAreWrittenByBack) {
  // first launch: no file, both sliders and volumes at 99
  makeMenus();
  OptionsMenu* options = state->getMenuRouter().getOptionsMenu();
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
  EXPECT_EQ(state->getMenuRouter().getOptionsMenu()->getMusicSlider()->getValue(), 99);
  EXPECT_EQ(state->getMenuRouter().getOptionsMenu()->getSoundSlider()->getValue(), 7);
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

TEST_F(MenusTest, aSliderFollowsAFingerThatGrabbedItsKnobAndDropsAFastOne) {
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

#ifdef TAVRIN_DATA_DIR

/// The menus over the real hub: confirming the hero in the scene goes back at
/// once; another hero is swapped behind the loading screen.
TEST(MenusOverTheHubTest, heroesConfirmSwapsTheHeroOnlyWhenHeChanged) {
  {
    TestSupport::HubGame game(TAVRIN_DATA_DIR, true, TestSupport::GameServices::kAll);
    MainGameState& state = game.state;
    auto settle = [&] {
      for (int i = 0; i < 125 && state.getMenuRouter().getViewMgr()->isInTransition(); ++i) game.frames(1);
    };
    game.frames(2);
    EXPECT_FALSE(state.getMenuRouter().isInGame()) << "the hub runs behind the menus";
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getView(), state.getMenuRouter().getMainMenu());
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_EQ(state.getLevelSession().getHeroActor()->getTemplatePath(), heroActorPath(0));

    // the same hero: straight back to the main menu
    state.getMenuRouter().getMainMenu()->getHeroesButton()->onReleased();
    settle();
    state.getMenuRouter().getHeroesMenu()->getBackButton()->onReleased();
    EXPECT_FALSE(state.getLevelSession().getLoadingScreen().isRunning());
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getTransitionTarget(), state.getMenuRouter().getMainMenu());
    settle();

    // another hero: the loading screen swaps him in and shows the main menu again
    state.getMenuRouter().getMainMenu()->getHeroesButton()->onReleased();
    settle();
    state.getMenuRouter().getHeroesMenu()->getHeroButton(1)->onReleased();
    state.getMenuRouter().getHeroesMenu()->getBackButton()->onReleased();
    EXPECT_TRUE(state.getLevelSession().getLoadingScreen().isRunning());
    for (int i = 0; i < 200 && state.getLevelSession().getLoadingScreen().isRunning(); ++i) game.frames(1);
    EXPECT_FALSE(state.getLevelSession().getLoadingScreen().isRunning());
    ASSERT_NE(state.getLevelSession().getHeroActor(), nullptr);
    EXPECT_EQ(state.getLevelSession().getHeroActor()->getTemplatePath(), heroActorPath(1));
    EXPECT_EQ(state.getMenuRouter().getViewMgr()->getView(), state.getMenuRouter().getMainMenu());
    EXPECT_FALSE(state.getMenuRouter().isInGame());
    game.frames(2);
  }
}

#endif  // TAVRIN_DATA_DIR

}  // namespace
