// The slide and cross-fade view transitions, frame by frame.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "framework/ui/TransitionAlphaFader.h"
#include "framework/ui/TransitionSlider.h"
#include "framework/ui/ViewMgr.h"

using namespace Vesk;
using UiTest::Probe;

namespace {

// Steps view transitions by fixed amounts of time and checks where the two views are, how opaque
// they are and which of them runs. Probes write their calls into a shared journal, and count tells
// how often one exact entry occurs in it. Some tests drive a transition through a view manager,
// which makes the final switch of views; the others call the slider directly in the order setFrom,
// startTo, start, execute. Journals are cleared after the setup so that only the frames under test
// are counted.
int count(const std::vector<std::string>& journal, const std::string& entry) {
  int n = 0;
  for (const auto& e : journal) n += e == entry ? 1 : 0;
  return n;
}

}  // namespace

TEST(TransitionSliderTest, slidesTenTwentyFourPixelsIn512MsThenShakesBeforeTheSwitch) {
  std::vector<std::string> journal;
  Probe menu("menu", journal), options("options", journal);
  TransitionSlider slider(1024, 0.0f);
  slider.setDirection(2);
  ViewMgr mgr;
  mgr.setView(&menu);
  mgr.setTransition(&slider);
  mgr.changeView(&options);
  // Drops the entries of the setup, so the counts below cover the frames alone.
  journal.clear();

  int64_t elapsed = 0;
  // The slider moves 2 px per ms, so a 16 ms frame covers 32 px and 1024 px take 32 frames. The
  // 2000 ms limit keeps a slider that never arrives from hanging the test.
  while (slider.getMode() == TransitionSlider::kPhaseSliding && elapsed < 2000) {
    mgr.execute(16);
    elapsed += 16;
  }
  EXPECT_EQ(elapsed, 512);
  EXPECT_EQ(slider.getOffset(), -1024);
  EXPECT_EQ(slider.getMode(), TransitionSlider::kPhaseArrival);
  // While sliding only the outgoing view runs.
  EXPECT_EQ(count(journal, "options.execute 16"), 0);
  EXPECT_EQ(count(journal, "menu.execute 16"), 32);

  // At arrival the new view rests on screen and the old one a full distance away.
  UiTest::RecordingGraphic graphic;
  mgr.paint(&graphic);
  EXPECT_EQ(graphic.only("setAlpha"), (std::vector<std::string>{"setAlpha 0", "setAlpha 1"}));
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad -1024 0 1 1 a0", "quad 0 0 1 1 a1"}));

  while (mgr.getView() == &menu && elapsed < 2000) {
    mgr.execute(16);
    elapsed += 16;
  }
  // The shake lasts 150 ms, and nine frames reach only 144, so the switch comes in the tenth, at
  // 160.
  EXPECT_EQ(elapsed, 512 + 160);
  EXPECT_EQ(mgr.getView(), &options);
  EXPECT_EQ(slider.getMode(), TransitionSlider::kPhaseRest);
  // Accepts either order at the switch: the new view may already have run in this frame, or the
  // old one has been stopped exactly once.
  EXPECT_TRUE(journal.back() == "options.execute 16" || count(journal, "menu.stop") == 1);
  mgr.execute(16);
  EXPECT_EQ(journal.back(), "options.execute 16");
}

TEST(TransitionSliderTest, fadesAndTranslatesBothViewsAlongTheAxisWhileSliding) {
  std::vector<std::string> journal;
  Probe menu("menu", journal), levels("levels", journal);
  TransitionSlider slider(400, 0.25f);
  slider.setDirection(4);
  slider.setFrom(&menu);
  slider.startTo(&levels);
  slider.start();
  slider.execute(50);
  // 50 ms at 2 px per ms gives 100 px. The incoming view trails by the full distance, so it is
  // painted at 100 - 400 = -300.
  EXPECT_EQ(slider.getOffset(), 100);
  UiTest::RecordingGraphic graphic;
  slider.paint(&graphic);
  // c = 0.75: the old view at 0.75, the new one at max(0.25, 0.25), coming from the top.
  EXPECT_EQ(graphic.screenQuads(),
            (std::vector<std::string>{"quad 0 100 1 1 a0.75", "quad 0 -300 1 1 a0.25"}));
}

TEST(TransitionSliderTest, startToNullRunsBackAndRestsOnTheOldView) {
  std::vector<std::string> journal;
  Probe menu("menu", journal), other("other", journal);
  TransitionSlider slider(1000, 0.0f);
  slider.setDirection(1);
  slider.setFrom(&menu);
  slider.startTo(&other);
  slider.start();
  slider.execute(100);
  EXPECT_EQ(slider.getOffset(), 200);
  // A null target turns the slide round from where it stands: 200 - 120 = 80 after 60 ms. The next
  // 60 ms would lead to -40, but the offset stops at 0.
  slider.startTo(nullptr);
  slider.execute(60);
  EXPECT_EQ(slider.getOffset(), 80);
  slider.execute(60);
  EXPECT_EQ(slider.getOffset(), 0);
  EXPECT_TRUE(slider.isFinished());
  // Finishing and resting are separate steps: the slider already reports finished at offset 0, and
  // one more execute brings it to the rest phase.
  slider.execute(16);
  EXPECT_EQ(slider.getMode(), TransitionSlider::kPhaseRest);
  EXPECT_EQ(slider.getCurrent(), &menu);
}

TEST(TransitionSliderTest, directionOutsideTheFourNeverMovesNorFinishes) {
  std::vector<std::string> journal;
  Probe menu("menu", journal), other("other", journal);
  TransitionSlider slider(100, 0.0f);
  slider.setDirection(3);
  slider.setFrom(&menu);
  slider.startTo(&other);
  slider.start();
  // 1600 ms is far more than the 50 ms that 100 px need, so a zero offset means that the slider is
  // not moving, not that it is late.
  for (int i = 0; i < 100; ++i) slider.execute(16);
  EXPECT_EQ(slider.getOffset(), 0);
  EXPECT_FALSE(slider.isFinished());
  EXPECT_EQ(slider.getMode(), TransitionSlider::kPhaseSliding);
}

TEST(TransitionSliderTest, paintingWithoutACurrentViewSaysSoOnStandardOutput) {
  TransitionSlider slider(100, 0.0f);
  UiTest::RecordingGraphic graphic;
  // Capture has to begin before paint, and the message is compared whole, including its newline.
  testing::internal::CaptureStdout();
  slider.paint(&graphic);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ARGH ! TransitionSlider::displayCurrent has a NULL current!\n");
  EXPECT_TRUE(graphic.screenQuads().empty());
}

TEST(TransitionAlphaFaderTest, crossFadesForFiveHundredMillisecondsThenSwitches) {
  std::vector<std::string> journal;
  Probe menu("menu", journal), page("page", journal);
  TransitionAlphaFader fader;
  ViewMgr mgr;
  mgr.setView(&menu);
  mgr.setTransition(&fader);
  mgr.changeView(&page);
  journal.clear();
  mgr.execute(100);
  // Both views run while they fade.
  EXPECT_EQ(journal, (std::vector<std::string>{"menu.execute 100", "page.execute 100"}));
  UiTest::RecordingGraphic graphic;
  mgr.paint(&graphic);
  // After 100 of 500 ms the old view has lost a fifth of its opacity and the new one has gained
  // it.
  EXPECT_EQ(graphic.only("setAlpha"), (std::vector<std::string>{"setAlpha 0.8", "setAlpha 0.2"}));
  // Brings the total to 400 ms, still short of the end; the single step after the checks reaches
  // 500 and makes the switch.
  for (int i = 0; i < 3; ++i) mgr.execute(100);
  EXPECT_EQ(mgr.getView(), &menu);
  EXPECT_TRUE(mgr.isInTransition());
  mgr.execute(100);
  EXPECT_EQ(mgr.getView(), &page);
  EXPECT_FALSE(mgr.isInTransition());
  EXPECT_EQ(count(journal, "menu.stop"), 1);
}
