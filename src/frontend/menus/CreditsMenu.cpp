/*
 * Runs the credits from tables of styled lines, one table per page, and a clock that moves from
 * page to page. The menu owns the pages and a slider, hands the slider the page to show, and turns
 * the page in execute() once the current record's time is up or a tap ends. When painting, it
 * draws the plate first, tells the pages which band of it is visible, and only then lets them
 * draw. The elapsed time, the page's start time and the page index belong together, so
 * restartPages() resets them as one.
 */
#include "frontend/menus/CreditsMenu.h"

#include <algorithm>

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"

namespace {

// the plate behind the pages (canvas pixels): the lines' widest reach, clear of the Back button
constexpr float kPlateLeft = 200.0f;
// The plate is 806 wide with its centre at x 603. kLineX and lineRoom() are derived from these two
// edges, so the lines follow when the plate changes.
constexpr float kPlateRight = 1006.0f;
constexpr float kPlateTop = 14.0f;
// With kClipInset taken off at both ends, lines can show from y 26 to y 746 while the menu has no
// offset.
constexpr float kPlateBottom = 758.0f;
// the lines show inside the plate's border, fading over the last pixels before it
constexpr float kClipInset = 12.0f;
// A line whose top is 10 pixels inside the upper limit is drawn at 10 / 40 = 0.25 of its opacity.
constexpr float kClipFade = 40.0f;
// role headings in the palette's warm accent, so that a heading reads as one beside the
// names under it and beside the titles, whatever their sizes
constexpr float kHeadingRed = 1.0f;
constexpr float kHeadingGreen = 0.8f;
constexpr float kHeadingBlue = 0.2f;

// The measures of one kind of line. It takes gapBefore + gapAfter of the page's height whatever
// its text size: 60 + 15 = 75 for a heading, 20 + 15 = 35 for a name.
struct LineStyle {
  float gapBefore;
  // Measured from kPageLeft, not from the canvas's edge.
  float x;
  int alignment;
  float size;
  float gapAfter;
};

// Bottom alignment stands the text on its y, which is why paint() finds a line's top by
// subtracting its height.
constexpr int kBottomCentred = Vesk::TextAlign::kBottom | Vesk::TextAlign::kHCenter;
/// Where the pages' lines are drawn from (canvas pixels); every line is centred on the plate.
constexpr float kPageLeft = 300.0f;
// 603 - 300 = 303, because paint() has already moved the origin to kPageLeft.
constexpr float kLineX = 0.5f * (kPlateLeft + kPlateRight) - kPageLeft;
// Indexed by CreditLine::style. The number of entries has to agree with CreditStyleSizes and with
// the range check in CreditPage::paint().
constexpr LineStyle kStyles[5] = {{30.0f, kLineX, kBottomCentred, 1.0f, 15.0f},
                                  {30.0f, kLineX, kBottomCentred, 1.2f, 25.0f},
                                  {60.0f, kLineX, kBottomCentred, 1.0f, 15.0f},
                                  {20.0f, kLineX, kBottomCentred, 0.9f, 15.0f},
                                  {20.0f, kLineX, kBottomCentred, 1.0f, 15.0f}};

// style 0 the notice, 1 titles, 2 role headings, 3 names and spacers (an empty name); a section
// in the middle of a page opens with a heading like the others, never with a larger title
constexpr CreditLine kPage0[] = {
    {1, U""},
    {1, U""},
    {1, U"Tavrin"},
    {0, U"Made from our own sources"},
    {3, U""},
    {2, U"Made by"},
    {1, U"The Tavrin team"},
    {3, U""},
    {2, U"With free software from"},
    {1, U"Debian and its makers"},
};
// Each entry is a line with its own gaps, so a long phrase is spread over several entries.
constexpr CreditLine kPage1[] = {
    {2, U"Code"},
    {3, U"The Tavrin team"},
    {3, U"Framework and engine"},
    {3, U"Game and menus"},
    {3, U"Tools and tests"},
    {3, U"C++20, CMake, Ninja"},
    {2, U"Pictures"},
    {3, U"Drawn by our art"},
    {3, U"generator, artgen,"},
    {3, U"with the cairo library"},
    {3, U"Heroes posed by chargen"},
    {3, U"Levels from our scenes"},
    {2, U"Sounds and music"},
    {3, U"Synthesised by our"},
    {3, U"sound generator,"},
    {3, U"soundgen: no recordings"},
    {3, U"Played with OpenAL Soft"},
    {3, U"and libsndfile"},
    {3, U""},
    {3, U""},
    {3, U""},
};
constexpr CreditLine kPage2[] = {
    {2, U"Fonts from Debian"},
    {3, U"DejaVu Sans"},
    {3, U"Bitstream Vera licence;"},
    {3, U"DejaVu changes in the"},
    {3, U"public domain"},
    {3, U"WenQuanYi Micro Hei"},
    {3, U"Apache 2.0 or GPL 3"},
    {3, U"with the font exception"},
    {3, U"Baked by our fontgen"},
    {3, U""},
    {2, U"Libraries from Debian"},
    {3, U"SDL 2: zlib licence"},
    {3, U"OpenAL Soft: LGPL 2"},
    {3, U"libsndfile: LGPL 2.1"},
    {3, U"libpng: libpng licence"},
    {3, U"zlib, minizip: zlib"},
    {3, U"libcurl: curl licence"},
    {3, U"cairo: LGPL 2.1 or MPL"},
    {3, U"FreeType: FreeType licence"},
};
constexpr CreditLine kPage3[] = {
    {2, U"Tools"},
    {3, U"JSON: nlohmann, MIT"},
    {3, U"Mesa: MIT licence"},
    {2, U"Tests"},
    {3, U"GoogleTest: BSD licence"},
    {3, U"Benchmark: Apache 2.0"},
    {3, U"Pictures checked headless"},
    {3, U""},
    {3, U""},
};
constexpr CreditLine kPage4[] = {
    {2, U"Levels"},
    {3, U"Built by the Tavrin team"},
    {3, U"Scenes cooked by our tools"},
    {3, U"A play script for each"},
    {3, U""},
    {2, U"Heroes and enemies"},
    {3, U"Posed by chargen"},
    {3, U"Skeletons and cut-outs"},
    {3, U"drawn from JSON sources"},
    {3, U""},
    {2, U"Menus"},
    {3, U"Laid out by our team"},
    {3, U"Buttons drawn by artgen"},
    {3, U"Texts in three languages"},
    {3, U""},
    {2, U"Effects"},
    {3, U"Particles drawn by artgen"},
};
constexpr CreditLine kPage5[] = {
    {2, U"Music"},
    {3, U"A loop for every world"},
    {3, U"Bass, lead and drums"},
    {3, U"synthesised by soundgen"},
    {2, U"Sound effects"},
    {3, U"Pops, blips and whooshes"},
    {3, U"shaped by envelopes"},
    {3, U"mixed by our audio code"},
    {2, U"Quality checks"},
    {3, U"Unit tests"},
    {3, U"Headless screenshots"},
    {3, U"Level play-throughs"},
    {3, U"Sanitizer runs"},
    {2, U"Benchmarks"},
    {3, U"Frame and load timings"},
    {3, U"Memory counters"},
};
constexpr CreditLine kPage6[] = {
    {2, U"Saves"},
    {3, U"Three slots, kept safe:"},
    {3, U"written to a temp file"},
    {3, U"and renamed into place"},
    {3, U"Options kept beside them"},
    {2, U"Achievements"},
    {3, U"Kept on this computer"},
    {3, U"Scores kept with them"},
    {3, U"No account needed"},
    {3, U"Banners when they unlock"},
    {2, U"Thanks"},
    {3, U"Everyone who played"},
    {3, U"Debian and its packagers"},
    {3, U"The makers of our fonts"},
    {3, U"Our libraries' makers"},
    {3, U"Everyone who tested"},
    {3, U"And you"},
};
// Entries are drawn in array order, so the rows here read from left to right.
constexpr CreditLine kPage7[] = {
    {1, U"The Tavrin team"},      {2, U"Design"},  {3, U"Worlds, levels, heroes"},
    {3, U"Rules and scores"},     {2, U"Code"},    {3, U"Framework and engine"},
    {3, U"Game and front end"},   {2, U"Content"}, {3, U"Art and sound sources"},
    {3, U"Tools that cook them"},
};
constexpr CreditLine kPage8[] = {
    {2, U"Worlds"},          {3, U"Seven worlds of levels"},  {3, U"and the hub between"},
    {2, U"Bosses"},          {3, U"One at each world's end"}, {3, U"with a tooth as prize"},
    {2, U"Prizes"},          {3, U"Vells, medals and teeth"}, {3, U"Best times and counts"},
    {2, U"Gallery"},         {3, U"Pictures to unlock"},      {3, U"with the Vells you find"},
    {3, U"drawn by artgen"},
};
constexpr CreditLine kPage9[] = {
    {2, U"Localisation"},
    {3, U"Texts in strings files,"},
    {3, U"one for each language,"},
    {3, U"a font for each script"},
    {2, U"English version"},
    {3, U"The Tavrin team"},
    {3, U"Font: DejaVu Sans"},
    {2, U"Japanese version"},
    {3, U"The Tavrin team"},
    {3, U"Font: WenQuanYi"},
    {2, U"Simplified Chinese version"},
    {3, U"The Tavrin team"},
    {3, U"Font: WenQuanYi"},
};
constexpr CreditLine kPage10[] = {
    {2, U"Texts checked"},
    {3, U"Every key has a text"},
    {3, U"Every label fits"},
    {2, U"Fonts baked"},
    {3, U"Latin: DejaVu Sans Bold"},
    {3, U"CJK: WenQuanYi Micro Hei"},
    {2, U"Licences"},
    {3, U"In each package's"},
    {3, U"Debian copyright file"},
    {2, U"Made on"},
    {3, U"Debian 12"},
    {3, U""},
    {3, U""},
    {1, U"Thanks for Playing!"},
};

// Takes the line count from the array's type, so it can't fall out of step when lines are added.
// The record keeps just a pointer to the lines, which holds because the page arrays last as long
// as the program.
template <size_t N>
constexpr CreditPageRecord page(int64_t duration, float startY, const CreditLine (&lines)[N]) {
  return CreditPageRecord{duration, startY, lines, static_cast<int32_t>(N)};
}

}  // namespace

// Left alone, the pages take 102000 ms in all. The array's size is fixed by kPageCount: a record
// too few would leave a zeroed page with no lines and no duration.
const CreditPageRecord CreditsMenu::kPages[kPageCount] = {
    page(6000, 0.0f, kPage0), page(3000, 0.0f, kPage1),  page(9000, 0.0f, kPage2),  page(9000, 0.0f, kPage3),
    page(9000, 0.0f, kPage4), page(9000, 0.0f, kPage5),  page(9000, 0.0f, kPage6),  page(9000, 0.0f, kPage7),
    page(9000, 0.0f, kPage8), page(10000, 0.0f, kPage9), page(20000, 0.0f, kPage10)};

namespace {

/// The styles' sizes for the interface's language: shrunk by 1.25 for "zh-Hans".
CreditStyleSizes styleSizesForLanguage() {
  CreditStyleSizes sizes{};
  for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = kStyles[i].size;
  // The language is read from the interface's own strings, which carry its tag under this key.
  const std::u32string language = MenuSupport::text("STR_LANG", 10);
  if (Vesk::encodeUtf8(language.c_str()) == "zh-Hans") {
    // The sizes become 0.8, 0.96, 0.8, 0.72 and 0.8. The gaps in kStyles stay as they are, so a
    // page is equally tall in every language.
    for (float& size : sizes) size /= 1.25f;
  }
  return sizes;
}

}  // namespace

// 806 - 40 = 766, which leaves 20 pixels at each side.
float CreditsMenu::lineRoom() { return kPlateRight - kPlateLeft - 40.0f; }

// Keeps references to the record and the sizes instead of copies. The records are static, and the
// menu declares its sizes before its pages, so they are destroyed after them.
CreditPage::CreditPage(int32_t index, const CreditPageRecord& record, const CreditStyleSizes& sizes)
    : m_index(index), m_font(Vesk::ABFGFont::getFontByIndex(1)), m_record(record), m_sizes(sizes) {}

// Gives up the page's use of the font; load() and release() deal only with its loading.
CreditPage::~CreditPage() { Vesk::Resource::unuseIfManaged(m_font); }

void CreditPage::load() {
  Vesk::Menu::load();
  Vesk::Resource::loadIfManaged(m_font);
}

// Undoes load() in reverse order: the font first, then the menu part.
void CreditPage::release() {
  Vesk::Resource::releaseIfManaged(m_font);
  Vesk::Menu::release();
}

// Walks down the page by moving the origin from line to line, so each line's place is the sum of
// the gaps above it. The fade is worked out from the line's place on the canvas, and therefore
// changes while the page slides.
void CreditPage::paint(Vesk::Graphic* graphic) {
  Vesk::Menu::paint(graphic);
  if (m_font == nullptr) return;
  const float lineHeight = static_cast<float>(m_font->getLineHeight());
  graphic->pushState();
  graphic->translate(kPageLeft, m_record.startY, 0.0f);
  for (int32_t i = 0; i < m_record.lineCount; ++i) {
    const CreditLine& line = m_record.lines[i];
    // A style outside the table is skipped together with its gaps, as there is no entry to read
    // them from.
    if (line.style < 0 || line.style > 4) continue;
    const LineStyle& style = kStyles[line.style];
    const float size = m_sizes[static_cast<std::size_t>(line.style)];
    // The moves add up: two titles at the top put their bottoms at 30 and at 30 + 25 + 30 = 85
    // below startY.
    graphic->translate(0.0f, style.gapBefore, 0.0f);
    // the text stands on the line's y: from there up by its height
    const float bottom = graphic->transformByModelView(0.0f, 0.0f, 0.0f).y;
    const float top = bottom - lineHeight * size;
    // The nearer edge decides. With a band from 26 to 746, a line with its top at 46 gets 20 / 40
    // = 0.5, and one with its bottom at 746 or lower gets nothing.
    const float fade = std::min({1.0f, (top - m_clipTop) / kClipFade, (m_clipBottom - bottom) / kClipFade});
    // An empty name draws nothing but still moves the origin by its gaps, which makes it a spacer
    // of 35 pixels.
    if (fade > 0.0f && line.text[0] != U'\0') {
      // The fade and the heading colour are set in a state of their own, so they don't carry over
      // to the next line.
      graphic->pushState();
      graphic->multiplyAlpha(fade);
      if (line.style == 2) graphic->setColor(kHeadingRed, kHeadingGreen, kHeadingBlue);
      m_font->drawTextWithShadow(graphic, line.text, style.alignment, style.x, 0.0f, 0.0f, size, 2.0f, 2.0f,
                                 0.0f, 0.0f, 0.0f, fade);
      graphic->popState();
    }
    graphic->translate(0.0f, style.gapAfter, 0.0f);
  }
  graphic->popState();
}

// The Back button reports straight to the owner; this menu doesn't listen to it.
CreditsMenu::CreditsMenu(Vesk::ButtonListener* owner)
    : m_styleSizes(styleSizesForLanguage()), m_owner(owner) {
  for (int k = 0; k < kPageCount; ++k) m_pages[k] = std::make_unique<CreditPage>(k, kPages[k], m_styleSizes);
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  // Without a device the slide is as wide as the 1024 pixel canvas.
  const int32_t width = device != nullptr ? device->getLogicalWidth() : 1024;
  m_slider = std::make_unique<Vesk::TransitionSlider>(width, 0.0f);
  m_slider->setDirection(8);
  m_slider->setSpeed(2.0f, 0.1f);
  m_slider->setFade(false);
  addChild(m_slider.get());
  m_backButton =
      MenuSupport::makeButton(*this, owner, 51, 1, MenuSupport::text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setTextAutoSize();
  MenuSupport::fitLabel(*m_backButton, 51);
  m_backButton->setControllerHint(Vesk::PadButton::kB, MenuSupport::kBackHintX, MenuSupport::kBackHintY);
}

// The slider is taken off the child list before it is freed, since that list was given a bare
// pointer. It also goes before the pages it may still point at.
CreditsMenu::~CreditsMenu() {
  removeChild(m_slider.get());
  m_slider.reset();
}

// The pages are not children of the menu, so they are loaded here by hand, all of them before the
// first one is shown.
void CreditsMenu::load() {
  Vesk::Menu::load();
  for (auto& page : m_pages) page->load();
  m_slider->setFrom(m_pages[0].get());
}

void CreditsMenu::release() {
  for (auto& page : m_pages) page->release();
  Vesk::Menu::release();
}

// Shows the first page at once, without a slide, and sets the clock to zero. Both enter() and
// start() call it; a second call merely sets the same values again.
void CreditsMenu::restartPages() {
  m_slider->setFrom(m_pages[0].get());
  m_pageIndex = 0;
  m_elapsed = 0;
  m_pageStart = 0;
}

void CreditsMenu::enter() {
  Vesk::Menu::enter();
  restartPages();
}

void CreditsMenu::start() {
  Vesk::Menu::start();
  restartPages();
  if (Vesk::Cursor* cursor = MenuSupport::cursor()) {
    cursor->setMode(Vesk::Cursor::kModeGrid);
    // The grid has a single cell, at the Back button's position, so the cursor has nowhere else to
    // go.
    cursor->setGridPoint(0, 0, 100.0f + MenuSupport::cursorShift(), 550.0f);
    cursor->setCell(0, 0);
  }
}

// Puts the first page back, so a slide cut off midway isn't left in the slider. The clock is reset
// later, by enter() or start().
void CreditsMenu::stop() {
  m_slider->setFrom(m_pages[0].get());
  Vesk::Menu::stop();
}

int32_t CreditsMenu::execute(int64_t stepMs) {
  // Time doesn't count while the menu is inactive, which is also its state after the last page.
  if (!isActive()) return -1;
  m_elapsed += stepMs;
  Vesk::Menu::execute(stepMs);
  // A page can't be left during its slide, neither by time nor by a tap, though the slide's time
  // does count towards its duration.
  if (!m_slider->isFinished()) return -1;
  auto* page = dynamic_cast<CreditPage*>(m_slider->getCurrent());
  // If the slider's current element is no credit page the wait is zero, so the run moves on
  // instead of sticking.
  const int64_t duration = page != nullptr ? page->getRecord().durationMs : 0;
  // The page turns only when its time is exceeded: the first one, of 6000 ms, stays at 6000 and
  // turns at 6016.
  if (m_pageStart + duration >= m_elapsed) {
    Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    // a click that answered a box over the credits turns no page
    const bool tapEnded =
        input != nullptr && !input->isTouching() && input->wasTouching() && !input->isModalAlertShowing();
    if (!tapEnded) return -1;
  }
  // The next page is timed from now, not from the planned end, so a late frame doesn't shorten it:
  // turned at 6016, a page of 3000 ms lasts until past 9016.
  m_pageStart = m_elapsed;
  // k is the page being left. For k = 10, the last of eleven, there is no page k + 1, and the
  // index ends at 11.
  const int32_t k = m_pageIndex++;
  if (k < kPageCount - 1) {
    m_slider->startTo(m_pages[k + 1].get());
  } else {
    // The owner gets the Back button itself, so it needs no separate case for credits that run
    // out.
    if (m_owner != nullptr) m_owner->onButtonReleased(m_backButton.get());
    setActive(false);
  }
  return -1;
}

void CreditsMenu::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  // the pages slide over a still plate right of the Back button, opaque: the hub's hero and creatures
  // walk right behind its lines
  graphic->pushState();
  graphic->translate(getOffsetX(), getOffsetY(), 0.0f);
  MenuPanel::paintPlate(graphic, kPlateLeft, kPlateTop, kPlateRight - kPlateLeft, kPlateBottom - kPlateTop,
                        MenuPanel::PlateFace::kOpaque);
  // the pages learn where the plate is on the canvas: its lines show only inside it
  const float clipTop = graphic->transformByModelView(0.0f, kPlateTop + kClipInset, 0.0f).y;
  const float clipBottom = graphic->transformByModelView(0.0f, kPlateBottom - kClipInset, 0.0f).y;
  // Every page gets the band, as two of them can be on view during a slide. This has to come
  // before Menu::paint(), which draws the lines.
  for (auto& page : m_pages) page->setClip(clipTop, clipBottom);
  graphic->popState();
  Vesk::Menu::paint(graphic);
}
