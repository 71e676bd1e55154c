/*
 * Checks how command-line arguments become a ShellOptions, and that the replay script's format is
 * documented. The option tests go through parse(), which puts a program name in front of the
 * arguments and hands them to parseShellOptions; they then look at the filled options or at the
 * error text. The last test reads the example out of docs/running.md, runs it through
 * parseReplayScript and compares the result, and the usage text, with a table of line kinds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/shell/ReplayScript.h"
#include "frontend/shell/ShellOptions.h"

namespace {

// The vector is taken by value so that the program name can be inserted at index 0, where main's
// argv has it. No null pointer follows the last argument, so the parser has to rely on the count.
bool parse(std::vector<const char*> args, ShellOptions& out, std::string& error) {
  args.insert(args.begin(), "tavrin");
  return parseShellOptions(static_cast<int>(args.size()), args.data(), out, error);
}

}  // namespace

TEST(ShellOptionsTest, parsesEveryOption) {
  ShellOptions options;
  std::string error;
  // Values come in both forms, "--frames 30" and "--data=/d". A repeated --screenshot adds to the
  // list in the order given, and the .PNG ending shows that upper case is accepted.
  ASSERT_TRUE(parse({"--headless", "--frames", "30", "--screenshot", "1:first.png",
                     "--screenshot=30:dir/last.PNG", "--script", "run.txt", "--data=/d", "--user", "/u",
                     "--unpaced", "--draw-only-screenshots", "--log-flights"},
                    options, error))
      << error;
  EXPECT_TRUE(options.headless);
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.frames, 30u);
  ASSERT_EQ(options.screenshots.size(), 2u);
  EXPECT_EQ(options.screenshots[0].frame, 1u);
  EXPECT_EQ(options.screenshots[0].file, "first.png");
  EXPECT_EQ(options.screenshots[1].frame, 30u);
  EXPECT_EQ(options.screenshots[1].file, "dir/last.PNG");
  EXPECT_EQ(options.scriptFile, "run.txt");
  EXPECT_EQ(options.dataDir, "/d");
  EXPECT_EQ(options.userDir, "/u");
  EXPECT_TRUE(options.unpaced);
  EXPECT_TRUE(options.drawOnlyScreenshots);
  EXPECT_TRUE(options.logFlights);

  // The same options object is passed again on purpose: headless goes back to false and frames
  // from 30 to 0, so a parse must not keep values from an earlier one.
  ASSERT_TRUE(parse({}, options, error));
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.frames, 0u);
  ASSERT_TRUE(parse({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

TEST(ShellOptionsTest, badOptionsAreNamedInTheError) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  };
  // Each mention is only a part of the message, so the wording around it may change. The long
  // --frames value exceeds the largest 64-bit number, about 1.8e19, and must be refused rather
  // than wrapped.
  const Case cases[] = {
      {{"--frams", "3"}, "--frams"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "-4"}, "\"-4\""},
      {{"--frames", "12x"}, "\"12x\""},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames", "3", "--frames", "4"}, "given twice"},
      {{"--screenshot", "shot.png"}, "FRAME:FILE.png"},
      {{"--screenshot", "0:shot.png"}, "FRAME:FILE.png"},
      {{"--screenshot", "2:shot.jpg"}, "shot.jpg"},
      {{"--screenshot", "2:"}, "*.png"},
      {{"--frames", "10", "--screenshot", "11:late.png"}, "after the last frame"},
      {{"--headless=yes"}, "takes no value"},
      {{"--data="}, "--data needs a value"},
      {{"--script", "a", "--script", "b"}, "given twice"},
      {{"stray"}, "\"stray\""},
      {{"--unpaced"}, "--unpaced needs --headless"},
      {{"--draw-only-screenshots"}, "--draw-only-screenshots needs --headless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    ShellOptions options;
    std::string error;
    EXPECT_FALSE(parse(c.args, options, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// --help and docs/running.md show every kind of line a script may hold: a kind the reader takes
// but neither lists is a feature nobody can find. The docs' example must also read as a script.
TEST(ShellOptionsTest, theHelpAndTheDocsShowEveryKindOfScriptLine) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/docs/running.md");
  const std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t start = docs.find("```text\n");
  ASSERT_NE(start, std::string::npos);
  // The opening fence with its newline is 8 characters, so start + 8 is the first character of the
  // example. Searching from there also keeps the opening fence from being found as the closing
  // one.
  const std::size_t end = docs.find("```", start + 8);
  ASSERT_NE(end, std::string::npos);
  std::vector<ReplayEvent> events;
  const Platform::DataError error =
      parseReplayScript(docs.substr(start + 8, end - start - 8), "running.md", events);
  ASSERT_FALSE(error) << error.message();
  const std::string usage = shellUsage("tavrin");
  const struct {
    const char* line;
    ReplayEvent::Kind kind;
  } kinds[] = {{"FRAME touch ", ReplayEvent::Kind::Touch},
               {"FRAME button ", ReplayEvent::Kind::Button},
               {"FRAME key ", ReplayEvent::Kind::Key},
               {"FRAME controller ", ReplayEvent::Kind::Controller}};
  // The table is kept by hand: a new ReplayEvent::Kind is checked only once it has a row here.
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.line);
    EXPECT_NE(usage.find(kind.line), std::string::npos) << usage;
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const ReplayEvent& e) {
      return e.kind == kind.kind;
    })) << "docs/running.md's example script has no such line";
  }
}
