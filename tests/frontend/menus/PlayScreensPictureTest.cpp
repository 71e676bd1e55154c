// The play screens, the world chooser, the gallery, the options and the in-game HUD drawn
// headless over the game's real content (pictures, fonts, strings) through the OpenGL ES
// renderer, compared with stored pictures. Refresh them after an intended change of look with
// TAVRIN_UPDATE_REFERENCES=1, look at them, and check them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/GFXAdapter.h"
#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/host/EngineHost.h"
#include "frontend/host/TQGraphicWrapper.h"
#include "frontend/menus/AchievementsMenu.h"
#include "frontend/menus/CreditsMenu.h"
#include "frontend/menus/GalleryMenu.h"
#include "frontend/menus/GetToothMenu.h"
#include "frontend/menus/HeroesSelectionMenu.h"
#include "frontend/menus/IntroScreen.h"
#include "frontend/menus/LevelThumbnail.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/ManyWorldsMenu.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneByteFile.h"
#include "frontend/menus/OneWorldButton.h"
#include "frontend/menus/OptionsMenu.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/menus/SlotSelectionMenu.h"
#include "frontend/music/MusicMgr.h"
#include "frontend/states/MainGameState.h"
#include "frontend/support/FrontEndPictureTest.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/HeadlessWindow.h"
#include "frontend/support/PackSettings.h"
#include "frontend/support/ScopeGuards.h"
#include "platform/image/Png.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "support/ProgressEdits.h"
#include "support/ReferencePicture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

#ifdef TAVRIN_CONTENT_DIR

namespace {

using TestSupport::TestClock;

class PlayScreensPictureTest : public TestSupport::FrontEndPictureTest {
 protected:
  void SetUp() override {
    TestClock::nowUs = 1000000;
    FrontEndPictureTest::SetUp();
  }
  void TearDown() override {
    m_thumbnailUser.reset();  // before the content folder's own guard goes
    FrontEndPictureTest::TearDown();
  }
  void frame(Vesk::GameElement& menu) {
    TestClock::nowUs += 16000;
    shoot([&](Vesk::Graphic* g) { menu.paint(g); });  // buttons test their touch boxes while painted
    menu.execute(16);
  }

  /// The scene path of a level whose thumbnail is the k-th plain one of the test (0 to 9): a sky
  /// over a ground, each in colours of its own, written to the user folder, where the file
  /// manager finds a picture the data folder lacks. The grid's pictures show these in place of
  /// the levels' own, so a change to a level leaves them as they are (the levels' own thumbnails
  /// are checked, picture-free, with the generated pictures).
  std::string plainThumbnailScene(int k) {
    static constexpr std::uint8_t kSky[10][3] = {
        {150, 200, 240}, {240, 190, 120}, {120, 110, 200}, {200, 230, 160}, {250, 150, 160},
        {40, 50, 90},    {170, 170, 180}, {250, 220, 100}, {110, 200, 190}, {200, 140, 220}};
    static constexpr std::uint8_t kGround[10][3] = {
        {70, 150, 60}, {140, 90, 50},  {60, 60, 60}, {30, 110, 110}, {120, 60, 30},
        {90, 140, 40}, {150, 120, 80}, {40, 80, 40}, {100, 50, 100}, {200, 170, 110}};
    if (!m_thumbnailUser) m_thumbnailUser.emplace(std::filesystem::path(), m_thumbnailDir.path());
    const std::string scene = "plain_thumbnail_" + std::to_string(k);
    Platform::RgbaImage picture;
    picture.width = std::uint32_t(LevelThumbnail::kWidth);
    picture.height = std::uint32_t(LevelThumbnail::kHeight);
    picture.pixels.resize(std::size_t(picture.width) * picture.height * 4);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      const std::uint8_t* colour = y < picture.height * 3 / 5 ? kSky[k] : kGround[k];
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        std::uint8_t* p = &picture.pixels[(std::size_t(y) * picture.width + x) * 4];
        std::copy(colour, colour + 3, p);
        p[3] = 255;
      }
    }
    std::string error;
    EXPECT_TRUE(Platform::encodePngFile(
        Platform::Paths::documentsDir() + "/" + LevelThumbnail::fileNameOf(scene + ".isc"), picture, error))
        << error;
    return "vesk/test/" + scene + ".isc";
  }

  /// The menu as it stands matches the stored picture; then it stops and lets go of its data.
  template <class Menu>
  void expectPictureThenClose(Menu& menu, const std::string& picture) {
    EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) { menu.paint(g); }),
                                                     reference(picture)))
        << picture;
    menu.stop();
    menu.release();
  }

  /// The level grid of the current world after a few frames: each of its nine level buttons shows
  /// a thumbnail, and the whole grid matches the stored picture.
  void expectThumbnailGrid(const std::string& picture) {
    LevelsMenu menu(nullptr, progress);
    menu.load();
    menu.start();
    for (int i = 0; i < 3; ++i) frame(menu);
    for (int k = 0; k < 9; ++k) {
      EXPECT_NE(dynamic_cast<LevelThumbnailView*>(menu.getLevelButton(k)->getDrawable()), nullptr) << k;
    }
    expectPictureThenClose(menu, picture);
  }

  MusicMgr music;
  PlayerData progress;

 private:
  TestSupport::TempDir m_thumbnailDir;
  std::optional<TestSupport::ScopedPaths> m_thumbnailUser;
};

TEST_F(PlayScreensPictureTest, levelsMenuOfTheFirstWorld) {
  progress.setCurrentWorld(0);
  // the first four levels show the thumbnails of their scenes; the fifth names a scene that
  // has none and keeps its placeholder picture
  for (int k = 0; k < 5; ++k) {
    LevelInfo level;
    level.m_sName = k < 4 ? plainThumbnailScene(k) : "vesk/world1/nolevel.isc";
    progress.assignLevelDefinition(k, level);
  }
  progress.setLevelProgress(4, {false, 0, 0});
  progress.setLevelProgress(0, {false, 100, 0});
  progress.setLevelProgress(1, {false, 46, 0});
  progress.setLevelProgress(2, {false, 9, 0});
  progress.setLevelProgress(3, {false, 0, 0});
  LevelsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(dynamic_cast<LevelThumbnailView*>(menu.getLevelButton(k)->getDrawable()), nullptr) << k;
  }
  EXPECT_EQ(menu.getLevelButton(4)->getDrawable(), menu.getLevelView(4));
  expectPictureThenClose(menu, "levels_menu.png");
}

// Every level of the first world open and played: each of the nine level buttons shows the
// thumbnail of its own scene in its frame, each in its own place, beside the beaten boss's button.
TEST_F(PlayScreensPictureTest, levelsMenuShowsEachLevelsOwnThumbnail) {
  progress.setCurrentWorld(0);
  for (int k = 0; k < 10; ++k) {
    LevelInfo level;
    level.m_sName = plainThumbnailScene(k);
    progress.assignLevelDefinition(k, level);
    progress.setLevelProgress(k, {false, 100, k == 9 ? 600000 : 0});
  }
  expectThumbnailGrid("levels_menu_thumbnails.png");
}

// World 2's grid with every level played: its own title, each of the nine level buttons showing
// the thumbnail of its own scene under its own stars, beside the beaten boss.
TEST_F(PlayScreensPictureTest, levelsMenuOfTheSecondWorldShowsItsLevelsThumbnails) {
  progress.setCurrentWorld(1);
  const int vells[9] = {100, 88, 100, 64, 97, 100, 73, 91, 58};
  for (int k = 0; k < 10; ++k) {
    LevelInfo level;
    level.m_sName = plainThumbnailScene(k);
    progress.assignLevelDefinition(10 + k, level);
    progress.setLevelProgress(10 + k, {false, k < 9 ? vells[k] : 0, k == 9 ? 754000 : 0});
  }
  expectThumbnailGrid("levels_menu_world2.png");
}

// The boss beaten in just under an hour: its best time stands whole on its plate, on the screen.
TEST_F(PlayScreensPictureTest, levelsMenuShowsTheBeatenBossTimeOnItsPlate) {
  progress.setCurrentWorld(0);
  for (int level = 0; level < 9; ++level) progress.setLevelProgress(level, {false, 100, 0});
  progress.setLevelProgress(9, {false, 0, 3599990});
  LevelsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  ASSERT_TRUE(menu.isBossTimeShown());
  EXPECT_EQ(*menu.getBossTimeText(), U"59:59.99");
  expectPictureThenClose(menu, "levels_menu_boss_time.png");
}

// The locked boss pressed: the explanation panel comes in, its text on its plate.
TEST_F(PlayScreensPictureTest, levelsMenuExplainsTheLockedBoss) {
  progress.setCurrentWorld(0);
  for (int level = 0; level < 4; ++level) progress.setLevelProgress(level, {false, 100, 0});
  LevelsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  menu.setBossPressed(true);
  for (int i = 0; i < 40; ++i) frame(menu);  // the panel has slid in
  expectPictureThenClose(menu, "levels_panel.png");
}

TEST_F(PlayScreensPictureTest, resultsOfALevelWithFiftyVells) {
  progress.setCurrentLevelIdx(3);
  progress.levelResults().counter = 50;
  progress.levelResults().levelTimeMs = 42000;
  progress.setLevelProgress(3, {false, 60, 0});  // no new best: the buttons follow the count
  ResultsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 200 && menu.getState() != ResultsMenu::kStateButtons; ++i) frame(menu);
  ASSERT_EQ(menu.getState(), ResultsMenu::kStateButtons);
  for (int i = 0; i < 20; ++i) frame(menu);  // the medals' and buttons' effects settle
  expectPictureThenClose(menu, "results_menu.png");
}

TEST_F(PlayScreensPictureTest, pauseMenuShowsItsThreeButtonsBesideTheirTexts) {
  PauseMenuLayout layout;
  PauseMenu menu(nullptr, layout);
  menu.setContinueVisible(true);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "pause_menu.png");
}

// Every achievement by its name, the unlocked ones bright, under the count, on an opaque plate:
// nothing of the busy scene under the menu shows between the rows.
TEST_F(PlayScreensPictureTest, achievementsListEachAchievementUnderTheirCountOnAnOpaquePlate) {
  TestSupport::UserFolder user;
  IOSScoreManager scores;
  scores.setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  for (const int index : {0, 5, 14}) scores.unlockAchievement(scores.getTable()->getAchievement(index));
  AchievementsMenu menu(nullptr);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  ASSERT_EQ(menu.getRowCount(), 17) << "one row an achievement, none for the empty places";
  for (int k = 0; k < menu.getRowCount(); ++k)
    EXPECT_EQ(menu.isRowUnlocked(k), k == 0 || k == 5 || k == 14) << k;
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot([&](Vesk::Graphic* g) {
                                                     paintBusyScene(g);
                                                     menu.paint(g);
                                                   }),
                                                   reference("achievements_menu.png")));
  menu.stop();
  menu.release();
}

// Nothing collected yet: every wallpaper of the first page locked, each lock over its
// thumbnail's place under its threshold.
TEST_F(PlayScreensPictureTest, galleryShowsItsLockedWallpapers) {
  GalleryMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "gallery_locked.png");
}

TEST_F(PlayScreensPictureTest, optionsMenuShowsBothVolumeSliders) {
  OptionsMenu menu(nullptr);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "options_menu.png");
}

// World 3's page with four plain dots and the marked dots of the worlds still to
// download and of the promotion page; then, every pack installed, each world's button
// shows a picture of its own.
TEST_F(PlayScreensPictureTest, worldChooserShowsEachWorldsOwnPictureAndItsDots) {
  TestSupport::UserFolder user;
  progress.setCurrentWorld(2);
  {
    ManyWorldsMenu menu(nullptr, progress);
    menu.load();
    menu.start();
    for (int i = 0; i < 3; ++i) frame(menu);
    expectPictureThenClose(menu, "world_chooser.png");
  }

  // installed: the archive and its marker
  Vesk::IPPersistentMgr persistence;
  for (const std::string archive : {"dlc_1.zip", "dlc_w6.zip", "dlc_w7.zip"}) {
    std::ofstream(Platform::Paths::documentsDir() + "/" + archive) << "zip";
    std::ofstream(Platform::Paths::documentsDir() + "/" + archive + ".OK") << '1';
  }
  ManyWorldsMenu menu(nullptr, progress);
  menu.load();
  std::vector<Platform::RgbaImage> shots;
  for (int world = 0; world < ManyWorldsMenu::kWorldCount; ++world) {
    progress.setCurrentWorld(world);
    menu.start();  // shows the current world's page
    for (int i = 0; i < 3; ++i) frame(menu);
    shots.push_back(shoot([&](Vesk::Graphic* g) { menu.paint(g); }));
    menu.stop();
  }
  menu.release();
  // the share of the world picture's box (170 x 170 around the button) that differs
  const auto differingShare = [](const Platform::RgbaImage& a, const Platform::RgbaImage& b) {
    int differing = 0;
    for (uint32_t y = 215; y < 385; ++y) {
      for (uint32_t x = 427; x < 597; ++x) {
        const size_t at = (size_t(y) * a.width + x) * 4;
        int delta = 0;
        for (int c = 0; c < 3; ++c) delta = std::max(delta, std::abs(a.pixels[at + c] - b.pixels[at + c]));
        if (delta > 24) ++differing;
      }
    }
    return differing / (170.0 * 170.0);
  };
  for (size_t i = 0; i < shots.size(); ++i) {
    for (size_t j = i + 1; j < shots.size(); ++j) {
      EXPECT_GT(differingShare(shots[i], shots[j]), 0.1) << "worlds " << i << " and " << j;
    }
  }
}

// World 6's pack not installed, in a chooser without the promotion page (seven dots stand
// centred). With the game's default settings no download of it can succeed (its content server
// cannot exist and the pack has no pinned hash): the card shows "Not open yet", dimmed like the
// other worlds that are not built, and takes no press. With a server and the pack's hash set it
// asks to download the world, its question whole under the download icon.
TEST_F(PlayScreensPictureTest, worldChooserOffersADownloadOnlyWhenItCanSucceed) {
  struct Case {
    const char* name;
    TestSupport::PackSettings (*settings)(Vesk::FileMgr&);
    bool offered;
    const char* picture;
  };
  const Case cases[] = {
      {"the default settings", &TestSupport::PackSettings::defaults, false, "world_chooser_closed.png"},
      {"a server and the pack's hash", &TestSupport::PackSettings::everyWorldPinned, true,
       "world_chooser_download.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::UserFolder user;
    const TestSupport::PackSettings packs = c.settings(files);
    progress.setCurrentWorld(5);
    ManyWorldsMenu menu(nullptr, progress, false);
    EXPECT_EQ(menu.getPromoPageButton(), nullptr);
    EXPECT_EQ(menu.getDotCount(), ManyWorldsMenu::kWorldCount);
    menu.load();
    menu.start();
    for (int i = 0; i < 3; ++i) frame(menu);
    for (int world = 4; world < ManyWorldsMenu::kWorldCount; ++world) {
      const OneWorldButton& button = *menu.getWorldButton(world);
      EXPECT_EQ(button.showsDownload(), c.offered) << "world " << world + 1;
      EXPECT_EQ(button.showsLocked(), !c.offered) << "world " << world + 1;
    }
    const OneWorldButton& shown = *menu.getWorldButton(5);
    EXPECT_EQ(shown.isClickable(), c.offered) << "a press only where a download can start";
    const Vesk::TextView* caption = shown.getTextView();
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->getText(), nullptr);
    EXPECT_EQ(*caption->getText() == MenuSupport::text("STR_WORLD_NOT_BUILT", 50), !c.offered);
    expectPictureThenClose(menu, c.picture);
  }
}

// Halfway from world 1 to world 2 (both built) the pages slide at their full strength, cut at the
// border of the plate's face: nothing of a page shows beside the plate, where the backdrop stays
// untouched, and the world 1 card shows as it does at rest, only moved.
TEST_F(PlayScreensPictureTest, worldChooserPagesSlideWholeInsideThePlate) {
  TestSupport::UserFolder user;
  for (const int world : {0, 1}) {
    LevelInfo level;
    level.m_sName = "vesk/world" + std::to_string(world + 1) + "/w" + std::to_string(world + 1) + "_l1.isc";
    progress.assignLevelDefinition(world * 10, level);
  }
  progress.setCurrentWorld(0);
  ManyWorldsMenu menu(nullptr, progress, false);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  EXPECT_FALSE(menu.getWorldButton(0)->showsLocked());
  EXPECT_FALSE(menu.getWorldButton(1)->showsLocked());
  const Platform::RgbaImage resting = shoot([&](Vesk::Graphic* g) { menu.paint(g); });
  menu.scrollToPage(1);
  for (int i = 0; i < 60 && menu.getOffset() > -0.4f * ManyWorldsMenu::kPageStep; ++i) frame(menu);
  const bool moving = menu.isMoving();
  const float offset = menu.getOffset();
  const Platform::RgbaImage sliding = shoot([&](Vesk::Graphic* g) { menu.paint(g); });
  expectPictureThenClose(menu, "world_chooser_sliding.png");
  ASSERT_TRUE(moving);
  ASSERT_LT(offset, -0.3f * ManyWorldsMenu::kPageStep);
  ASSERT_GT(offset, -0.6f * ManyWorldsMenu::kPageStep);
  const auto at = [](const Platform::RgbaImage& image, int x, int y) {
    return &image.pixels[(size_t(y) * image.width + size_t(x)) * 4];
  };
  const auto differ = [](const uint8_t* a, const uint8_t* b) {
    int delta = 0;
    for (int k = 0; k < 3; ++k) delta = std::max(delta, std::abs(a[k] - b[k]));
    return delta > 24;
  };
  // beside the plate, over the height the pages cover, the backdrop as it was at rest
  const int plateLeft = int(ManyWorldsMenu::kPlateLeft);
  const int plateRight = int(ManyWorldsMenu::kPlateLeft + ManyWorldsMenu::kPlateWidth);
  int outside = 0;
  for (int y = 200; y < 500; ++y) {
    for (int x = 0; x < 1024; ++x) {
      if (x >= plateLeft && x < plateRight) continue;
      if (differ(at(sliding, x, y), at(resting, x, y))) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels of a page beside the plate";
  // world 1's picture (170 x 170 around the button's centre at rest), moved by the slide, where
  // it stands on the plate's face: the same colours as at rest, but along its outlines, which
  // fall between pixels at a slide's fractional offsets (a faded card differs nearly everywhere)
  const int shift = int(std::lround(offset));
  int compared = 0;
  int changed = 0;
  for (int y = 215; y < 385; ++y) {
    for (int x = 427; x < 597; ++x) {
      if (x + shift < plateLeft + 10) continue;
      ++compared;
      if (differ(at(sliding, x + shift, y), at(resting, x, y))) ++changed;
    }
  }
  ASSERT_GT(compared, 170 * 40);
  EXPECT_LT(changed, compared / 5) << "world 1's card is faded or changed while it slides";
}

// The promotion page, where the sibling app can be offered: its card says what it offers under
// its star, in dark ink on the card's light face.
TEST_F(PlayScreensPictureTest, worldChooserPromotionPageSaysWhatItOffers) {
  TestSupport::UserFolder user;
  progress.setCurrentWorld(2);
  ManyWorldsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  frame(menu);
  menu.scrollToPage(ManyWorldsMenu::kWorldCount);
  for (int i = 0; i < 120; ++i) frame(menu);
  expectPictureThenClose(menu, "world_chooser_promotion.png");
}

// Once the promotion page's offer was seen (the game flow clears its flag), releasing the
// page's button turns its dot plain at once; the other dots keep their marks.
TEST_F(PlayScreensPictureTest, worldChooserPromotionDotTurnsPlainAfterTheVisit) {
  TestSupport::UserFolder user;
  progress.setCurrentWorld(2);
  ManyWorldsMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  frame(menu);
  progress.setPromoPageVisited();
  menu.getPromoPageButton()->onReleased();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "world_chooser_visited.png");
}

// The slot selection: the selected slot's button in its own picture, each slot summed up.
TEST_F(PlayScreensPictureTest, slotSelectionSumsUpEachSlot) {
  TestSupport::UserFolder user;
  Vesk::IPPersistentMgr persistence;
  LocalDataSlotMgr slots;
  progress.setCurrentSlot(1);
  progress.setLevelProgress(0, {false, 100, 0});
  progress.setLevelProgress(1, {false, 100, 0});
  progress.setLevelProgress(2, {false, 12, 0});
  progress.saveProgress();
  SlotSelectionMenu menu(nullptr, progress);
  OneByteFile::write(SlotSelectionMenu::kFileName, 1);
  menu.load();
  menu.start();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "slot_selection.png");
}

// The credits' first page, slid in.
TEST_F(PlayScreensPictureTest, creditsShowTheirFirstPage) {
  CreditsMenu menu(nullptr);
  menu.load();
  menu.start();
  for (int i = 0; i < 30; ++i) frame(menu);
  expectPictureThenClose(menu, "credits.png");
}

// Mid-way through the slide from the first page to the second: the first page's last lines fade
// out under the plate's top border and the second's first lines rise from inside its bottom
// border; no letter stands on the border or outside the plate.
TEST_F(PlayScreensPictureTest, creditsSlideOnlyInsideTheirPlate) {
  CreditsMenu menu(nullptr);
  menu.load();
  menu.start();
  // the first page's six seconds, then most of the slide (no picture needed on the way)
  for (int i = 0; i < 790; ++i) {
    TestClock::nowUs += 16000;
    menu.execute(16);
  }
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "credits_sliding.png");
}

// The heroes: four buttons with their portraits, the selected one framed.
TEST_F(PlayScreensPictureTest, heroesMenuFramesTheSelectedHero) {
  TestSupport::UserFolder user;
  Vesk::IPPersistentMgr persistence;
  HeroesSelectionMenu menu(nullptr, progress);
  menu.load();
  menu.start();
  menu.getHeroButton(2)->onReleased();
  for (int i = 0; i < 3; ++i) frame(menu);
  expectPictureThenClose(menu, "heroes_menu.png");
}

// The tooth screen of a world's first tooth, once the tooth is taken: the count, the text and Next.
TEST_F(PlayScreensPictureTest, toothScreenOfAWorldsFirstTooth) {
  progress.setCurrentLevelIdx(3);
  GetToothMenu menu(nullptr, progress, nullptr);
  menu.load();
  menu.start();
  for (int i = 0; i < 90; ++i) frame(menu);
  expectPictureThenClose(menu, "tooth_screen.png");
}

// The tooth screen with its keeper of teeth, drawn by the engine through the graphic
// wrapper: he waits, takes the tooth (its place in the row of ten over his head holds it
// arriving, then at rest), and the screen then moves on to "Happy" with Next; the fifth
// tooth goes on with the long celebration, state after state.
TEST_F(PlayScreensPictureTest, toothScreenShowsItsKeeperTakingTheTooth) {
  EngineHost host;
  TestSupport::AtScopeEnd shutdown([&host] { host.shutdownEngine(); });
  host.initEngine();
  progress.setCurrentLevelIdx(3);
  GetToothMenu menu(nullptr, progress, &host);
  menu.load();
  ASSERT_NE(menu.getCharacter().getActor(), nullptr);
  for (int i = 0; i < 120 && !menu.getCharacter().isActorReady(); ++i) host.updateEngine();
  ASSERT_TRUE(menu.getCharacter().isActorReady());
  TQGraphicWrapper wrapper(&graphic);
  const auto paintThrough = [&](Vesk::Graphic*) {
    // as the game state draws: the engine's frame, then the menus over the logical screen
    host.drawEngine();
    // this fixture's device has no logical screen of its own: the engine draws over the window's
    ORV::GFXAdapter::instance()->setScreenSize(kWidth, kHeight);
    graphic.setOrthographic(0, 0, kWidth, kHeight, -1000, 1000);
    graphic.loadMatrix(Vesk::kIdentityMatrix);
    wrapper.beginFrame();
    menu.paint(&wrapper);
    wrapper.endFrame();
  };
  menu.start();
  EXPECT_EQ(menu.getToothInput(0), 0) << "the world's first tooth: every place empty";
  int frames = 0;
  const auto step = [&] {
    TestClock::nowUs += 16000;
    shoot(paintThrough);
    menu.execute(16);
    host.updateEngine();  // the menu world animates its actors
    ++frames;
  };
  while (menu.getState() == GetToothMenu::kStateWait) step();
  EXPECT_EQ(frames, 64) << "one second after entry";
  EXPECT_EQ(menu.getToothInput(0), 1) << "the tooth arriving";
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(menu.getState(), GetToothMenu::kStateGet) << "still taking the tooth";
  EXPECT_FALSE(menu.isNextShown());
  EXPECT_TRUE(
      TestSupport::matchesReferencePicture(shoot(paintThrough), reference("tooth_screen_keeper.png")));
  for (int i = 0; i < 300 && menu.getState() == GetToothMenu::kStateGet; ++i) step();
  EXPECT_EQ(menu.getState(), GetToothMenu::kStateDone);
  EXPECT_EQ(menu.getToothInput(0), 2) << "the tooth in its place";
  EXPECT_EQ(*menu.getCounterText(), U"1/5");
  EXPECT_TRUE(menu.isNextShown());
  menu.stop();

  for (int level : {0, 1, 2, 4}) TestSupport::setBestVells(progress, level, 100);
  progress.setCurrentLevelIdx(5);
  menu.start();
  EXPECT_EQ(menu.getTeeth(), 4);
  EXPECT_EQ(menu.getToothInput(3), 2);
  std::vector<int> states;
  for (int i = 0; i < 1200 && menu.getState() != GetToothMenu::kStateDone; ++i) {
    if (states.empty() || states.back() != menu.getState()) states.push_back(menu.getState());
    step();
  }
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(menu.isNextShown());
  // his row over his head holds five teeth; the lock is lit and the counter gone
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot(paintThrough), reference("tooth_screen_fifth.png")));
  menu.stop();
  menu.release();
}

// The first picture opens once: while the cover's actor is still on its way the cover stays
// black and waits; once the actor shows, its opening runs its sixteen frames from there.
TEST_F(PlayScreensPictureTest, introCoverWaitsForItsActorBeforeOpening) {
  EngineHost host;
  TestSupport::AtScopeEnd shutdown([&host] { host.shutdownEngine(); });
  host.initEngine();
  IntroScreen intro(&host);
  intro.loadFadeActor();
  ASSERT_NE(intro.getFadeActor().getActor(), nullptr);
  ASSERT_FALSE(intro.getFadeActor().isActorReady());
  intro.enter();
  int waited = 0;
  for (; waited < 120 && !intro.getFadeActor().isActorReady(); ++waited) {
    intro.execute(16);
    EXPECT_EQ(intro.getPhase(), IntroScreen::kPhaseDone) << "no opening before the actor shows";
    host.updateEngine();
  }
  ASSERT_TRUE(intro.getFadeActor().isActorReady());
  EXPECT_GT(waited, 0);
  intro.execute(16);
  EXPECT_EQ(intro.getPhase(), IntroScreen::kPhaseOpening);
  for (int frame = 0; frame < IntroScreen::kOpeningFrames - 1; ++frame) {
    host.updateEngine();
    intro.execute(16);
  }
  EXPECT_TRUE(intro.isActive());
  intro.execute(16);
  EXPECT_FALSE(intro.isActive());
}

}  // namespace

#endif  // TAVRIN_CONTENT_DIR
