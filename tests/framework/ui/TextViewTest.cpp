// Text views laid out by their fit modes, text labels and drawable labels.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/ui/DrawableLabel.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "support/AssertCatcher.h"

using namespace Vesk;

namespace {

class TextViewTest : public ::testing::Test {
 protected:
  /// A view of the BoxFont (10 x 20 per character); the caller owns it.
  std::unique_ptr<TextView> make(const char32_t* text, int fitMode, int fontSize, AARectangle box) {
    Font* font = ABFGFont::getFontByIndex(0);
    auto view = std::make_unique<TextView>(font, text, 0, fitMode, fontSize, box);
    // Gives back the font reference taken above once the view is built. Callers go on to paint
    // with the view, so it cannot depend on this reference.
    Resource::unuseIfManaged(font);
    return view;
  }

  UiTest::UiWorld world;
  UiTest::RecordingGraphic graphic;
};

}  // namespace

TEST_F(TextViewTest, fitModesSetTheScaleAndTheBox) {
  struct Case {
    const char* name;
    const char32_t* text;
    int fitMode;
    int fontSize;
    float scale;
    AARectangle box;
  };
  const AARectangle box(-50, -20, 50, 20);
  // The box is 100 x 40. Size 40 over the 20 px line gives scale 2. Four characters are 40 wide
  // and fit, while twenty are 200 wide and need 0.5. In the last case the 40 x 20 text doubles to
  // 80 x 40, centred on the origin.
  const Case cases[] = {
      {"none, size 40 on a 20 px font", U"ABCD", TextView::kFitNone, 40, 2.0f, box},
      {"none, size 0 is the font's size", U"ABCD", TextView::kFitNone, 0, 1.0f, box},
      {"shrink keeps a narrow text", U"ABCD", TextView::kFitShrink, -1, 1.0f, box},
      {"shrink halves a text twice as wide", U"ABCDEFGHIJKLMNOPQRST", TextView::kFitShrink, -1, 0.5f, box},
      {"size to the scaled text", U"ABCD", TextView::kFitAutoSize, 40, 2.0f, AARectangle(-40, -20, 40, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = make(c.text, c.fitMode, c.fontSize, box);
    EXPECT_FLOAT_EQ(view->getScale(), c.scale);
    const AARectangle got = view->getBoundingAARect();
    EXPECT_EQ((std::vector<float>{got.x0, got.y0, got.x1, got.y1}),
              (std::vector<float>{c.box.x0, c.box.y0, c.box.x1, c.box.y1}));
  }
}

TEST_F(TextViewTest, wrapModeBreaksTheTextIntoTheBoxWidth) {
  // The box is 80 wide: "AAA BBB" takes 70 and fits, but the whole text would take 110, so the
  // break falls at the second space.
  auto view = make(U"AAA BBB CCC", TextView::kFitWrap, -1, AARectangle(-40, -100, 40, 100));
  view->paint(&graphic);
  EXPECT_EQ(world.fontLog, (std::vector<std::string>{"text AAA BBB at 0,0 s1", "text CCC at 0,20 s1"}));
}

TEST_F(TextViewTest, barBreaksALineAndTheColourTintsWithoutItsAlpha) {
  auto view = make(U"ONE|TWO", TextView::kFitNone, -1, AARectangle(-50, -50, 50, 50));
  view->setColor({0.5f, 0.25f, 1.0f, 0.1f});
  view->setOffset(5, 6);
  view->paint(&graphic);
  // The second line sits one line height below the offset: 6 + 20 = 26.
  EXPECT_EQ(world.fontLog, (std::vector<std::string>{"text ONE at 5,6 s1", "text TWO at 5,26 s1"}));
  EXPECT_EQ(graphic.only("color"), (std::vector<std::string>{"color 0.5 0.25 1"}));
  EXPECT_TRUE(graphic.only("alpha").empty());
  EXPECT_TRUE(graphic.only("setAlpha").empty());
}

TEST_F(TextViewTest, layoutChangesWaitForTheNextText) {
  auto view = make(U"ABCD", TextView::kFitNone, -1, AARectangle(-50, -20, 50, 20));
  view->setLayout(TextView::kFitAutoSize, 40, {300, 300});
  EXPECT_FLOAT_EQ(view->getScale(), 1.0f);
  // The new box is taken at once although the scale still belongs to the old layout; only setText
  // fits again, giving 2 characters x 10 x 2 = 40.
  EXPECT_FLOAT_EQ(view->getBoundingAARect().getWidth(), 300.0f);
  view->setText(U"AB");
  EXPECT_FLOAT_EQ(view->getScale(), 2.0f);
  EXPECT_FLOAT_EQ(view->getBoundingAARect().getWidth(), 40.0f);
}

TEST_F(TextViewTest, buttonOfAutoSizedTextTakesTheTextBoxAsItsTouchBox) {
  Button button(nullptr, -1, 0, U"CANCEL", true);
  EXPECT_FLOAT_EQ(button.getTouchBox().getWidth(), 1000.0f);
  button.setTextAutoSize();
  // The touch box is read after load because it then holds the measured text: six characters make
  // 60, and half of the 20 px line puts the top at -10.
  button.load();
  EXPECT_FLOAT_EQ(button.getTouchBox().getWidth(), 60.0f);
  EXPECT_FLOAT_EQ(button.getTouchBox().y0, -10.0f);
  button.release();
}

TEST_F(TextViewTest, textLabelCannotBeMadeClickable) {
  TextLabel label(-1, 0, U"TITLE");
  EXPECT_FALSE(label.isClickable());
  // The catcher must be in scope before the call, since it turns the failed assertion into the
  // exception expected below.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(label.setClickable(true), TestSupport::AssertionFired);
}

TEST_F(TextViewTest, drawableLabelMultipliesItsAlphaAndShowsNothingForMinusOne) {
  DrawableLabel label(150);
  label.setPosition2D(10, 20);
  label.setAlpha(0.5f);
  label.paint(&graphic);
  // Ids from 100 up are 20 x 20 panels centred on their origin, so position 10,20 puts the corner
  // at 0,10.
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad 0 10 20 20 a0.5"}));
  label.setDrawable(-1);
  graphic.clearRecords();
  label.paint(&graphic);
  EXPECT_TRUE(graphic.screenQuads().empty());
  EXPECT_EQ(label.getView(), nullptr);
}
