/*
 * Feeds short replay scripts to the reader and checks both what it produces and how it refuses bad
 * text. Events come back through the vector argument, while the returned DataError tells success
 * from failure and carries the file and line. The same reader is checked from a string and from a
 * path, where a missing file is a separate kind of error. The button name lookup is also checked
 * on its own, since the numbers it gives end up in the events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/ReplayScript.h"
#include "platform/input/KeyboardPad.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

using Platform::TouchPhase;

TEST(ReplayScriptTest, readsEveryKindOfLineInFrameOrder) {
  // Twelve lines, of which the comment and the blank one give no event, leaving ten. The lines
  // also vary in form: leading spaces, an upper-case keyword, a trailing comment, a CRLF ending
  // and lower-case button names all have to be accepted.
  const std::string text =
      "# a replay\n"
      "\n"
      "12 touch down 512 384   # press\n"
      "  13 TOUCH move 520.5 384\n"
      "14 touch up 520 -3\n"
      "15 touch cancel 0 0\r\n"
      "30 button 0 A down\n"
      "31 button 3 pause up\n"
      "2 controller 1 connect\n"
      "2 controller 1 disconnect\n"
      "40 button 2 r down\n"
      "41 key R down\n";
  std::vector<ReplayEvent> events;
  std::string error;
  ASSERT_TRUE(TestSupport::wasRead(parseReplayScript(text, "run.txt", events)));
  ASSERT_EQ(events.size(), 10u);

  // Sorted by frame; the two frame-2 lines keep their file order.
  EXPECT_EQ(events[0].frame, 2u);
  EXPECT_EQ(events[0].kind, ReplayEvent::Kind::Controller);
  EXPECT_EQ(events[0].slot, 1);
  EXPECT_TRUE(events[0].on);
  // Lines count from 1 and include comments and blanks, so the first controller line is 9 although
  // it sorts to the front.
  EXPECT_EQ(events[0].line, 9);
  EXPECT_FALSE(events[1].on);

  EXPECT_EQ(events[2].frame, 12u);
  EXPECT_EQ(events[2].kind, ReplayEvent::Kind::Touch);
  EXPECT_EQ(events[2].phase, TouchPhase::Began);
  EXPECT_EQ(events[2].x, 512.0f);
  EXPECT_EQ(events[2].y, 384.0f);
  EXPECT_EQ(events[3].phase, TouchPhase::Moved);
  EXPECT_EQ(events[3].x, 520.5f);
  EXPECT_EQ(events[4].phase, TouchPhase::Ended);
  // A negative coordinate is kept as written, not clamped or refused.
  EXPECT_EQ(events[4].y, -3.0f);
  EXPECT_EQ(events[5].phase, TouchPhase::Cancelled);

  EXPECT_EQ(events[6].kind, ReplayEvent::Kind::Button);
  EXPECT_EQ(events[6].slot, 0);
  EXPECT_EQ(events[6].button, 0);
  EXPECT_TRUE(events[6].on);
  EXPECT_EQ(events[7].slot, 3);
  EXPECT_EQ(events[7].button, 7);
  EXPECT_FALSE(events[7].on);
  EXPECT_EQ(events[8].button, 17);
  EXPECT_EQ(events[9].kind, ReplayEvent::Kind::Key);
  // Key events reuse the button field for the key code, and the upper-case R in the script gives
  // the same code as "r".
  EXPECT_EQ(events[9].button, Platform::KeyboardPad::keyCodeOf("r"));
  EXPECT_TRUE(events[9].on);
}

// The numbers have gaps, so they can't be taken from a name's position in a list. An unknown name
// gives -1.
TEST(ReplayScriptTest, buttonNamesFollowTheControllerNumbers) {
  const std::pair<const char*, int> names[] = {{"A", 0},     {"B", 1},    {"X", 2},     {"Y", 3},
                                               {"PAUSE", 7}, {"LEFT", 8}, {"RIGHT", 9}, {"UP", 10},
                                               {"DOWN", 11}, {"L", 16},   {"R", 17},    {"Z", -1}};
  for (const auto& [name, number] : names) EXPECT_EQ(replayButtonNumber(name), number) << name;
}

TEST(ReplayScriptTest, aBadLineNamesTheFileAndTheLine) {
  struct Case {
    const char* line;
    // Only a fragment of the message, so the rest of the wording can change without breaking the
    // case.
    const char* mentions;
  };
  // Frames must be whole numbers from 1 up, so 0, -3 and 1.5 all fail. A wrong number of fields is
  // mostly answered with the form of the whole line, but a bare "button" is reported as a missing
  // slot. The location 1e9 is a valid number and still refused, as is nan.
  const Case cases[] = {
      {"touch down 1 2", "frame number"},
      {"0 touch down 1 2", "frame number"},
      {"-3 touch down 1 2", "frame number"},
      {"1.5 touch down 1 2", "frame number"},
      {"12", "missing event"},
      {"12 jump", "unknown event \"jump\""},
      {"12 touch press 1 2", "touch phase \"press\""},
      {"12 touch down 1", "FRAME touch"},
      {"12 touch down 1 2 3", "FRAME touch"},
      {"12 key F5 down", "unknown key \"F5\""},
      {"12 key R pressed", "a key state"},
      {"12 key R", "FRAME key"},
      {"12 touch down x 2", "bad touch location"},
      {"12 touch down nan 2", "bad touch location"},
      {"12 touch down 1e9 2", "bad touch location"},
      {"12 button 4 A down", "slot from 0 to 3, found \"4\""},
      {"12 button", "slot from 0 to 3, found end of line"},
      {"12 button 0 Q down", "unknown button \"Q\""},
      {"12 button 0 A pressed", "down or up"},
      {"12 button 0 A", "FRAME button"},
      {"12 controller 0 plug", "connect or disconnect"},
      {"12 controller 0", "FRAME controller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ReplayEvent> events;
    // The bad line is the third, after a comment and a good line.
    const std::string text = "# replay\n1 touch down 1 1\n" + std::string(c.line) + "\n5 touch up 1 1\n";
    const Platform::DataError error = parseReplayScript(text, "demo.txt", events);
    EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
    EXPECT_EQ(error.line, 3u);
    // rfind with position 0 can match only at the start, so this checks the prefix of the message.
    EXPECT_EQ(error.message().rfind("demo.txt:3: expected ", 0), 0u) << error.message();
    EXPECT_NE(error.message().find(c.mentions), std::string::npos) << error.message();
    EXPECT_TRUE(events.empty());
  }
}

TEST(ReplayScriptTest, loadingNamesAMissingFile) {
  TestSupport::TempDir dir;
  std::vector<ReplayEvent> events;
  const std::string missing = dir.file("none.txt").string();
  const Platform::DataError error = loadReplayScript(missing, events);
  EXPECT_TRUE(error.isMissing());
  // The error keeps the path exactly as it was passed in.
  EXPECT_EQ(error.file, missing);

  const std::string path = dir.write("ok.txt", "3 button 1 B down\n").string();
  ASSERT_TRUE(TestSupport::wasRead(loadReplayScript(path, events)));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].button, 1);
}
