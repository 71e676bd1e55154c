// Small pieces of the shell: the start-up object stack, ad failure lines, alert texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/AudioMgr.h"
#include "framework/input/InputMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/time/TimeMgr.h"
#include "frontend/shell/IPApplication.h"
#include "frontend/shell/Shell.h"
#include "frontend/shell/SingletonStack.h"
#include "frontend/states/IdleState.h"
#include "support/AssertCatcher.h"

namespace {

// Records its name in a shared list when deleted.
class Tracer final {
 public:
  // The list is held by reference and written to in the destructor, so it must outlive the tracer.
  Tracer(std::vector<std::string>& deleted, std::string name) : m_deleted(deleted), m_name(std::move(name)) {}
  ~Tracer() { m_deleted.push_back(m_name); }

 private:
  std::vector<std::string>& m_deleted;
  std::string m_name;
};

// Gives 1000 code points for whatever key it is asked, well over both alert limits, and each é
// takes two bytes in UTF-8, so a cut counted in bytes would give other sizes than one counted in
// code points.
class LongTexts final : public Vesk::TextMgr {
 public:
  std::u32string getText(const char* key) override { return std::u32string(1000, U'\u00e9'); }
};

}  // namespace

TEST(SingletonStackTest, deletesTheNewestFirst) {
  std::vector<std::string> deleted;
  {
    // The inner block destroys the stack while the list declared outside it is still there to be
    // read.
    SingletonStack stack;
    stack.add("first", std::make_unique<Tracer>(deleted, "first"));
    stack.add("second", std::make_unique<Tracer>(deleted, "second"));
    // An empty pointer comes back as null and leaves no entry: "nothing" is missing from the names
    // below.
    EXPECT_EQ(stack.add("nothing", std::unique_ptr<Tracer>()), nullptr);
    stack.add("third", std::make_unique<Tracer>(deleted, "third"));
    EXPECT_EQ(stack.names(), (std::vector<std::string>{"first", "second", "third"}));
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(ShellAdsTest, failedLoadLinesByErrorCode) {
  struct Case {
    int code;
    const char* line;
  };
  // Codes 0 to 9 each have a row. Code 9 has its own text although it follows the unknown error of
  // 8, so the fallback cannot simply start at 8; -1 stands for codes outside the table and gets
  // the same line as 8.
  const Case cases[] = {
      {0, "Failed to load Interstitial, internal error !"},
      {1, "Failed to load Interstitial, no Internet connection !"},
      {2, "Failed to load Interstitial, too many connections !"},
      {3, "Failed to load Interstitial, wrong orientation !"},
      {4, "Failed to load Interstitial, first session !"},
      {5, "Failed to load Interstitial, network error !"},
      {6, "Failed to load Interstitial, no ad found !"},
      {7, "Failed to load Interstitial, session not started !"},
      {8, "Failed to load Interstitial, unknown error !"},
      {9, "Failed to load Interstitial, missing location parameter !"},
      {-1, "Failed to load Interstitial, unknown error !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Shell::adLoadFailureLine("Interstitial", c.code), c.line);
  }
  EXPECT_EQ(Shell::adLoadFailureLine("Rewarded Video", 1),
            "Failed to load Rewarded Video, no Internet connection !");
}

TEST(AlertTextTest, keysAreLocalizedAndCutToTheBoxSizes) {
  std::string title;
  std::string text;
  // Without a text manager the keys stand in for their texts.
  Vesk::IPApplication::localizeAlert("STR_TITLE", "STR_TEXT", title, text);
  EXPECT_EQ(title, "STR_TITLE");
  EXPECT_EQ(text, "STR_TEXT");
  // Constructing the object is enough for localizeAlert to find it: the same call that gave back
  // the keys above now gives its texts.
  LongTexts texts;
  Vesk::IPApplication::localizeAlert("STR_TITLE", "STR_TEXT", title, text);
  // 99 and 399 code points of two UTF-8 bytes each, after the terminator's place.
  EXPECT_EQ(title.size(), 99u * 2);
  EXPECT_EQ(text.size(), 399u * 2);
  // The first two bytes are a whole é, so the text was converted to UTF-8 and not cut down to
  // single bytes.
  EXPECT_EQ(title.substr(0, 2), "\xc3\xa9");
}

namespace {

// A stand-alone application whose only state listens to the input manager.
class StandaloneApplication final : public Vesk::IPApplication {
 public:
  // With true the base class sets up the managers itself, which is why the test below finds them
  // without creating any.
  StandaloneApplication() : IPApplication(true) {}
  // The id is ignored: whichever state is asked for, an IdleState is made.
  std::unique_ptr<Vesk::GameState> createGameState(int16_t stateId) override {
    return std::make_unique<IdleState>();
  }
};

}  // namespace

TEST(IPApplicationTest, managersItCreatesOutliveItsState) {
  {
    StandaloneApplication application;
    EXPECT_NE(Vesk::TimeMgr::getInstance(), nullptr);
    EXPECT_NE(Vesk::AudioMgr::getInstance(), nullptr);
    EXPECT_NE(Vesk::TextMgr::getInstance(), nullptr);
    EXPECT_NE(Vesk::IPApplication::getSiblingAppPrompt(), nullptr);
    // The switch takes effect within the call: the next check already expects the new state to be
    // the touch listener.
    application.switchState(IdleState::kId);
    EXPECT_EQ(Vesk::InputMgr::getSingleton()->getTouchListener(),
              dynamic_cast<Vesk::TouchScreenListener*>(application.getCurrentState()));
    // Going away, the state stops listening through the input manager, which must still be there.
  }
  {
    // With the application gone, getSingleton() asserts, and the catcher turns that into an
    // exception the test can expect. getInstance() on the managers below returns null instead, so
    // those checks need no catcher.
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(Vesk::InputMgr::getSingleton(), TestSupport::AssertionFired);
  }
  EXPECT_EQ(Vesk::TimeMgr::getInstance(), nullptr);
  EXPECT_EQ(Vesk::AudioMgr::getInstance(), nullptr);
  EXPECT_EQ(Vesk::IPApplication::getSiblingAppPrompt(), nullptr);
}
