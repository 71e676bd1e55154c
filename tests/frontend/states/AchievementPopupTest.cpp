// Achievement banners: their queue (each waits for the one before to start
// leaving, and goes once it has slid away) and a banner drawn headless over the
// game's real content, compared with a stored picture. Refresh the picture after an
// intended change of look with TAVRIN_UPDATE_REFERENCES=1, look at it, check it in.
#include <gtest/gtest.h>

#include <string>

#include "framework/audio/IPAudioMgr.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/files/IPFileMgr.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/input/IPInputMgr.h"
#include "framework/input/InputMgr.h"
#include "framework/text/IPTextMgr.h"
#include "framework/time/IPTimeMgr.h"
#include "frontend/catalogue/GAMEDrawableRepository.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/support/FrontEndPictureTest.h"
#include "frontend/support/GameServices.h"
#include "platform/input/Gamepads.h"
#include "platform/system/Paths.h"
#include "platform/window/Window.h"
#include "services/AchievementPopupMgr.h"
#include "support/AssertCatcher.h"
#include "support/ReferencePicture.h"

#ifdef TAVRIN_CONTENT_DIR

namespace {

class AchievementPopupTest : public TestSupport::FrontEndPictureTest {
 protected:
  /// The banners over a busy scene, which shows wherever a plate lets it through.
  Platform::RgbaImage shoot(AchievementPopupMgr& popups) {
    return FrontEndPictureTest::shoot([&](Vesk::Graphic* g) {
      paintBusyScene(g);
      popups.paint(g);
    });
  }
};

TEST_F(AchievementPopupTest, bannersQueueSlideInStayAndLeaveOneAfterTheOther) {
  AchievementPopupMgr popups(&graphic);
  {
    TestSupport::AssertCatcher catcher;
    EXPECT_THROW(AchievementPopupMgr second(&graphic), TestSupport::AssertionFired);
  }
  popups.load();
  popups.showPopup(133, "STR_ACHIEVEMENT_15", 3);
  popups.showPopup(-1, "STR_ACHIEVEMENT_16", 3);
  ASSERT_EQ(popups.getPopups().size(), 2u);
  const AchievementPopup& first = *popups.getPopups()[0];
  const AchievementPopup& second = *popups.getPopups()[1];
  EXPECT_EQ(first.getText(), U"Try, try again: 10 retries");
  EXPECT_EQ(second.getStartDelay(), AchievementPopup::kLifeMs);

  // 410 ms to slide in, 5 s shown, then the second starts as the first leaves.
  for (int i = 0; i < 41; ++i) popups.execute(10);
  EXPECT_EQ(first.getState(), AchievementPopup::kShown);
  EXPECT_FLOAT_EQ(first.getY(), AchievementPopup::kShownY);
  EXPECT_FLOAT_EQ(second.getY(), AchievementPopup::kHiddenY);
  for (int i = 0; i < 501; ++i) popups.execute(10);
  EXPECT_EQ(first.getState(), AchievementPopup::kSlidingOut);
  EXPECT_GT(second.getY(), AchievementPopup::kHiddenY);
  for (int i = 0; i < 41; ++i) popups.execute(10);
  ASSERT_EQ(popups.getPopups().size(), 1u) << "a banner that slid away is dropped";
  EXPECT_EQ(popups.getPopups()[0]->getText(), U"Stubborn: 20 retries");

  // A title longer than the banner's capacity is cut before it is wrapped.
  popups.showPopup(-1, std::string(300, 'x').c_str(), 3);
  EXPECT_EQ(popups.getPopups().back()->getText().size(), AchievementPopup::kTextCapacity - 1u);
  popups.release();
}

// A notice stays until it is sent away, however long it shows, and a banner queued behind it
// stays hidden meanwhile (it would slide in over it); sent away, both go.
TEST_F(AchievementPopupTest, aNoticeStaysUntilDismissedAndHoldsTheBannersBehindIt) {
  AchievementPopupMgr popups(&graphic);
  popups.load();
  popups.showNotice("STR_ACHIEVEMENT_15");
  popups.showPopup(133, "STR_ACHIEVEMENT_16", 3);
  ASSERT_TRUE(popups.isNoticeShown());
  const AchievementPopup& notice = *popups.getPopups()[0];
  const AchievementPopup& behind = *popups.getPopups()[1];
  for (int i = 0; i < 2000; ++i) popups.execute(10);  // twenty seconds
  EXPECT_EQ(notice.getState(), AchievementPopup::kShown);
  EXPECT_FLOAT_EQ(notice.getY(), AchievementPopup::kNoticeShownY);
  EXPECT_FLOAT_EQ(behind.getY(), AchievementPopup::kHiddenY) << "the banner behind waits";
  EXPECT_TRUE(popups.isNoticeShown());
  popups.dismissAll();
  // from the notice's line up to where its plate is hidden, at 0.2 units a ms
  const float rise = AchievementPopup::kNoticeShownY - AchievementPopup::kNoticeHiddenY;
  for (int i = 0; i < static_cast<int>(rise / (AchievementPopup::kSpeed * 10.0f)) + 1; ++i)
    popups.execute(10);
  EXPECT_TRUE(popups.getPopups().empty());
  EXPECT_FALSE(popups.isNoticeShown());
  popups.release();
}

TEST_F(AchievementPopupTest, aShownBannerHasItsPlateIconAndTitle) {
  AchievementPopupMgr popups(&graphic);
  popups.load();
  popups.showPopup(133, "STR_ACHIEVEMENT_14", 3);
  for (int i = 0; i < 50; ++i) popups.execute(16);
  ASSERT_EQ(popups.getPopups()[0]->getState(), AchievementPopup::kShown);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot(popups), reference("achievement_banner.png")));
  popups.release();
}

// A notice has no icon: its lines stand on its plate below the screen's top edge, over the keys
// that send it away by the device used last (Enter or Escape after a key, the pad's A or B after
// a button); after a click it names none and its lines stand in the plate's middle.
TEST_F(AchievementPopupTest, aShownNoticeNamesTheKeysThatSendItAwayByTheDeviceUsedLast) {
  AchievementPopupMgr popups(&graphic);
  popups.load();
  popups.showNotice("STR_PRIVACY_NOTE");
  for (int i = 0; i < 50; ++i) popups.execute(16);
  ASSERT_EQ(popups.getPopups()[0]->getState(), AchievementPopup::kShown);
  const struct {
    Vesk::InputDevice device;
    const char* picture;
  } cases[] = {
      {Vesk::InputDevice::Touch, "notice.png"},
      {Vesk::InputDevice::Keyboard, "notice_keyboard.png"},
      {Vesk::InputDevice::Pad, "notice_pad.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    input.setLastDevice(c.device);
    EXPECT_TRUE(TestSupport::matchesReferencePicture(shoot(popups), reference(c.picture)));
  }
  popups.release();
}

}  // namespace

#endif
