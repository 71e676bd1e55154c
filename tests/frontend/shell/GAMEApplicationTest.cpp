// The game's application drives the score, cross-promotion and save-slot
// services with pause and resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/IPInputMgr.h"
#include "frontend/shell/GAMEApplication.h"
#include "frontend/states/GameStateLaunch.h"
#include "platform/input/Gamepads.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScoreManager.h"
#include "support/AssertCatcher.h"
#include "support/NullServices.h"

namespace {

using Calls = std::vector<std::string>;

using TestSupport::NullServices;

// Appends each call to the shared log instead of doing score work. The application is never handed
// this object: the tests pass it only the services, so constructing the recorder first is what
// lets the calls reach it.
class RecordingScores final : public Vesk::ScoreManager {
 public:
  explicit RecordingScores(Calls& calls) : m_calls(calls) {}
  void start() override { m_calls.push_back("scores start"); }
  void pause() override { m_calls.push_back("scores pause"); }
  void resume() override { m_calls.push_back("scores resume"); }

 private:
  Calls& m_calls;
};

class RecordingPromotion final : public CrossPromotionManager {
 public:
  explicit RecordingPromotion(Calls& calls) : m_calls(calls) {}
  void start() override { m_calls.push_back("promotion start"); }
  void pause() override { m_calls.push_back("promotion pause"); }
  void resume() override { m_calls.push_back("promotion resume"); }

 private:
  Calls& m_calls;
};

// Logs only the refresh. The other overrides are fixed answers: no slots, nothing to load, every
// save succeeds, and any slot index reads as ready.
class RecordingSlots final : public Vesk::DataSlotMgr {
 public:
  explicit RecordingSlots(Calls& calls) : m_calls(calls) {}
  int getSlotCount() const override { return 0; }
  std::unique_ptr<std::uint8_t[]> loadSlot(int, std::int32_t&, std::int32_t) override { return nullptr; }
  bool saveSlot(int, const std::uint8_t*, std::int32_t) override { return true; }
  void refresh() override { m_calls.push_back("slots refresh"); }
  int getSlotState(int) const override { return kSlotReady; }

 private:
  Calls& m_calls;
};

class GAMEApplicationTest : public ::testing::Test {
 protected:
  GAMEApplicationTest() : m_pads(Platform::Gamepads::Source::VirtualOnly), m_input(m_pads) {}

  Platform::Gamepads m_pads;
  Vesk::IPDeviceMgr m_device{Platform::DeviceInfo{}};
  Vesk::IPInputMgr m_input;
  NullServices m_services;
  // Declared before the recorders that keep a reference to it, so it is built before them and
  // destroyed after them.
  Calls m_calls;
  RecordingScores m_scores{m_calls};
  RecordingSlots m_slots{m_calls};
};

}  // namespace

TEST_F(GAMEApplicationTest, constructionSetsTheGameUp) {
  // Starts with the long side first, 1024 by 768, so the width-below-height check further down can
  // pass only if construction replaced both values.
  Vesk::setLogicalScreenSize(1024, 768);
  GAMEApplication application(m_services);
  ASSERT_NE(m_scores.getTable(), nullptr);
  EXPECT_EQ(m_scores.getTable()->getLeaderboardCount(), 7);
  EXPECT_EQ(application.getMinimumStep(), 16);
  EXPECT_EQ(application.getMaximumStep(), 100);
  EXPECT_EQ(application.getName(), "TQ1");
  // The globals now hold the device's logical size, short side first.
  EXPECT_EQ(Vesk::getLogicalScreenWidth(), m_device.getRawLogicalWidth());
  EXPECT_EQ(Vesk::getLogicalScreenHeight(), m_device.getRawLogicalHeight());
  EXPECT_LT(Vesk::getLogicalScreenWidth(), Vesk::getLogicalScreenHeight());
  EXPECT_NE(application.createGameState(GameStateLaunch::kId), nullptr);
  // An id with no state behind it gives null, so callers have to check the result.
  EXPECT_EQ(application.createGameState(2), nullptr);
}

TEST_F(GAMEApplicationTest, firstResumeStartsTheServicesLaterOnesRefreshTheSlots) {
  // Local rather than in the fixture, so that the next test can run without one. It is declared
  // before the application and so also outlives it.
  RecordingPromotion promotion(m_calls);
  GAMEApplication application(m_services);
  application.resume();
  application.pause();
  application.resume();
  // The first resume logs four entries, two starts and then two resumes, with no slot refresh. The
  // pause adds two, and the second resume adds three, refreshing the slots before either service
  // resumes. Scores come before promotion in each step.
  EXPECT_EQ(m_calls, (Calls{"scores start", "promotion start", "scores resume", "promotion resume",  //
                            "scores pause", "promotion pause",                                       //
                            "slots refresh", "scores resume", "promotion resume"}));
  EXPECT_FALSE(application.isFirstResume());
}

// Same sequence as the test above with no promotion manager: its four entries drop out of the
// nine, and the remaining five keep their order.
TEST_F(GAMEApplicationTest, withoutCrossPromotionEveryStepSkipsIt) {
  GAMEApplication application(m_services);
  application.resume();
  application.pause();
  application.resume();
  EXPECT_EQ(m_calls,
            (Calls{"scores start", "scores resume", "scores pause", "slots refresh", "scores resume"}));
}

// Uses a plain TEST because the fixture would bring its own score manager. The catcher must be in
// place before the constructor runs, so that the failed assertion arrives as an exception
// EXPECT_THROW can see.
TEST(GAMEApplicationStandaloneTest, theScoreManagerMustExist) {
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  Vesk::IPDeviceMgr device{Platform::DeviceInfo{}};
  Vesk::IPInputMgr input(pads);
  NullServices services;
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(GAMEApplication application(services), TestSupport::AssertionFired);
}
