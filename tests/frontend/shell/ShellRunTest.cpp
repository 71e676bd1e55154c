// Runs the real executable headless and looks at what it leaves behind: its exit
// status, its log and its screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/shell/SceneAsLevel.h"
#include "platform/image/Png.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/SlotRecord.h"
#include "support/DataErrorCheck.h"
#include "support/GameRun.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using RunResult = TestSupport::GameRun;

// Only the frames saved by --screenshot are rasterised: the others cost their game logic alone.
RunResult runGame(const std::string& arguments, const std::string& environment = "") {
  return TestSupport::runGame(TAVRIN_BINARY, "--headless --draw-only-screenshots " + arguments, environment);
}

// The names after "SHELL: singleton N: " and after "SHELL: deleted ", in log order.
void startUpLog(const std::string& output, std::vector<std::string>& created,
                std::vector<std::string>& deleted) {
  std::istringstream lines(output);
  std::string line;
  const std::string createdTag = "SHELL: singleton ";
  const std::string deletedTag = "SHELL: deleted ";
  while (std::getline(lines, line)) {
    if (line.rfind(createdTag, 0) == 0) {
      const size_t colon = line.find(": ", createdTag.size());
      if (colon != std::string::npos) created.push_back(line.substr(colon + 2));
    } else if (line.rfind(deletedTag, 0) == 0) {
      deleted.push_back(line.substr(deletedTag.size()));
    }
  }
}

#ifdef TAVRIN_CONTENT_DIR
// The screenshot against the top-left of a picture of the content folder, compared in
// 16 x 16 blocks (their mean colours), so that a one-pixel difference in where the
// renderer puts a row does not count: the share of blocks whose means differ by more
// than a small tolerance.
double differingShare(const std::string& screenshot, const std::string& picture) {
  Platform::RgbaImage shot;
  Platform::RgbaImage expected;
  Platform::DataError error = Platform::decodePngFile(screenshot, shot);
  if (!error) error = Platform::decodePngFile(picture, expected);
  if (error) {
    ADD_FAILURE() << error.message();
    return 1.0;
  }
  if (shot.width > expected.width || shot.height > expected.height) return 1.0;
  constexpr uint32_t kBlock = 16;
  size_t blocks = 0;
  size_t differing = 0;
  for (uint32_t by = 0; by + kBlock <= shot.height; by += kBlock) {
    for (uint32_t bx = 0; bx + kBlock <= shot.width; bx += kBlock) {
      long sum[2][3] = {};
      for (uint32_t y = by; y < by + kBlock; ++y) {
        for (uint32_t x = bx; x < bx + kBlock; ++x) {
          const uint8_t* a = &shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 4];
          const uint8_t* b = &expected.pixels[(static_cast<size_t>(y) * expected.width + x) * 4];
          for (int c = 0; c < 3; ++c) {
            sum[0][c] += a[c];
            sum[1][c] += b[c];
          }
        }
      }
      ++blocks;
      for (int c = 0; c < 3; ++c) {
        if (std::labs(sum[0][c] - sum[1][c]) > static_cast<long>(8 * kBlock * kBlock)) {
          ++differing;
          break;
        }
      }
    }
  }
  return blocks ? static_cast<double>(differing) / static_cast<double>(blocks) : 1.0;
}
#endif

// The screenshot saved at shot against the stored picture name of tests/frontend/reference.
void expectStoredPicture(const std::string& shot, const char* name) {
#ifdef TAVRIN_CONTENT_DIR
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(shot, frame));
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/" + name));
#endif
}

#ifdef TAVRIN_CONTENT_DIR
// A saved game in the user folder of dir whose first count levels are open.
void openFirstLevels(const TestSupport::TempDir& dir, int count) {
  SlotRecord::Levels levels = SlotRecord::defaults();
  for (int k = 0; k < count; ++k) levels[k].m_bLocked = false;
  const SlotRecord::Bytes bytes = SlotRecord::write(levels);
  const std::filesystem::path documents = dir.file("user") / "Documents";
  std::filesystem::create_directories(documents);
  std::ofstream(documents / "slot1.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using TestSupport::dataWithSceneAsLevel;

// Play, the first world, then its sixth level; a press starts the run.
const char* const kStartLevelOneSix =
    "30 touch down 527 380\n31 touch up 527 380\n"
    "90 touch down 512 300\n93 touch up 512 300\n"
    "140 touch down 212 564\n143 touch up 212 564\n"
    "270 touch down 500 500\n271 touch up 500 500\n";
#endif

}  // namespace

TEST(ShellRunTest, startUpCreatesEverySingletonInOrderAndShutdownDeletesThemInReverse) {
  TestSupport::TempDir dir;
  struct Case {
    const char* environment;
    bool crossPromotion;
  };
  // The default model is a tier-2 tablet; a tier-1 device has no cross-promotion.
  for (const Case& c : {Case{"", true}, Case{"TAVRIN_DEVICE_TIER=1", false}}) {
    SCOPED_TRACE(c.environment);
    const RunResult run = runGame("--frames 3 --user " + dir.file("user").string(), c.environment);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    std::vector<std::string> expected = {"ad client",
                                         "analytics client",
                                         "analytics logger",
                                         "orientation manager",
                                         "device manager",
                                         "graphic factory",
                                         "graphic",
                                         "time manager",
                                         "scripted controllers",
                                         "input manager",
                                         "file manager",
                                         "audio manager",
                                         "persistence manager",
                                         "data-slot manager",
                                         "conflict solver",
                                         "text manager",
                                         "browser manager",
                                         "score manager",
                                         "cross-promotion manager",
                                         "application services",
                                         "application",
                                         "drawable repository",
                                         "texture repository",
                                         "file repository",
                                         "font repository"};
    if (!c.crossPromotion) std::erase(expected, "cross-promotion manager");
    std::vector<std::string> created;
    std::vector<std::string> deleted;
    startUpLog(run.output, created, deleted);
    EXPECT_EQ(created, expected) << run.output;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(deleted, expected) << run.output;
    // The cloud container id is read between the audio and persistence managers.
    const size_t id = run.output.find("SHELL: ICLOUD ID:");
    EXPECT_LT(run.output.find("singleton 12: audio manager"), id);
    EXPECT_LT(id, run.output.find(": persistence manager"));
    // The application became active once: the session was logged as started.
    EXPECT_NE(
        run.output.find(
            "Event GAME_SESSION [timed:1] nbParams:0 > \nEvent START_SESSION [timed:0] nbParams:0 > \n"),
        std::string::npos)
        << run.output;
  }
}

TEST(ShellRunTest, settingsComeFromTheEnvironmentAndSecretsStayOutOfTheLog) {
  TestSupport::TempDir dir;
  const std::string signature = "00112233445566778899aabbccddeeff00112233";
  const RunResult run =
      runGame("--frames 2 --user " + dir.file("user").string(),
              "TAVRIN_ICLOUD_REPOSITORY_ID=ABC.example.slots TAVRIN_ANALYTICS_KEY=K3YK3YK3Y "
              "TAVRIN_AD_APP_ID=0123456789abcdef01234567 TAVRIN_AD_APP_SIGNATURE=" +
                  signature);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_NE(run.output.find("SHELL: ICLOUD ID:ABC.example.slots"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("application id 0123456789abcdef01234567, signature set"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(signature), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("K3YK3YK3Y"), std::string::npos) << run.output;
}

TEST(ShellRunTest, headlessRunShowsOurSplashPictureThenTheHub) {
  TestSupport::TempDir dir;
  const std::string first = dir.file("first.png").string();
  const std::string hub = dir.file("hub.png").string();
  const RunResult run = runGame("--frames 21 --play-hub --user " + dir.file("user").string() +
                                " --screenshot 1:" + first + " --screenshot 21:" + hub);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_NE(run.output.find("SHELL: 21 frames drawn"), std::string::npos) << run.output;
  // Frame 1 paints the launch state: the splash picture, drawn 1:1 at the top left of
  // the 1024 x 768 screen; its second update (frame 3) switches to state 0, which
  // enters the hub: the engine's level under the HUD, once the black cover that opens
  // over its first frames has gone (frame 21).
#ifdef TAVRIN_CONTENT_DIR
  EXPECT_LT(differingShare(first, std::string(TAVRIN_CONTENT_DIR) + "/ThreeLogos.png"), 0.01);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(hub, frame));
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/hub.png"));
#endif
  EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;
}

TEST(ShellRunTest, headlessRunShowsTheMainMenuOverTheHub) {
  TestSupport::TempDir dir;
  const std::string menu = dir.file("menu.png").string();
  const RunResult run =
      runGame("--frames 30 --user " + dir.file("user").string() + " --screenshot 30:" + menu);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  expectStoredPicture(menu, "mainmenu.png");
}

// With a player signed in to the game service's stand-in, a click on the main menu's Leaderboards
// opens the first board's screen: the time the stand-in keeps, the player's, marked as the
// player's; or, before any, a line that says the board has none. Each with its title, its
// board's line and Back.
TEST(ShellRunTest, theLeaderboardOfASignedInPlayerShowsTheKeptTimeOrSaysThereIsNone) {
  struct Case {
    const char* picture;
    std::string scores;  // the stand-in's file ("": none)
  };
  const Case cases[] = {
      {"leaderboards.png",
       std::string(TavrinAchievementsAndLeaderboards::kGameCenterPrefix) + "level1_1 6123\n"},
      {"leaderboards_empty.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TestSupport::TempDir dir;
    if (!c.scores.empty()) dir.write("user/Documents/GameCenterScores", c.scores);
    const std::string script =
        dir.write("replay.txt", "60 touch down 800 618\n61 touch up 800 618\n").string();
    const std::string shot = dir.file("board.png").string();
    const RunResult run = runGame("--frames 140 --user " + dir.file("user").string() + " --script " + script +
                                      " --screenshot 140:" + shot,
                                  "TAVRIN_GAME_CENTER_PLAYER=Ada");
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    EXPECT_NE(run.output.find("SCORES: leaderboard net.vesk.tavrin.level1_1 of Ada"), std::string::npos)
        << "the signed-in player's board\n"
        << run.output;
    expectStoredPicture(shot, c.picture);
  }
}

// With the keyboard the main menu's cursor is a highlight, not a pointer, and no button
// shows a controller's letter: the first key brings it up on Play, Left takes it to the picture
// button, Left again leaves it there (it does not wrap round), Right takes it back to Play.
TEST(ShellRunTest, theKeyboardsCursorIsAHighlightThatMovesOnlyTheWayPressed) {
  TestSupport::TempDir dir;
  std::string script;
  for (const auto& [frame, key] : {std::pair{26, "left"}, {29, "left"}, {32, "left"}, {35, "right"}})
    script += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key +
              " up\n";
  script = dir.write("replay.txt", script).string();
  const std::string menu = dir.file("menu.png").string();
  const RunResult run = runGame("--frames 40 --user " + dir.file("user").string() + " --script " + script +
                                " --screenshot 40:" + menu);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  expectStoredPicture(menu, "mainmenu_keyboard.png");
}

// A new player's first Enter on the main menu, or a pad's first A (its press plugging it in),
// brings the highlight (a pad's pointer) up on Play and presses nothing; the second opens the
// world chooser. No alert comes on the way.
TEST(ShellRunTest, theFirstEnterOnTheMainMenuBringsTheHighlightUpOnPlayAndTheSecondPlays) {
  struct Walk {
    const char* press;
    const char* menuPicture;
    const char* chooserPicture;
  };
  const Walk walks[] = {
      {"key return", "mainmenu_keyboard.png", "worlds_first_enter.png"},
      {"button 0 A", "mainmenu_first_a.png", "worlds_first_a.png"},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.press);
    TestSupport::TempDir dir;
    std::string script;
    for (const int frame : {26, 50})
      script += std::to_string(frame) + " " + walk.press + " down\n" + std::to_string(frame + 1) + " " +
                walk.press + " up\n";
    const std::string menu = dir.file("menu.png").string();
    const std::string chooser = dir.file("chooser.png").string();
    const RunResult run = runGame("--frames 140 --user " + dir.file("user").string() + " --script " +
                                  dir.write("replay.txt", script).string() + " --screenshot 40:" + menu +
                                  " --screenshot 140:" + chooser);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    EXPECT_EQ(run.output.find("ALERT:"), std::string::npos) << run.output;
    expectStoredPicture(menu, walk.menuPicture);
    expectStoredPicture(chooser, walk.chooserPicture);
  }
}

// The options from the keyboard: a first key brings the highlight up on Play, Right takes it to
// the options, Enter opens them on the music slider, lit as a button would be; Left held moves its
// knob down from the top.
TEST(ShellRunTest, theKeyboardMovesTheOptionsMusicSlider) {
  TestSupport::TempDir dir;
  const std::string script =
      dir.write("replay.txt",
                "26 key right down\n27 key right up\n30 key right down\n31 key right up\n"
                "34 key return down\n35 key return up\n"
                "104 key left down\n124 key left up\n")
          .string();
  const std::string shot = dir.file("options.png").string();
  const RunResult run = runGame("--frames 130 --user " + dir.file("user").string() + " --script " + script +
                                " --screenshot 130:" + shot);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  expectStoredPicture(shot, "options_keyboard.png");
}

// The options' Reset from the keyboard and from a pad: the prompt opens with the highlight on
// Cancel and names the keys beside the buttons (Enter follows the highlight, Escape is Cancel's;
// a pad shows its A and B). Enter pressed again by habit cancels; on a pad, Left then A erases.
TEST(ShellRunTest, theResetPromptHighlightsCancelAndNamesTheKeysOfTheDeviceUsed) {
  struct Walk {
    const char* picture;
    const char* device;  // "key" or "button 0"
    std::vector<std::pair<int, const char*>> presses;
    int shotFrame;
    bool erased;
  };
  // the highlight up on Play, to the options, down to Reset, Enter (A); then
  const std::vector<std::pair<int, const char*>> toReset = {{26, "right"}, {30, "right"},  {34, "return"},
                                                            {100, "down"}, {104, "down"},  {108, "down"},
                                                            {112, "down"}, {116, "return"}};
  const Walk walks[] = {
      {"options_reset_keyboard.png", "key", {{140, "return"}}, 135, false},
      {"options_reset_pad.png", "button 0", {{150, "left"}, {175, "return"}}, 170, true},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.picture);
    const bool pad = std::string(walk.device) != "key";
    // the pad is plugged in by its first press, which, as the keyboard's first key, only brings
    // the cursor up on Play
    std::string script;
    std::vector<std::pair<int, const char*>> presses = toReset;
    presses.insert(presses.end(), walk.presses.begin(), walk.presses.end());
    for (const auto& [frame, key] : presses) {
      // a pad's A stands where the keyboard has Enter
      const std::string name = pad ? (std::string(key) == "return" ? "A" : key) : key;
      for (const auto& [at, state] : {std::pair{frame, "down"}, {frame + 1, "up"}})
        script += std::to_string(at) + " " + walk.device + " " + name + " " + state + "\n";
    }
    TestSupport::TempDir dir;
    const std::string shot = dir.file("prompt.png").string();
    const RunResult run = runGame("--frames 200 --user " + dir.file("user").string() + " --script " +
                                  dir.write("replay.txt", script).string() + " --screenshot " +
                                  std::to_string(walk.shotFrame) + ":" + shot);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    expectStoredPicture(shot, walk.picture);
    EXPECT_EQ(run.output.find("progress of slot") != std::string::npos, walk.erased) << run.output;
  }
}

// The screens a keyboard player walks to, each read whole inside its plate and the screen,
// with the highlight of the item the cursor stands on drawn whole over it: the credits, the
// save slots of a new game on the middle slot, the options on the save slots' row (the frame
// clear of its letters), the achievements' list, the world chooser on world 2 (world 3 beside it
// off the plate) and sliding there (the pages whole, cut at the border of the plate's face), on
// world 6's download (a content server and the pack's hash set) and, with the default settings,
// on world 6 "Not open yet" after Enter (no download asked for, no alert), the level grid
// answering Enter on a locked level, the gallery answering Enter on a locked picture and naming
// its page keys, its second page with both arrows clear of the card, the heroes lit on the
// selected hero from the start, and the pause menu on Continue. Each walk's first key brings the
// highlight up on Play.
TEST(ShellRunTest, theScreensAKeyboardPlayerWalksToReadWhole) {
  struct Walk {
    const char* picture;
    const char* keys;  // frame and key, one press a line
    int frames = 260;
    std::string environment = "";
    const char* notInLog = nullptr;
  };
  const std::string worldSixDownloads =
      "TAVRIN_CONTENT_SERVER_1=https://packs.example.org/dlc/ "
      "TAVRIN_CONTENT_PACK_SHA256=200.0.6a/dlc_w6.zip=" +
      std::string(64, 'a');
  const Walk walks[] = {
      {"credits_keyboard.png", "26 right\n30 right\n34 return\n100 down\n104 down\n108 down\n112 return\n"},
      {"slots_keyboard.png", "26 right\n30 right\n34 return\n100 down\n104 down\n108 return\n180 down\n"},
      {"options_slots_keyboard.png", "26 right\n30 right\n34 return\n100 down\n104 down\n", 180},
      {"achievements_keyboard.png", "26 right\n30 right\n34 down\n38 down\n42 return\n"},
      {"worlds_keyboard.png", "26 right\n30 return\n100 right\n104 right\n"},
      {"worlds_sliding_keyboard.png", "26 right\n30 return\n100 right\n", 115},
      {"worlds_download_keyboard.png",
       "26 right\n30 return\n100 right\n130 right\n160 right\n190 right\n220 right\n", 300,
       worldSixDownloads},
      {"worlds_closed_keyboard.png",
       "26 right\n30 return\n100 right\n130 right\n160 right\n190 right\n220 right\n260 return\n", 300, "",
       "dlc_w6"},
      {"levels_keyboard.png", "26 right\n30 return\n100 return\n190 right\n200 return\n"},
      {"gallery_keyboard.png", "26 right\n30 right\n34 down\n38 return\n120 right\n130 return\n"},
      {"gallery_second_page_keyboard.png", "26 right\n30 right\n34 down\n38 return\n120 pagedown\n"},
      {"heroes_keyboard.png", "26 right\n30 down\n34 return\n", 150},
      {"pause_keyboard.png", "26 right\n30 return\n100 return\n160 return\n420 escape\n", 460},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.picture);
    TestSupport::TempDir dir;
    std::string script;
    std::istringstream presses(walk.keys);
    int frame = 0;
    std::string key;
    while (presses >> frame >> key) {
      script += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " +
                key + " up\n";
    }
    const std::string shot = dir.file("shot.png").string();
    const std::string frames = std::to_string(walk.frames);
    const RunResult run =
        runGame("--frames " + frames + " --user " + dir.file("user").string() + " --script " +
                    dir.write("replay.txt", script).string() + " --screenshot " + frames + ":" + shot,
                walk.environment);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    if (walk.notInLog != nullptr) {
      EXPECT_EQ(run.output.find(walk.notInLog), std::string::npos) << run.output;
    }
    expectStoredPicture(shot, walk.picture);
  }
}

// The controller's cursor waits for the black cover that opens over the first frames of
// the game: with a controller connected from the start, those frames stay black.
TEST(ShellRunTest, theControllerCursorIsNotDrawnOverTheOpeningCover) {
  TestSupport::TempDir dir;
  const std::string script = dir.write("replay.txt", "1 controller 0 connect\n").string();
  const std::string shot = dir.file("shot.png").string();
  const RunResult run = runGame("--frames 4 --user " + dir.file("user").string() + " --script " + script +
                                " --screenshot 4:" + shot);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(shot, frame));
  size_t lit = 0;
  for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
    if (frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 30) ++lit;
  }
  EXPECT_EQ(lit, 0u);
}

// After the splash the screen stays black until the cover opens, and then opens once: no
// frame shows the menus between two black ones (the cover's actor at rest, before its
// opening took over, once flashed the menus for a frame).
TEST(ShellRunTest, theFirstPictureOpensOnceAfterTheSplash) {
  TestSupport::TempDir dir;
  std::string shots;
  const int first = 4;
  const int last = 24;
  for (int f = first; f <= last; ++f)
    shots += " --screenshot " + std::to_string(f) + ":" + dir.file("f" + std::to_string(f) + ".png").string();
  const RunResult run =
      runGame("--frames " + std::to_string(last) + " --user " + dir.file("user").string() + shots);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  double previous = 1.0;
  bool opened = false;
  for (int f = first; f <= last; ++f) {
    SCOPED_TRACE(f);
    Platform::RgbaImage frame;
    ASSERT_FALSE(Platform::decodePngFile(dir.file("f" + std::to_string(f) + ".png").string(), frame));
    size_t dark = 0;
    for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
      if (frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] <= 30) ++dark;
    }
    const double share = static_cast<double>(dark) / (frame.pixels.size() / 4);
    // the blades only ever uncover more of the picture
    EXPECT_LE(share, previous + 0.05) << "the screen darkened again";
    previous = share;
    opened = opened || share < 0.5;
  }
  EXPECT_TRUE(opened) << "the cover opened within the frames";
}

// Pixels around the hero's head, just above the ground where he stands after a level
// load, that are not the sky's colour (taken at the middle left of the screen).
size_t heroPixels(const Platform::RgbaImage& frame) {
  const auto at = [&](uint32_t x, uint32_t y) { return &frame.pixels[(size_t(y) * frame.width + x) * 4]; };
  const uint8_t* sky = at(300, 300);
  size_t count = 0;
  for (uint32_t y = 428; y < 444; ++y) {
    for (uint32_t x = 470; x < 560; ++x) {
      const uint8_t* p = at(x, y);
      if (std::abs(p[0] - sky[0]) + std::abs(p[1] - sky[1]) + std::abs(p[2] - sky[2]) > 60) ++count;
    }
  }
  return count;
}

// Level 1-1 started from the menus: the loading screen's four black blades spin in
// from the centre over the spinning, darkening menus; half way through the closing the
// middle of the screen is covered and its corners are not yet.
TEST(ShellRunTest, theLoadingScreenClosesItsBladesOverTheMenus) {
  TestSupport::TempDir dir;
  const std::string script = dir.write("replay.txt",
                                       // Play, the first world, then its first level
                                       "30 touch down 527 380\n31 touch up 527 380\n"
                                       "90 touch down 512 300\n93 touch up 512 300\n"
                                       "140 touch down 203 310\n143 touch up 203 310\n")
                                 .string();
  const std::string shot = dir.file("closing.png").string();
  const RunResult run = runGame("--frames 166 --user " + dir.file("user").string() + " --script " + script +
                                " --screenshot 166:" + shot);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(shot, frame));
  const auto brightness = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &frame.pixels[(size_t(y) * frame.width + x) * 4];
    return p[0] + p[1] + p[2];
  };
  EXPECT_EQ(brightness(frame.width / 2 + 40, frame.height / 2 + 30), 0) << "no blade over the middle";
  EXPECT_GT(brightness(20, 20) + brightness(frame.width - 20, frame.height - 20), 60) << "closed already";
#ifdef TAVRIN_CONTENT_DIR
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/loading_closing.png"));
#endif
}

// A level loaded while another world exists (the hub restarted from the pause menu, or
// a level started from the menus over the hub: a test scene of level 1-1's start with its
// burrbugs, in the level's place) draws its hero and its creatures, not only its terrain: the actors of the
// new world share the animations of the old one, which goes when the new one becomes active.
TEST(ShellRunTest, aLevelLoadedAfterAnotherDrawsItsActors) {
  struct Case {
    const char* name;
    std::string arguments;
    const char* scene;  // played in level 1-1's place, or null
    std::string script;
    int frame;
  };
  const Case cases[] = {
      {"hub_restarted", "--play-hub", nullptr,
       // pause zone, then Restart; the loading screen runs and the hub is loaded again
       "30 touch down 990 50\n31 touch up 990 50\n45 touch down 225 460\n46 touch up 225 460\n", 160},
      {"level_from_menus", "", "test_burrbugs",
       // Play, the first world, then its first level
       "30 touch down 527 380\n31 touch up 527 380\n90 touch down 512 300\n93 touch up 512 300\n"
       "140 touch down 203 310\n143 touch up 203 310\n",
       260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir dir;
    std::string arguments = c.arguments;
#ifdef TAVRIN_CONTENT_DIR
    if (c.scene != nullptr) arguments += " --data " + dataWithSceneAsLevel(dir, "w1_l1", c.scene).string();
#endif
    const std::string script = dir.write("replay.txt", c.script).string();
    const std::string shot = dir.file("shot.png").string();
    const std::string frames = std::to_string(c.frame);
    const RunResult run = runGame(arguments + " --frames " + frames + " --user " + dir.file("user").string() +
                                  " --script " + script + " --screenshot " + frames + ":" + shot);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    Platform::RgbaImage frame;
    ASSERT_FALSE(Platform::decodePngFile(shot, frame));
    ASSERT_GE(frame.width, 560u);
    ASSERT_GE(frame.height, 444u);
    EXPECT_GT(heroPixels(frame), 200u) << "no hero where he stands";
#ifdef TAVRIN_CONTENT_DIR
    EXPECT_TRUE(TestSupport::matchesReferencePicture(
        frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/" + c.name + ".png"));
#endif
  }
}

// A level from the menus (a test scene in level 1-6's place, its first six levels open in the
// saved slot) whose hero takes three Vells and runs into a pit without a jump, dying there below
// the screen: his death brings him to the screen's bottom edge, where a puff of leaves and sparks
// bursts, his soul rises from it glowing at the pit's wall, and a second after he died the level
// starts again with him standing at its start, the counter back at nought.
TEST(ShellRunTest, theHeroFallsIntoAPitAndTheLevelStartsAgainAsASoulLeavesHim) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  openFirstLevels(dir, 6);
  const std::filesystem::path data = dataWithSceneAsLevel(dir, "w1_l6", "test_pit");
  const std::string script = dir.write("replay.txt", kStartLevelOneSix).string();
  const std::string soul = dir.file("soul.png").string();
  const std::string again = dir.file("again.png").string();
  const RunResult run =
      runGame("--frames 900 --data " + data.string() + " --user " + dir.file("user").string() + " --script " +
              script + " --screenshot 548:" + soul + " --screenshot 900:" + again);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(soul, frame));
  EXPECT_GT(heroPixels(frame), 200u) << "no soul in the pit";
  expectStoredPicture(soul, "pit_soul.png");
  ASSERT_FALSE(Platform::decodePngFile(again, frame));
  EXPECT_GT(heroPixels(frame), 200u) << "no hero at the level's start";
  expectStoredPicture(again, "pit_started_again.png");
#endif
}

// Pixels of the level-end flag's red cloth (the palette's danger red) in a frame.
size_t flagPixels(const Platform::RgbaImage& frame) {
  size_t count = 0;
  for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
    const uint8_t* p = &frame.pixels[i];
    if (std::abs(p[0] - 0xe8) < 24 && std::abs(p[1] - 0x4a) < 24 && std::abs(p[2] - 0x4a) < 24) ++count;
  }
  return count;
}

// Pixels of the burrbug's purple shell (the palette's purple) inside a box of the frame.
size_t shellPixels(const Platform::RgbaImage& frame, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  size_t count = 0;
  for (uint32_t y = y0; y < y1 && y < frame.height; ++y) {
    for (uint32_t x = x0; x < x1 && x < frame.width; ++x) {
      const uint8_t* p = &frame.pixels[(size_t(y) * frame.width + x) * 4];
      if (std::abs(p[0] - 0x8e) < 24 && std::abs(p[1] - 0x6b) < 24 && std::abs(p[2] - 0xd8) < 24) ++count;
    }
  }
  return count;
}

// A level from the menus (a test scene in level 1-1's place: the level's start with its ledge and
// its thorns), left standing: a burrbug paces the ledge left of the hero, turning at its ends, and
// another drops from the sky onto the thorns right of him and dies there (its death shrinks it
// away) while the first goes on walking.
TEST(ShellRunTest, aBurrbugWalksItsLedgeAndOneDiesOnTheThorns) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  const std::filesystem::path data = dataWithSceneAsLevel(dir, "w1_l1", "test_burrbugs");
  const std::string script = dir.write("replay.txt",
                                       // Play, the first world, then its first level
                                       "30 touch down 527 380\n31 touch up 527 380\n"
                                       "90 touch down 512 300\n93 touch up 512 300\n"
                                       "140 touch down 203 310\n143 touch up 203 310\n")
                                 .string();
  const std::string landed = dir.file("landed.png").string();
  const std::string dead = dir.file("dead.png").string();
  const RunResult run =
      runGame("--frames 340 --data " + data.string() + " --user " + dir.file("user").string() + " --script " +
              script + " --screenshot 250:" + landed + " --screenshot 340:" + dead);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(landed, frame));
  EXPECT_GT(shellPixels(frame, 0, 300, 400, 500), 500u) << "no burrbug on the left ledge";
  EXPECT_GT(shellPixels(frame, 700, 300, 1024, 500), 500u) << "no burrbug on the thorns";
  expectStoredPicture(landed, "burrbugs_ledge_and_thorns.png");
  ASSERT_FALSE(Platform::decodePngFile(dead, frame));
  EXPECT_GT(shellPixels(frame, 0, 300, 500, 500), 500u) << "the ledge's burrbug is gone";
  EXPECT_LT(shellPixels(frame, 600, 300, 1024, 500), 50u) << "the burrbug on the thorns is still there";
  expectStoredPicture(dead, "burrbug_dead_on_thorns.png");
#endif
}

// A level from the menus (a test scene in level 1-1's place: flat ground and a burrbug), the run
// started: the burrbug walks on the ground ahead of the hero; a tap in the attack zone as he nears
// it punches it, and it is flung up from the ground, dropping its Vells. Without the punch its
// attack knocks him back.
TEST(ShellRunTest, theHeroPunchesABurrbugAndItReacts) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  const std::filesystem::path data = dataWithSceneAsLevel(dir, "w1_l1", "test_burrbug_walk");
  const std::string start =
      // Play, the first world, then its first level; the first press starts the run
      "30 touch down 527 380\n31 touch up 527 380\n"
      "90 touch down 512 300\n93 touch up 512 300\n"
      "140 touch down 203 310\n143 touch up 203 310\n"
      "270 touch down 500 500\n271 touch up 500 500\n"
      "330 touch down 500 500\n331 touch up 500 500\n";
  const std::string punch =
      dir.write("punch.txt", start + "466 touch down 950 650\n467 touch up 950 650\n").string();
  const std::string shot = dir.file("punched.png").string();
  const RunResult run =
      runGame("--frames 476 --data " + data.string() + " --user " + dir.file("user").string() + " --script " +
              punch + " --screenshot 476:" + shot);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(shot, frame));
  // the burrbug is in the air beside him, above the ground line (the Vells it drops fly
  // in front of part of it)
  EXPECT_GT(shellPixels(frame, 380, 400, 560, 480), 200u) << "no burrbug flung up beside the hero";
  expectStoredPicture(shot, "burrbug_punched.png");

  // left alone, the burrbug's attack knocks him back, and his one hit point goes
  const std::string alone = dir.write("alone.txt", start).string();
  const std::string knocked = dir.file("knocked.png").string();
  const RunResult unpunched =
      runGame("--frames 485 --data " + data.string() + " --user " + dir.file("user2").string() +
              " --script " + alone + " --screenshot 485:" + knocked);
  ASSERT_EQ(unpunched.status, 0) << TestSupport::failureLog(unpunched);
  ASSERT_FALSE(Platform::decodePngFile(knocked, frame));
  EXPECT_LT(shellPixels(frame, 380, 400, 560, 480), 100u) << "the burrbug was flung without a punch";
  expectStoredPicture(knocked, "burrbug_knockback.png");
#endif
}

// Level 1-1 played from the menus to its end by its own play-through script: the hero
// runs right by himself from the first press, jumps the burrbugs and the gaps, climbs
// the platforms, takes the Vells on his path (the stash on the hidden ledge too), enters
// the zone at the flag near the level's right end, and the results screen, counting the
// Vells, comes about three seconds later. (What the end and the results look like is drawn
// on a test scene below, so a change to the level retakes no picture here.)
TEST(ShellRunTest, levelOneOnePlayedToItsFlagEndsWithTheResults) {
  TestSupport::TempDir dir;
  const std::string script = std::string(TAVRIN_SOURCE_DIR) + "/data/scenes/w1_l1.play.txt";
  const std::string waiting = dir.file("waiting.png").string();
  // On the frame clock, unpaced: the game's three-second wait before its results is checked
  // in frames by the picture taken while it waits (the wait itself is checked in process).
  const RunResult run = runGame("--unpaced --frames 3798 --user " + dir.file("user").string() + " --script " +
                                script + " --screenshot 3428:" + waiting);
  const std::string& output = run.output;
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  const size_t ended = output.find("GAME: the level's end trigger fired");
  ASSERT_NE(ended, std::string::npos) << "the hero never reached the level's end\n" << output;
  const size_t shown = output.find("GAME: results of level 0:");
  ASSERT_NE(shown, std::string::npos) << "no results after the level's end\n" << output;
  EXPECT_LT(ended, shown) << output;
  // the waiting picture is taken while the results wait
  const size_t waitingSaved = output.find("SHELL: frame 3428 saved");
  EXPECT_LT(ended, waitingSaved) << output;
  EXPECT_LT(waitingSaved, shown) << output;
  EXPECT_EQ(output.find("not found"), std::string::npos) << output;
  // the Vells on the script's path flew to the counter (80, the burrbugs jumped, not
  // punched; the hero's hit shape, wider than his body, reaches the lowest Vell of the arc
  // down onto the steps, which his body passes by): the results count them
  EXPECT_NE(output.find("GAME: results of level 0: time"), std::string::npos) << output;
  EXPECT_NE(output.find(", counter 80\n"), std::string::npos) << output;
  EXPECT_NE(output.find("GAME: the results counted 80 Vells"), std::string::npos) << output;

  // While the results wait, the level shows its flag.
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(waiting, frame));
  EXPECT_GT(flagPixels(frame), 300u) << "no flag on the screen at the level's end";
}

// A level from the menus (a test scene in level 1-1's place: a lantern post, a pit the hero
// falls into once and jumps the second time, a row of Vells and the flag) played to its flag:
// the level shows the hero at the flag while the results wait, and about three seconds after
// he reached it the results count his Vells (50: two medals fly in under their caption), with
// the buttons to play again, to go home and to go on.
TEST(ShellRunTest, aLevelPlayedToItsFlagShowsItThenItsResults) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  const std::filesystem::path data = dataWithSceneAsLevel(dir, "w1_l1", "test_checkpoint");
  const std::string script = std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/shell/checkpoint_scene.txt";
  const std::string waiting = dir.file("waiting.png").string();
  const std::string results = dir.file("results.png").string();
  const RunResult run =
      runGame("--unpaced --frames 1200 --data " + data.string() + " --user " + dir.file("user").string() +
              " --script " + script + " --screenshot 900:" + waiting + " --screenshot 1200:" + results);
  const std::string& output = run.output;
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  const size_t ended = output.find("GAME: the level's end trigger fired");
  ASSERT_NE(ended, std::string::npos) << output;
  const size_t waitingSaved = output.find("SHELL: frame 900 saved");
  const size_t shown = output.find("GAME: results of level 0:");
  ASSERT_NE(shown, std::string::npos) << output;
  EXPECT_LT(ended, waitingSaved) << output;
  EXPECT_LT(waitingSaved, shown) << output;
  EXPECT_NE(output.find("GAME: the results counted 50 Vells"), std::string::npos) << output;
  Platform::RgbaImage frame;
  ASSERT_FALSE(Platform::decodePngFile(waiting, frame));
  EXPECT_GT(flagPixels(frame), 300u) << "no flag on the screen at the level's end";
  expectStoredPicture(waiting, "level_end_flag.png");
  expectStoredPicture(results, "level_end_results.png");
#endif
}

// A level from the menus (a test scene in level 1-6's place) whose hero runs into a skull coin
// and on past eyes at several depths: the screen shows the coin on its tether behind him, the
// eyes beside the path, and eyes deeper in the fog, darker the farther back they stand.
TEST(ShellRunTest, aSkullCoinTrailsTheHeroOnItsTetherPastEyesInTheFog) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  openFirstLevels(dir, 6);
  const std::filesystem::path data = dataWithSceneAsLevel(dir, "w1_l6", "test_wood");
  const std::string script = dir.write("replay.txt", kStartLevelOneSix).string();
  const std::string shot = dir.file("wood.png").string();
  const RunResult run =
      runGame("--frames 400 --data " + data.string() + " --user " + dir.file("user").string() + " --script " +
              script + " --screenshot 400:" + shot);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_EQ(run.output.find("could not be loaded"), std::string::npos) << run.output;
  expectStoredPicture(shot, "skullcoin_among_eyes.png");
#endif
}

TEST(ShellRunTest, scriptedTouchesAndButtonsReachTheInputSide) {
  TestSupport::TempDir dir;
  const std::string script = dir.write("replay.txt",
                                       "# the main game state listens from frame 3 on\n"
                                       "5 touch down 512 200\n"
                                       "6 touch move 600 200\n"
                                       "7 touch up 650 200\n"
                                       "5 controller 0 connect\n"
                                       "6 button 0 A down\n"
                                       "8 button 0 A up\n")
                                 .string();
  const RunResult run = runGame("--frames 10 --user " + dir.file("user").string() + " --script " + script);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  // A lifted finger reports where it was last seen moving (600), not where it lifted (650).
  for (const char* line : {"INPUT: touch began 512 ", "INPUT: touch moved 512 ", "INPUT: touch ended 600 ",
                           "INPUT: player 0 pressed button 0", "INPUT: player 0 released button 0"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
}

// A hero whose actor file is damaged is not played as an empty screen: level 1-1 is refused as a
// damaged scene is, back to the menus, with a line naming the hero's file.
TEST(ShellRunTest, aLevelWhoseHerosActorFileIsDamagedIsRefusedNamingTheFile) {
#ifdef TAVRIN_CONTENT_DIR
  TestSupport::TempDir dir;
  const std::filesystem::path data = dir.file("data");
  std::filesystem::copy(TAVRIN_CONTENT_DIR, data, std::filesystem::copy_options::recursive);
  std::filesystem::path hero;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
    if (entry.path().filename() == "tavrin_animated.act.ckd") hero = entry.path();
  ASSERT_FALSE(hero.empty());
  std::filesystem::resize_file(hero, std::filesystem::file_size(hero) / 2);
  // Play, the first world, then its first level
  const std::string script = dir.write("replay.txt",
                                       "30 touch down 527 380\n31 touch up 527 380\n90 touch down 512 300\n"
                                       "93 touch up 512 300\n140 touch down 203 310\n143 touch up 203 310\n")
                                 .string();
  const RunResult run = runGame("--frames 300 --data " + data.string() + " --user " +
                                dir.file("user").string() + " --script " + script);
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_NE(run.output.find("GAME: the level \"vesk/world1/w1_l1.isc\" has no hero: his actor file "
                            "\"vesk/tavrin/tavrin_animated.act.ckd\" did not load"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("GAME: level 0 (\"vesk/world1/w1_l1.isc\") cannot be played: back to the menus"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("GAME: level 0 started"), std::string::npos) << run.output;
#endif
}

TEST(ShellRunTest, badOptionsAndScriptsStopWithAClearMessage) {
  TestSupport::TempDir dir;
  const std::string script = dir.write("bad.txt", "1 touch down 1 1\n2 touch hover 1 1\n").string();
  struct Case {
    std::string arguments;
    std::string mentions;
  };
  const Case cases[] = {
      {"--frames 3 --script " + script,
       script + ":2: expected a touch phase (down, move, up or cancel), found unknown touch phase \"hover\""},
      {"--frames 3 --script " + dir.file("none.txt").string(),
       dir.file("none.txt").string() + ": expected a readable file, found no such file"},
      {"--frames 3 --data " + dir.file("nowhere").string(), "--data: no folder"},
      {"--frames 3 --script " + dir.path().string(),
       dir.path().string() + ": expected a readable file, found Is a directory"},
      {"--frames 3 --user " + script, "--user: \"" + script + "\" is not a folder"},
      {"--frames nine", "--frames"},
      {"--bogus", "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunResult run = runGame(c.arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
  }
}

TEST(ShellRunTest, aScreenshotThatCannotBeSavedFailsTheRun) {
  TestSupport::TempDir dir;
  const std::string shot = dir.file("no/such/folder/shot.png").string();
  const RunResult run = runGame("--frames 2 --user " + dir.file("user").string() + " --screenshot 1:" + shot);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("screenshot of frame 1 not saved: " + shot), std::string::npos) << run.output;
  // The run still goes to its end.
  EXPECT_NE(run.output.find("SHELL: 2 frames drawn"), std::string::npos) << run.output;
}

TEST(ShellRunTest, helpListsTheOptions) {
  const RunResult run = runGame("--help");
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--headless", "--frames", "--screenshot", "--script", "--data", "--user"})
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
}
