/*
 * Checks that a yes/no prompt logs the player's answer and holds the input manager's modal flag
 * while it waits, and that the browser manager is registered just while it lives. The prompt is
 * given no input manager, so the tests read the flag from the fixture's own one. Two ways of
 * answering are covered: a fake alert that answers inside the call, and the real alert box, which
 * is answered some frames later.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/app/AlertBox.h"
#include "framework/input/IPInputMgr.h"
#include "framework/shell/IPBrowserMgr.h"
#include "framework/shell/SiblingAppPrompt.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Browser.h"

namespace {

class SiblingAppPromptTest : public ::testing::Test {
 protected:
  SiblingAppPromptTest() : m_pads(Platform::Gamepads::Source::VirtualOnly), m_input(m_pads) {
    Platform::setUrlOpener("true");
  }
  ~SiblingAppPromptTest() override { Platform::setUrlOpener(""); }

  // The callbacks capture the fixture, so a prompt must not outlive the test that made it. The
  // angle brackets added by localize prove that a text went through the lookup instead of being
  // shown raw.
  Vesk::SiblingAppPrompt makePrompt(int answer, std::string storeUrl = "https://example.org/app") {
    Vesk::SiblingAppPrompt::Settings settings;
    settings.storeUrl = std::move(storeUrl);
    settings.localize = [](const char* key) { return std::string("<") + key + ">"; };
    settings.logEvent = [this](const char* event) { m_events.push_back(event); };
    settings.showAlert = [this, answer](const std::string& title, const std::string& message,
                                        const std::string& yes, const std::string& no,
                                        const std::function<void(int)>& answered) {
      m_shown.push_back(title + message + yes + no);
      // Read here because the fake answers at once: by the time askShowApp returns, the flag is
      // already cleared.
      m_flagWhileShown = m_input.isModalAlertShowing();
      answered(answer);
    };
    return Vesk::SiblingAppPrompt(std::move(settings));
  }

  // Must stay above m_input, which is constructed from it; members are built in declaration order
  // and destroyed in reverse.
  Platform::Gamepads m_pads;
  Vesk::IPInputMgr m_input;
  std::vector<std::string> m_events;
  std::vector<std::string> m_shown;
  bool m_flagWhileShown = false;
};

TEST_F(SiblingAppPromptTest, answersAreLoggedAndTheModalFlagIsClearedAfter) {
  // An answer of -1 is neither button: nothing is logged, yet the modal flag must still be
  // cleared.
  struct Case {
    int answer;
    std::vector<std::string> events;
  } cases[] = {
      {0, {"Quolan_SHOWN_CLICK_YES"}},
      {1, {"Quolan_SHOWN_CLICK_NO"}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    m_events.clear();
    m_shown.clear();
    makePrompt(c.answer).askShowApp();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "<STR_APP_TITLE><STR_BUY_Quolan><STR_YES><STR_NO>");
    EXPECT_TRUE(m_flagWhileShown);
    EXPECT_FALSE(m_input.isModalAlertShowing());
    EXPECT_EQ(m_events, c.events);
  }
}

TEST_F(SiblingAppPromptTest, withNoStoreAddressThePromptIsNotOffered) {
  Vesk::SiblingAppPrompt prompt = makePrompt(0, "");
  EXPECT_FALSE(prompt.isOffered());
  prompt.askShowApp();
  EXPECT_TRUE(m_shown.empty());
  EXPECT_TRUE(m_events.empty());
  EXPECT_FALSE(m_input.isModalAlertShowing());
  // the address arrives with the settings, after the prompt is made
  prompt.setStoreUrl("https://example.org/app");
  EXPECT_TRUE(prompt.isOffered());
  prompt.askShowApp();
  EXPECT_EQ(m_shown.size(), 1u);
  EXPECT_EQ(m_events, (std::vector<std::string>{"Quolan_SHOWN_CLICK_YES"}));
}

// On the application's alert box the prompt waits for its answer while frames go by: the
// modal flag stays set until the player chooses, and the button chosen is the one handled.
TEST_F(SiblingAppPromptTest, byDefaultThePromptWaitsOnTheAlertBoxForTheButtonChosen) {
  for (const int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    m_events.clear();
    // With no showAlert in the settings the prompt finds this box by itself, so the box has to
    // exist before askShowApp is called.
    Vesk::AlertBox box;
    Vesk::SiblingAppPrompt::Settings settings;
    settings.storeUrl = "https://example.org/app";
    settings.localize = [](const char* key) { return std::string(key); };
    settings.logEvent = [this](const char* event) { m_events.push_back(event); };
    Vesk::SiblingAppPrompt prompt(std::move(settings));
    prompt.askShowApp();
    ASSERT_TRUE(box.isShowing());
    EXPECT_EQ(box.getShown()->title, "STR_APP_TITLE");
    EXPECT_EQ(box.getShown()->text, "STR_BUY_Quolan");
    EXPECT_EQ(box.getShown()->buttons, (std::vector<std::string>{"STR_YES", "STR_NO"}));
    for (int frame = 0; frame < 10; ++frame) box.execute(16);
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(m_input.isModalAlertShowing());
    box.answer(chosen);
    EXPECT_EQ(m_events,
              (std::vector<std::string>{chosen == 0 ? "Quolan_SHOWN_CLICK_YES" : "Quolan_SHOWN_CLICK_NO"}));
    // The event is logged as soon as the box is answered, but the flag is checked only after a few
    // more frames, so this test does not require it to clear at once.
    for (int frame = 0; frame < 3; ++frame) box.execute(16);
    EXPECT_FALSE(m_input.isModalAlertShowing());
  }
}

TEST(BrowserMgrTest, isReachedThroughTheProcessPointer) {
  EXPECT_EQ(Vesk::BrowserMgr::getInstance(), nullptr);
  {
    Vesk::IPBrowserMgr browser;
    EXPECT_EQ(Vesk::BrowserMgr::getInstance(), &browser);
    Platform::setUrlOpener("true");
    browser.openURL("mailto:nobody@example.org");
    // Nothing is expected of a null address beyond the call returning.
    browser.openURL(nullptr);
    Platform::setUrlOpener("");
  }
  EXPECT_EQ(Vesk::BrowserMgr::getInstance(), nullptr);
}

}  // namespace
