// The menus' texts in every language we write texts for, over the game's real fonts:
// every label that stands on a pill, a plank or a title banner fits on its face, and
// every text key a menu asks for has a text in the strings the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/app/AlertBox.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/text/IPTextMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Button.h"
#include "framework/ui/KeyHints.h"
#include "framework/ui/Menu.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "framework/views/Drawable.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/menus/AchievementsMenu.h"
#include "frontend/menus/AlertPlate.h"
#include "frontend/menus/ArcadeMainMenu.h"
#include "frontend/menus/CreditsMenu.h"
#include "frontend/menus/GalleryMenu.h"
#include "frontend/menus/HeroesSelectionMenu.h"
#include "frontend/menus/LeaderboardsMenu.h"
#include "frontend/menus/LevelsMenu.h"
#include "frontend/menus/ManyWorldsMenu.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/OneWorldButton.h"
#include "frontend/menus/OptionsMenu.h"
#include "frontend/menus/PauseMenu.h"
#include "frontend/menus/SlotSelectionMenu.h"
#include "frontend/support/FrontEndPictureTest.h"
#include "frontend/support/GameServices.h"
#include "frontend/support/PackSettings.h"
#include "services/LocalDataSlotMgr.h"
#include "services/PlayerData.h"
#include "services/ScoreManager.h"
#include "support/ProgressEdits.h"

#ifdef TAVRIN_CONTENT_DIR

namespace {

// the drawables that carry a label on their face
constexpr int kLabelDrawables[] = {41, 43, 45, 46, 51, 60, 189, 347, 412};

std::string readSource(const std::string& name) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/data/text/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct Language {
  const char* name;
  /// Read in order, later texts over earlier ones: a language falls back to English.
  std::vector<const char*> files;
};

const Language kLanguages[] = {{"en", {"Localizable.strings"}},
                               {"ja", {"Localizable.strings", "ja.strings"}},
                               {"zh-Hans", {"Localizable.strings", "zh-Hans.strings"}}};

/// Looks like a text key rather than a text: one word of letters, digits and underscores.
bool looksLikeKey(const std::string& text) {
  if (text.empty()) return false;
  bool letter = false;
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      letter = true;
    } else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return letter;
}

/// The strings table that records every key it is asked for.
class RecordingTexts final : public Vesk::TextMgr {
 public:
  explicit RecordingTexts(Vesk::IPTextMgr& table) : m_table(table) {}
  std::u32string getText(const char* key) override {
    if (key != nullptr) m_asked.insert(key);
    return m_table.getText(key);
  }
  const std::set<std::string>& asked() const { return m_asked; }

 private:
  Vesk::IPTextMgr& m_table;
  std::set<std::string> m_asked;
};

class MenuTextsTest : public TestSupport::FrontEndPictureTest {
 protected:
  void SetUp() override {
    FrontEndPictureTest::SetUp();
    if (IsSkipped()) return;
    // held until the test ends, so that the menus' buttons show these very drawables
    for (const int id : kLabelDrawables) {
      Vesk::Drawable* drawable = Vesk::getDrawableByIndex(id);
      ASSERT_NE(drawable, nullptr) << id;
      m_labelDrawables.push_back({drawable, id});
    }
  }

  /// Each menu the player sees, built in the current language.
  std::vector<std::unique_ptr<Vesk::Menu>> buildMenus() {
    std::vector<std::unique_ptr<Vesk::Menu>> menus;
    menus.push_back(std::make_unique<ArcadeMainMenu>(nullptr, progress, attention));
    menus.push_back(std::make_unique<OptionsMenu>(nullptr));
    menus.push_back(std::make_unique<CreditsMenu>(nullptr));
    menus.push_back(std::make_unique<AchievementsMenu>(nullptr));
    menus.push_back(std::make_unique<LeaderboardsMenu>(nullptr));
    menus.push_back(std::make_unique<HeroesSelectionMenu>(nullptr, progress));
    menus.push_back(std::make_unique<SlotSelectionMenu>(nullptr, progress));
    menus.push_back(std::make_unique<ManyWorldsMenu>(nullptr, progress));
    menus.push_back(std::make_unique<LevelsMenu>(nullptr, progress));
    menus.push_back(std::make_unique<GalleryMenu>(nullptr, progress));
    menus.push_back(std::make_unique<PauseMenu>(nullptr, pauseLayout));
    return menus;
  }

  /// The catalogue id of the label drawable the button shows, or -1.
  int labelDrawable(const Vesk::Button& button) const {
    const auto* view = dynamic_cast<const Vesk::View*>(button.getDrawable());
    if (view == nullptr) return -1;
    for (const auto& [drawable, id] : m_labelDrawables) {
      if (view->getDrawable() == drawable) return id;
    }
    return -1;
  }

  /// Every button of the element and of the menus inside it.
  static void collectButtons(Vesk::GameElement* element, std::vector<Vesk::Button*>& out) {
    if (auto* button = dynamic_cast<Vesk::Button*>(element)) out.push_back(button);
    if (auto* menu = dynamic_cast<Vesk::Menu*>(element)) {
      Vesk::GameElementAggregate& content = menu->getContent();
      for (uint16_t i = 0; i < content.getElementCount(); ++i) collectButtons(content.getElement(i), out);
    }
  }

  /// The texts of the language over the fonts it names; undone at the scope's end.
  void useLanguage(const Language& language) {
    std::string content;
    for (const char* file : language.files) content += readSource(file) + "\n";
    ASSERT_FALSE(texts.loadStrings(content, language.name)) << language.name;
    // the fonts follow the texts: a fresh repository picks each language's own
    m_languageFonts = std::make_unique<GAMEFontRepository>();
  }
  void TearDown() override {
    for (const auto& [drawable, id] : m_labelDrawables) Vesk::Resource::unuseIfManaged(drawable);
    m_languageFonts.reset();
    Vesk::setFontRepository(&fonts);
    FrontEndPictureTest::TearDown();
  }

  PlayerData progress;
  PauseMenuLayout pauseLayout;
  ArcadeAttentionClock attention;
  std::vector<std::pair<Vesk::Drawable*, int>> m_labelDrawables;
  std::unique_ptr<GAMEFontRepository> m_languageFonts;
};

/// The widest line of the text as the view paints it (canvas pixels before the button's scale).
float paintedWidth(const Vesk::TextView& view, const std::u32string& text) {
  Vesk::Font* font = view.getFont();
  if (font == nullptr) return 0.0f;
  float widest = 0.0f;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    const std::u32string line = text.substr(start, end - start);
    widest = std::max(widest, static_cast<float>(font->getTextWidth(line.c_str())) * view.getScale());
    start = end + 1;
  }
  return widest;
}

TEST_F(MenuTextsTest, everyLabelFitsOnItsPictureInEveryLanguage) {
  TestSupport::UserFolder user;
  Vesk::IPPersistentMgr persistence;
  LocalDataSlotMgr slots;
  // every slot summed up with the longest text it can show
  for (int level = 0; level < PlayerData::kLevelCount; ++level)
    TestSupport::setBestVells(progress, level, 100);
  progress.saveProgress();
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    useLanguage(language);
    int checked = 0;
    for (auto& menu : buildMenus()) {
      menu->load();
      menu->start();
      menu->execute(16);
      std::vector<Vesk::Button*> buttons;
      collectButtons(menu.get(), buttons);
      if (auto* worlds = dynamic_cast<ManyWorldsMenu*>(menu.get())) {
        buttons.push_back(worlds->getBackButton());
        buttons.push_back(worlds->getHeroesButton());
        buttons.push_back(worlds->getTitle());
        ASSERT_NE(worlds->getPromoPageButton(), nullptr);
        buttons.push_back(worlds->getPromoPageButton());
      }
      for (Vesk::Button* button : buttons) {
        const int drawable = labelDrawable(*button);
        const Vesk::TextView* view = button->getTextView();
        const std::u32string* text = view != nullptr ? view->getText() : nullptr;
        if (drawable < 0 || text == nullptr || text->empty()) continue;
        const float room = MenuSupport::labelRoom(drawable);
        // a text beside its picture (the pause menu's) stands on no face
        if (std::abs(view->getOffsetX()) >= room / 2.0f) continue;
        const float reach = paintedWidth(*view, *text) / 2.0f + std::abs(view->getOffsetX());
        EXPECT_LE(reach, room / 2.0f + 0.5f) << "\"" << Vesk::encodeUtf8(text->c_str()) << "\" on drawable "
                                             << drawable << " in " << typeid(*menu).name();
        ++checked;
      }
      menu->stop();
      menu->release();
    }
    EXPECT_GT(checked, 20) << "the menus' labels were found";
  }
}

// A signed-in player's name is the setting's, up to 64 characters: on the leaderboard the longest
// shrinks to its room, clear of the time on its row, and both stay on the plate.
TEST_F(MenuTextsTest, theLongestPlayerNameStaysClearOfItsTimeOnTheLeaderboard) {
  useLanguage(kLanguages[0]);
  LeaderboardsMenu menu(nullptr);
  menu.load();
  menu.setPage({0, "board", {{std::string(64, 'W'), 599999, true}}});
  menu.start();
  ASSERT_EQ(menu.getRowCount(), 1);
  const Vesk::TextLabel& name = *menu.getRowName(0);
  const Vesk::TextLabel& time = *menu.getRowTime(0);
  const float nameEnd =
      name.getX() + paintedWidth(*name.getTextView(), *name.getTextView()->getText()) * name.getScaleX();
  const float timeStart =
      time.getX() - paintedWidth(*time.getTextView(), *time.getTextView()->getText()) * time.getScaleX();
  EXPECT_LT(nameEnd, timeStart);
  EXPECT_GT(name.getX(), MenuSupport::kListPlateLeft + MenuPanel::kBorderWidth);
  EXPECT_LT(time.getX(),
            MenuSupport::kListPlateLeft + MenuSupport::kListPlateWidth - MenuPanel::kBorderWidth);
  menu.stop();
  menu.release();
}

// The alerts the game shows, in every language, on the plate of the alert box: each button's
// label fits on its pill as the menus' labels do, the title on the plate, and every line the
// text is wrapped into inside it; the plate stands whole on the screen.
TEST_F(MenuTextsTest, everyAlertsTextsFitOnItsPlateInEveryLanguage) {
  struct Shown {
    const char* title;
    const char* text;
    std::vector<const char*> buttons;  // none: the alert's "OK"
  };
  const Shown alerts[] = {
      {"WebNewsErrorTitle", "WebNewsErrorString", {}},
      {"STR_CONNECTION_FAILED_TITLE", "STR_CONNECTION_FAILED_TEXT", {}},
      {"STR_APP_TITLE", "STR_BUY_Quolan", {"STR_YES", "STR_NO"}},
      {"STR_RATE_TITLE", "STR_PLEASE_RATE", {"STR_YES", "STR_NO"}},
  };
  const auto utf8 = [](const char* key) { return Vesk::encodeUtf8(MenuSupport::text(key, 400).c_str()); };
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    useLanguage(language);
    Vesk::KeyHints keys(AlertPlate::kButtonFont, AlertPlate::kKeyNameSize);
    keys.load();
    for (const Shown& shown : alerts) {
      SCOPED_TRACE(shown.text);
      Vesk::Alert alert{utf8(shown.title), utf8(shown.text), {}, nullptr};
      for (const char* key : shown.buttons) alert.buttons.push_back(utf8(key));
      AlertPlate plate;
      plate.open(alert, 1024.0f, 768.0f);
      ASSERT_TRUE(plate.isOpen());
      const Vesk::TextView* title = plate.getTitle()->getTextView();
      ASSERT_NE(title->getText(), nullptr);
      EXPECT_LE(paintedWidth(*title, *title->getText()), AlertPlate::kTextRoom + 0.5f);
      EXPECT_GE(title->getScale(), 0.6f) << "the title shrank past reading";
      const Vesk::TextView& text = *plate.getText();
      ASSERT_NE(text.getFont(), nullptr);
      ASSERT_GT(text.getLines().blockCount, 0);
      EXPECT_FALSE(text.getLines().truncated);
      const std::u32string lines = text.getLines().block(0);
      EXPECT_LE(paintedWidth(text, lines), AlertPlate::kTextRoom + 0.5f) << Vesk::encodeUtf8(lines.c_str());
      EXPECT_GE(plate.getTextLineCount(), 1);
      const Vesk::AARectangle& box = plate.getPlate();
      EXPECT_GE(box.x0, 0.0f);
      EXPECT_GE(box.y0, 0.0f);
      EXPECT_LE(box.x1, 1024.0f);
      EXPECT_LE(box.y1, 768.0f);
      ASSERT_EQ(plate.getButtonCount(), std::max<int>(1, static_cast<int>(shown.buttons.size())));
      for (int i = 0; i < plate.getButtonCount(); ++i) {
        const Vesk::Button& button = *plate.getButton(i);
        ASSERT_EQ(labelDrawable(button), AlertPlate::kButtonDrawable);
        const Vesk::TextView* view = button.getTextView();
        const float reach = paintedWidth(*view, *view->getText()) / 2.0f + std::abs(view->getOffsetX());
        EXPECT_LE(reach, MenuSupport::labelRoom(AlertPlate::kButtonDrawable) / 2.0f + 0.5f)
            << "\"" << Vesk::encodeUtf8(view->getText()->c_str()) << "\"";
        // the buttons stand inside the plate, apart
        const Vesk::AARectangle touch = plate.getButtonBox(i);
        EXPECT_GE(touch.x0, box.x0);
        EXPECT_LE(touch.x1, box.x1);
        EXPECT_LE(touch.y1, box.y1);
        if (i > 0) {
          EXPECT_GT(touch.x0, plate.getButtonBox(i - 1).x1);
        }
        // the keys beside it (the most either device shows: Enter while it is highlighted, and
        // Escape beside the last) stand inside the plate, clear of the next button
        const bool isLast = i + 1 == plate.getButtonCount();
        const float keysEnd = touch.x1 + AlertPlate::kKeysGap +
                              keys.getRoom(Vesk::KeyHints::kEnter | (isLast ? Vesk::KeyHints::kEscape : 0u));
        EXPECT_LE(keysEnd, box.x1 - MenuPanel::kBorderWidth);
        if (!isLast) {
          EXPECT_LT(keysEnd, plate.getButtonBox(i + 1).x0);
        }
      }
      plate.close();
    }
    keys.release();
  }
}

// A world still to download (a content server and its pack's hash set) shows its question (and,
// while it comes, its progress text) under the download icon, inside the chooser's plate, in
// every language: no picture covers a letter.
TEST_F(MenuTextsTest, everyWorldDownloadTextReadsWholeUnderItsIcon) {
  TestSupport::UserFolder user;
  const auto packs = TestSupport::PackSettings::everyWorldPinned(files);
  // the chooser's still plate: 560 wide, centred on the world button
  constexpr float kPlateHalfWidth = 280.0f;
  int checked = 0;
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    useLanguage(language);
    ManyWorldsMenu menu(nullptr, progress, false);
    menu.load();
    menu.start();
    menu.execute(16);
    for (int world = 0; world < ManyWorldsMenu::kWorldCount; ++world) {
      OneWorldButton* button = menu.getWorldButton(world);
      if (!button->showsDownload()) continue;
      Vesk::Font* font = button->getDownloadFont();
      ASSERT_NE(font, nullptr);
      const Vesk::AARectangle icon = button->getDownloadIconBox();
      EXPECT_GT(icon.x1 - icon.x0, 0.0f) << "world " << world << ": its icon is there";
      for (const bool running : {false, true}) {
        const std::u32string& text = button->getDownloadText(running);
        const float scale = OneWorldButton::kDownloadTextScale;
        const float half = static_cast<float>(font->getTextWidth(text.c_str())) * scale / 2.0f;
        const float top =
            OneWorldButton::kDownloadTextY - static_cast<float>(font->getLineHeight()) * scale / 2.0f;
        EXPECT_LE(std::abs(OneWorldButton::kDownloadTextX) + half, kPlateHalfWidth)
            << "\"" << Vesk::encodeUtf8(text.c_str()) << "\" of world " << world;
        EXPECT_GE(top, icon.y1) << "\"" << Vesk::encodeUtf8(text.c_str()) << "\" under the icon of world "
                                << world;
        ++checked;
      }
    }
    menu.stop();
    menu.release();
  }
  EXPECT_GE(checked, 3 * 2 * 3) << "worlds 5 to 7, both texts, every language";
}

// The notes a locked level and a locked picture answer with name, in every language, the level
// before and the Vells it takes: their numbers are written in, no placeholder is left.
TEST_F(MenuTextsTest, lockedNotesNameTheLevelBeforeAndTheVellsNeeded) {
  TestSupport::UserFolder user;
  Vesk::IPPersistentMgr persistence;
  LocalDataSlotMgr slots;
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    useLanguage(language);
    LevelsMenu levels(nullptr, progress);
    levels.load();
    levels.start();
    levels.explainLocked(4);
    EXPECT_TRUE(levels.getNote().isShowing());
    EXPECT_NE(levels.getNote().getText().find(U"4"), std::u32string::npos);
    EXPECT_EQ(levels.getNote().getText().find(U"%d"), std::u32string::npos);
    levels.stop();
    levels.release();
    GalleryMenu gallery(nullptr, progress);
    gallery.load();
    gallery.start();
    gallery.getLockedItemButton(1)->onReleased();
    EXPECT_TRUE(gallery.getNote().isShowing());
    EXPECT_NE(gallery.getNote().getText().find(U"300"), std::u32string::npos);
    EXPECT_EQ(gallery.getNote().getText().find(U"%d"), std::u32string::npos);
    gallery.stop();
    gallery.release();
  }
}

// Each credits line, in its style's size, inside the plate the pages slide over.
TEST_F(MenuTextsTest, everyCreditsLineFitsInsideItsPlate) {
  CreditsMenu menu(nullptr);
  menu.load();
  Vesk::Font* font = Vesk::ABFGFont::getFontByIndex(1);
  ASSERT_NE(font, nullptr);
  Vesk::Resource::loadIfManaged(font);
  int checked = 0;
  for (int k = 0; k < CreditsMenu::kPageCount; ++k) {
    const CreditPageRecord& page = CreditsMenu::kPages[k];
    for (int32_t i = 0; i < page.lineCount; ++i) {
      const CreditLine& line = page.lines[i];
      const float width = static_cast<float>(font->getTextWidth(line.text)) * menu.styleSize(line.style);
      EXPECT_LE(width, CreditsMenu::lineRoom())
          << "page " << k << ": \"" << Vesk::encodeUtf8(line.text) << "\"";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100) << "the pages' lines were found";
  Vesk::Resource::releaseIfManaged(font);
  Vesk::Resource::unuseIfManaged(font);
  menu.release();
}

TEST_F(MenuTextsTest, everyKeyAMenuAsksForHasAText) {
  TestSupport::UserFolder user;
  Vesk::IPPersistentMgr persistence;
  LocalDataSlotMgr slots;
  RecordingTexts recording(texts);
  for (auto& menu : buildMenus()) {
    menu->load();
    menu->start();
    for (int i = 0; i < 3; ++i) menu->execute(16);
    menu->stop();
    menu->release();
  }
  ASSERT_FALSE(recording.asked().empty());
  for (const std::string& key : recording.asked()) {
    if (!looksLikeKey(key)) continue;
    EXPECT_NE(texts.findString(key), nullptr) << key;
  }
  // the news page's and the downloads' error alerts ask for their texts too,
  // and so do the achievements' and scores' pages and the privacy note, outside the menus
  for (const char* key : {"WebNewsErrorTitle", "WebNewsErrorString", "STR_CONNECTION_FAILED_TITLE",
                          "STR_CONNECTION_FAILED_TEXT", IOSScoreManager::kLocalAchievementsKey,
                          IOSScoreManager::kLocalScoresKey, "STR_PRIVACY_NOTE"}) {
    EXPECT_NE(texts.findString(key), nullptr) << key;
  }
}

}  // namespace

#endif  // TAVRIN_CONTENT_DIR
