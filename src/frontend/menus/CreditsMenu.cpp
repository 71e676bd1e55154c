#include "frontend/menus/CreditsMenu.h"

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TransitionSlider.h"
#include "frontend/menus/ButtonWithSound.h"
#include "frontend/menus/MenuSupport.h"

namespace {

struct LineStyle {
  float gapBefore;
  float x;
  int alignment;
  float size;
  float gapAfter;
};

constexpr int kBottomCentred = Vesk::TextAlign::kBottom | Vesk::TextAlign::kHCenter;
constexpr int kBottomLeft = Vesk::TextAlign::kBottom;
constexpr LineStyle kStyles[5] = {{30.0f, 212.0f, kBottomCentred, 1.0f, 15.0f},
                                  {30.0f, 212.0f, kBottomCentred, 1.2f, 25.0f},
                                  {60.0f, 40.0f, kBottomLeft, 1.0f, 15.0f},
                                  {20.0f, 100.0f, kBottomLeft, 1.0f, 15.0f},
                                  {20.0f, 512.0f, kBottomCentred, 1.0f, 15.0f}};

// style 0 rights, 1 titles, 2 role headings, 3 names and spacers
constexpr CreditLine kPage0[] = {{1, U""},
                                 {1, U""},
                                 {1, U"Tavrin"},
                                 {0, U"All rights reserved by its makers"},
                                 {3, U""},
                                 {2, U"Game direction"},
                                 {1, U"The Tavrin team"},
                                 {3, U""},
                                 {2, U"Developed by"},
                                 {1, U"The Tavrin studio"}};
constexpr CreditLine kPage1[] = {
    {2, U"Programming"},    {3, U"Engine team"},        {3, U"Front-end team"}, {2, U"Art"},
    {3, U"Drawing code"},   {3, U"Palette keepers"},    {2, U"Sound"},          {3, U"Synthesisers"},
    {3, U"Mixers"},         {2, U"Game rules"},         {3, U"Rule makers"},    {3, U"Score keepers"},
    {2, U"Heroes"},         {3, U"Tavrin and friends"}, {3, U"Pose makers"},    {2, U"Enemies"},
    {3, U"Burrbug tamers"}, {3, U"Crumbler builders"},  {2, U"Data"},           {3, U"Cooks"},
    {3, U"Packers"}};
constexpr CreditLine kPage2[] = {{2, U"Level team"},     {3, U"World builders"},
                                 {3, U"Pit diggers"},    {3, U"Ledge setters"},
                                 {3, U"Vell sowers"},    {3, U"Thorn growers"},
                                 {3, U"Flag raisers"},   {3, U"Rope hangers"},
                                 {3, U"Cloud painters"}, {3, U""},
                                 {2, U"Motion team"},    {3, U"Polyline riders"},
                                 {3, U"Jump tuners"},    {3, U"Hover testers"},
                                 {3, U"Wall runners"},   {3, U"Swing keepers"},
                                 {3, U"Bounce makers"},  {3, U"Camera framers"},
                                 {3, U"Soul guides"}};
constexpr CreditLine kPage3[] = {
    {2, U"Animation"}, {3, U"Bone benders"}, {3, U"Curve smoothers"}, {3, U"Blink timers"},
    {2, U"Cameras"},   {3, U"Framers"},      {3, U"Shakers"},         {3, U""},
    {3, U""}};
constexpr CreditLine kPage4[] = {{2, U"Menus"},
                                 {3, U"Button pushers"},
                                 {3, U"Slider makers"},
                                 {3, U"Text setters"},
                                 {3, U""},
                                 {2, U"Tools"},
                                 {3, U"Cooks"},
                                 {3, U"Art generators"},
                                 {3, U"Script writers"},
                                 {3, U""},
                                 {2, U"Effects"},
                                 {3, U"Particle herders"},
                                 {3, U"Sparkle makers"},
                                 {3, U"Fade keepers"},
                                 {3, U""},
                                 {2, U"Builds"},
                                 {3, U"Robots"}};
constexpr CreditLine kPage5[] = {
    {2, U"Quality"},       {3, U"Testers"},        {3, U"Picture checkers"}, {3, U"Replayers"},
    {2, U"Benchmarks"},    {3, U"Clock watchers"}, {3, U"Memory counters"},  {3, U"Frame counters"},
    {1, U"Support"},       {2, U"Saves"},          {3, U"Slot keepers"},     {3, U"Cloud watchers"},
    {3, U"Backup makers"}, {2, U"Options"},        {3, U"Volume turners"},   {3, U"Language pickers"}};
constexpr CreditLine kPage6[] = {
    {2, U"Music"},         {3, U"Oscillators"},   {3, U"Drum machines"}, {3, U"Melody makers"},
    {2, U"Sound effects"}, {3, U"Pop makers"},    {3, U"Splash makers"}, {3, U"Whoosh makers"},
    {2, U"Voices"},        {3, U"Hummers"},       {3, U"Gaspers"},       {3, U"Cheerers"},
    {2, U"Hazards"},       {3, U"Fire lighters"}, {1, U"Thanks"},        {2, U"Everyone who played"},
    {3, U"And you"}};
constexpr CreditLine kPage7[] = {{1, U"The Tavrin studio"}, {2, U"Production"}, {3, U"Schedulers"},
                                 {3, U"List keepers"},      {3, U"Tea makers"}, {2, U"Management"},
                                 {3, U"Planners"},          {3, U"Deciders"},   {2, U"Office"},
                                 {3, U"Light switchers"}};
constexpr CreditLine kPage8[] = {{2, U"Worlds"},           {3, U"Forest growers"}, {3, U"Cave carvers"},
                                 {3, U"Sky painters"},     {2, U"Bosses"},         {3, U"Plant keepers"},
                                 {3, U"Bomb makers"},      {3, U"Arena builders"}, {2, U"Prizes"},
                                 {3, U"Tooth keepers"},    {3, U"Medal casters"},  {2, U"Gallery"},
                                 {3, U"Wallpaper hangers"}};
constexpr CreditLine kPage9[] = {{2, U"Localisation"},    {3, U"Translators"}, {3, U"Proofreaders"},
                                 {2, U"English version"}, {3, U"Writers"},     {3, U"Editors"},
                                 {2, U"French version"},  {3, U"Writers"},     {3, U"Editors"},
                                 {2, U"German version"},  {3, U"Writers"},     {2, U"Italian version"},
                                 {3, U"Writers"}};
constexpr CreditLine kPage10[] = {{2, U"Spanish version"},
                                  {3, U"Writers"},
                                  {3, U"Editors"},
                                  {2, U"Japanese version"},
                                  {3, U"Writers"},
                                  {3, U"Editors"},
                                  {2, U"Simplified Chinese version"},
                                  {3, U"Writers"},
                                  {3, U"Editors"},
                                  {2, U"Russian version"},
                                  {3, U"Writers"},
                                  {3, U""},
                                  {3, U""},
                                  {1, U"Thanks for Playing!"}};

template <size_t N>
constexpr CreditPageRecord page(int64_t duration, float startY, const CreditLine (&lines)[N]) {
  return CreditPageRecord{duration, startY, lines, static_cast<int32_t>(N)};
}

}  // namespace

const CreditPageRecord CreditsMenu::kPages[kPageCount] = {
    page(6000, 0.0f, kPage0),  page(3000, 0.0f, kPage1),     page(9000, 0.0f, kPage2),
    page(9000, 0.0f, kPage3),  page(9000, 0.0f, kPage4),     page(9000, 0.0f, kPage5),
    page(9000, 0.0f, kPage6),  page(9000, 0.0f, kPage7),     page(9000, 0.0f, kPage8),
    page(10000, 0.0f, kPage9), page(20000, -400.0f, kPage10)};

float CreditPage::s_styleSizes[5] = {kStyles[0].size, kStyles[1].size, kStyles[2].size, kStyles[3].size,
                                     kStyles[4].size};
bool CreditPage::s_sizesAdjusted = false;

void CreditPage::restoreStyleSizes() {
  for (int i = 0; i < 5; ++i) s_styleSizes[i] = kStyles[i].size;
  s_sizesAdjusted = false;
}

void CreditPage::adjustSizesForLanguage() {
  if (s_sizesAdjusted) return;
  s_sizesAdjusted = true;
  const std::u32string language = MenuSupport::text("STR_LANG", 10);
  if (Vesk::encodeUtf8(language.c_str()) != "zh-Hans") return;
  for (float& size : s_styleSizes) size /= 1.25f;
}

CreditPage::CreditPage(int32_t index, const CreditPageRecord& record)
    : m_index(index), m_font(Vesk::ABFGFont::getFontByIndex(1)), m_record(record) {
  adjustSizesForLanguage();
}

CreditPage::~CreditPage() { Vesk::Resource::unuseIfManaged(m_font); }

void CreditPage::load() {
  Vesk::Menu::load();
  Vesk::Resource::loadIfManaged(m_font);
}

void CreditPage::release() {
  Vesk::Resource::releaseIfManaged(m_font);
  Vesk::Menu::release();
}

void CreditPage::paint(Vesk::Graphic* graphic) {
  Vesk::Menu::paint(graphic);
  if (m_font == nullptr) return;
  graphic->pushState();
  graphic->translate(300.0f, m_record.startY, 0.0f);
  for (int32_t i = 0; i < m_record.lineCount; ++i) {
    const CreditLine& line = m_record.lines[i];
    if (line.style < 0 || line.style > 4) continue;
    const LineStyle& style = kStyles[line.style];
    graphic->translate(0.0f, style.gapBefore, 0.0f);
    m_font->drawTextWithShadow(graphic, line.text, style.alignment, style.x, 0.0f, 0.0f,
                               s_styleSizes[line.style], 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    graphic->translate(0.0f, style.gapAfter, 0.0f);
  }
  graphic->popState();
}

CreditsMenu::CreditsMenu(Vesk::ButtonListener* owner) : m_owner(owner) {
  for (int k = 0; k < kPageCount; ++k) m_pages[k] = std::make_unique<CreditPage>(k, kPages[k]);
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int32_t width = device != nullptr ? device->getLogicalWidth() : 1024;
  m_slider = std::make_unique<Vesk::TransitionSlider>(width, 0.0f);
  m_slider->setDirection(8);
  m_slider->setSpeed(2.0f, 0.1f);
  m_slider->setFade(false);
  addChild(m_slider.get());
  m_backButton =
      MenuSupport::makeButton(*this, owner, 51, 1, MenuSupport::text("STR_BACK", 100), 100.0f, 550.0f);
  m_backButton->setTextAutoSize();
  m_backButton->setControllerHint(1, 60.0f, 20.0f);
}

CreditsMenu::~CreditsMenu() {
  removeChild(m_slider.get());
  m_slider.reset();
}

void CreditsMenu::load() {
  Vesk::Menu::load();
  for (auto& page : m_pages) page->load();
  m_slider->setFrom(m_pages[0].get());
}

void CreditsMenu::release() {
  for (auto& page : m_pages) page->release();
  Vesk::Menu::release();
}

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
    cursor->setGridPoint(0, 0, 100.0f + MenuSupport::cursorShift(), 550.0f);
    cursor->setCell(0, 0);
  }
}

void CreditsMenu::stop() {
  m_slider->setFrom(m_pages[0].get());
  Vesk::Menu::stop();
}

int32_t CreditsMenu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  m_elapsed += stepMs;
  Vesk::Menu::execute(stepMs);
  if (!m_slider->isFinished()) return -1;
  auto* page = dynamic_cast<CreditPage*>(m_slider->getCurrent());
  const int64_t duration = page != nullptr ? page->getRecord().durationMs : 0;
  if (m_pageStart + duration >= m_elapsed) {
    Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    const bool tapEnded = input != nullptr && !input->isTouching() && input->wasTouching();
    if (!tapEnded) return -1;
  }
  m_pageStart = m_elapsed;
  const int32_t k = m_pageIndex++;
  if (k < kPageCount - 1) {
    m_slider->startTo(m_pages[k + 1].get());
  } else {
    if (m_owner != nullptr) m_owner->onButtonReleased(m_backButton.get());
    setActive(false);
  }
  return -1;
}

void CreditsMenu::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  Vesk::Menu::paint(graphic);
}
