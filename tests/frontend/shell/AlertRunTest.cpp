// The game's alerts, run headless through the real menus: the news picture button of the
// main menu and a world chooser's page whose pack cannot be downloaded each show their
// alert in the game's window, over the dimmed menus, which go on being updated and drawn
// under it; a key, a pad's button or a click on OK answers it, and the press that does
// falls through to nothing under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/Png.h"
#include "support/GameRun.h"
#include "support/ReferencePicture.h"
#include "support/TempDir.h"

namespace {

using RunResult = TestSupport::GameRun;

RunResult runGame(const std::string& arguments, const std::string& environment = "") {
  return TestSupport::runGame(TAVRIN_BINARY, "--headless --draw-only-screenshots " + arguments, environment);
}

Platform::RgbaImage load(const std::string& path) {
  Platform::RgbaImage image;
  const Platform::DataError error = Platform::decodePngFile(path, image);
  EXPECT_FALSE(error) << error.message();
  return image;
}

const uint8_t* pixel(const Platform::RgbaImage& image, uint32_t x, uint32_t y) {
  return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

// The plate of an alert of two lines of text on the 1024 x 768 screen (logical pixels).
constexpr uint32_t kPlateLeft = 192;
constexpr uint32_t kPlateTop = 237;
constexpr uint32_t kPlateRight = 832;
constexpr uint32_t kPlateBottom = 531;
// a point of the plate's face beside its texts, and the OK button's middle
constexpr uint32_t kFaceX = 225;
constexpr uint32_t kFaceY = 330;
constexpr int kOkX = 512;
constexpr int kOkY = 468;

/// The pixels of two frames of one size that differ (a channel by more than 24), inside and
/// outside the plate.
struct Changes {
  size_t inside = 0;
  size_t outside = 0;
};

Changes changesBetween(const Platform::RgbaImage& a, const Platform::RgbaImage& b) {
  Changes changes;
  if (a.width != b.width || a.height != b.height) {
    ADD_FAILURE() << "frames of different sizes";
    return changes;
  }
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      const uint8_t* p = pixel(a, x, y);
      const uint8_t* q = pixel(b, x, y);
      if (std::abs(p[0] - q[0]) <= 24 && std::abs(p[1] - q[1]) <= 24 && std::abs(p[2] - q[2]) <= 24) continue;
      const bool inside = x >= kPlateLeft && x <= kPlateRight && y >= kPlateTop && y <= kPlateBottom;
      ++(inside ? changes.inside : changes.outside);
    }
  }
  return changes;
}

/// The plate's dark face (the night's blue), not the dimmed sky or a menu.
bool isPlateFace(const Platform::RgbaImage& frame) {
  const uint8_t* p = pixel(frame, kFaceX, kFaceY);
  return p[0] < 40 && p[1] < 45 && p[2] > p[0] + 15 && p[2] < 80;
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The keyboard's first key brings its highlight up on the main menu's Play; Left takes it to the
// picture button, which Enter presses.
constexpr const char* kPressThePictureButton =
    "26 key left down\n27 key left up\n28 key left down\n29 key left up\n30 key return down\n31 key return "
    "up\n";

}  // namespace

TEST(AlertRunTest, theNewsAlertShowsOverTheMenusThatGoOnUntilAKeyAPadOrAClickAnswersIt) {
  struct Case {
    const char* name;
    std::string answer;
  };
  const Case cases[] = {
      {"Enter", "100 key return down\n101 key return up\n"},
      {"Escape", "100 key escape down\n101 key escape up\n"},
      {"a pad's A", "90 controller 0 connect\n100 button 0 A down\n101 button 0 A up\n"},
      {"a click on OK", "100 touch down " + std::to_string(kOkX) + " " + std::to_string(kOkY) +
                            "\n101 touch up " + std::to_string(kOkX) + " " + std::to_string(kOkY) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir dir;
    const std::string script = dir.write("replay.txt", kPressThePictureButton + c.answer).string();
    const std::string shown = dir.file("shown.png").string();
    const std::string later = dir.file("later.png").string();
    const std::string answered = dir.file("answered.png").string();
    const RunResult run =
        runGame("--frames 160 --user " + dir.file("user").string() + " --script " + script +
                " --screenshot 50:" + shown + " --screenshot 80:" + later + " --screenshot 160:" + answered);
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    EXPECT_EQ(countOf(run.output, "ALERT: No news: The news could not be loaded. Please try again later."), 1)
        << "shown once: the press that answered it did not press the picture button again\n"
        << run.output;
    EXPECT_EQ(countOf(run.output, "ALERT: answered: OK"), 1) << run.output;
    EXPECT_NE(run.output.find("SHELL: 160 frames drawn"), std::string::npos) << run.output;
    const Platform::RgbaImage first = load(shown);
    const Platform::RgbaImage second = load(later);
    const Platform::RgbaImage last = load(answered);
    ASSERT_FALSE(first.pixels.empty() || second.pixels.empty() || last.pixels.empty());
    EXPECT_TRUE(isPlateFace(first));
    EXPECT_TRUE(isPlateFace(second)) << "the alert waits for its answer";
    EXPECT_FALSE(isPlateFace(last)) << "answered, it went";
    // the menus under the box went on moving while it showed; the box stood still
    const Changes meanwhile = changesBetween(first, second);
    EXPECT_GT(meanwhile.outside, 200u);
    EXPECT_LT(meanwhile.inside, meanwhile.outside);
    EXPECT_GT(changesBetween(second, last).inside, 50000u) << "the plate went and the screen is bright again";
#ifdef TAVRIN_CONTENT_DIR
    if (&c == &cases[0]) {
      EXPECT_TRUE(TestSupport::matchesReferencePicture(
          first, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/alert_news.png"));
    }
#endif
  }
}

// World 5's pack (its hash set) from a server that refuses the connection (on this machine): the
// alert says the download could not start, over the chooser; Escape answers it and the chooser
// stays (the Escape is not also its Back).
TEST(AlertRunTest, aWorldPackWhoseDownloadCannotStartSaysSoOverTheChooserUntilEscapeAnswers) {
  TestSupport::TempDir dir;
  std::string script;
  // Play; four pages to the right, each once the slide before has ended; world 5's button
  for (const auto& [frame, key] : {std::pair{26, "right"},
                                   {30, "return"},
                                   {100, "right"},
                                   {140, "right"},
                                   {180, "right"},
                                   {220, "right"},
                                   {280, "return"},
                                   {450, "escape"}}) {
    script += std::to_string(frame) + " key " + key + " down\n" + std::to_string(frame + 1) + " key " + key +
              " up\n";
  }
  const std::string shown = dir.file("shown.png").string();
  const std::string answered = dir.file("answered.png").string();
  const RunResult run =
      runGame("--frames 520 --user " + dir.file("user").string() + " --script " +
                  dir.write("replay.txt", script).string() + " --screenshot 440:" + shown +
                  " --screenshot 520:" + answered,
              "TAVRIN_CONTENT_SERVER_1=https://127.0.0.1:9/ TAVRIN_CONTENT_PACK_SHA256=200.0.1b/dlc_1.zip=" +
                  std::string(64, 'a'));
  ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
  EXPECT_NE(run.output.find("200.0.1b/dlc_1.zip"), std::string::npos) << "world 5's pack was asked for\n"
                                                                      << run.output;
  EXPECT_EQ(
      countOf(run.output, "ALERT: Connection failed: The download could not start. Please try again later."),
      1)
      << run.output;
  EXPECT_EQ(countOf(run.output, "ALERT: answered: OK"), 1) << run.output;
  const Platform::RgbaImage before = load(shown);
  const Platform::RgbaImage after = load(answered);
  ASSERT_FALSE(before.pixels.empty() || after.pixels.empty());
  EXPECT_TRUE(isPlateFace(before));
  EXPECT_FALSE(isPlateFace(after));
  // the chooser's red title banner, where the main menu has its sky
  const uint8_t* banner = pixel(after, 400, 28);
  EXPECT_GT(banner[0], 170) << "the chooser went back to the main menu";
  EXPECT_LT(banner[1], 120);
}

// The sibling app's prompt (its store page set), from the world chooser's promotion page, says
// how it is answered as the Reset prompt does: its highlight starts on No and the arrows move it,
// after a key the names of the keys stand beside the buttons (Enter beside the highlighted one,
// Escape beside No), after a pad's button its A and B; Escape (B) answers No, whatever is lit.
TEST(AlertRunTest, theSiblingAppPromptHighlightsItsAnswerAndNamesTheKeysOfTheDeviceUsed) {
  struct Walk {
    const char* picture;
    const char* device;  // "key" or "button 0"
    bool left;           // Left moves the highlight to Yes before the picture
  };
  const Walk walks[] = {
      {"sibling_prompt_keyboard.png", "key", true},
      {"sibling_prompt_pad.png", "button 0", false},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.picture);
    const bool pad = std::string(walk.device) != "key";
    // the first press brings the highlight up on Play (the pad's plugs it in), the next plays;
    // then the chooser's pages to the promotion page after the seventh world, each once the slide
    // before has ended; Enter opens the prompt
    std::vector<std::pair<int, std::string>> presses = {{26, "right"}, {30, "return"}};
    for (int page = 0; page < 7; ++page) presses.emplace_back(100 + 30 * page, "right");
    presses.emplace_back(330, "return");
    if (walk.left) presses.emplace_back(380, "left");
    presses.emplace_back(420, "escape");
    std::string script;
    for (const auto& [frame, key] : presses) {
      // a pad's A stands where the keyboard has Enter, its B where it has Escape
      const std::string name = !pad ? key : key == "return" ? "A" : key == "escape" ? "B" : key;
      for (const auto& [at, state] : {std::pair{frame, "down"}, {frame + 1, "up"}})
        script += std::to_string(at) + " " + walk.device + " " + name + " " + state + "\n";
    }
    TestSupport::TempDir dir;
    const std::string shown = dir.file("shown.png").string();
    const std::string answered = dir.file("answered.png").string();
    const RunResult run = runGame("--frames 460 --user " + dir.file("user").string() + " --script " +
                                      dir.write("replay.txt", script).string() +
                                      " --screenshot 400:" + shown + " --screenshot 460:" + answered,
                                  "TAVRIN_SIBLING_APP_STORE_URL=https://store.example.org/tavrin");
    ASSERT_EQ(run.status, 0) << TestSupport::failureLog(run);
    EXPECT_EQ(countOf(run.output, "Event Quolan_SHOWN "), 1) << run.output;
    EXPECT_EQ(countOf(run.output, "ALERT: answered: No"), 1) << "Escape answers No\n" << run.output;
    const Platform::RgbaImage before = load(shown);
    const Platform::RgbaImage after = load(answered);
    ASSERT_FALSE(before.pixels.empty() || after.pixels.empty());
    EXPECT_FALSE(isPlateFace(after)) << "answered, it went";
#ifdef TAVRIN_CONTENT_DIR
    EXPECT_TRUE(TestSupport::matchesReferencePicture(
        before, std::string(TAVRIN_SOURCE_DIR) + "/tests/frontend/reference/" + walk.picture));
#endif
  }
}
