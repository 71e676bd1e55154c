#pragma once
// Shared fixtures of the UI toolkit tests:
//   ScriptedInput  an input manager whose touches, pad buttons, stick and keys a
//                  test scripts frame by frame;
//   BoxFont        a font of fixed metrics (10 x 20 per character) that records
//                  what it draws and where, published through a font repository;
//   PanelDrawable  catalogue drawables that paint a coloured panel;
//   UiWorld        the singletons a widget expects, installed for one test.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/device/LogicalScreen.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/resources/repositories/AbstractResourceRepository.h"
#include "framework/text/TextMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/ui/Button.h"
#include "framework/views/Drawable.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "support/RecordingGraphic.h"

namespace UiTest {

using TestSupport::RecordingGraphic;

inline std::string fmt(float v) { return TestSupport::formatNumber(v); }

// ---- input ------------------------------------------------------------------------------------

/// Pad buttons, by the input manager's codes.
enum Pad { kA = 0, kB = 1, kX = 2, kY = 3, kLeft = 8, kRight = 9, kUp = 10, kDown = 11 };

/// Input scripted frame by frame: set this frame's state, then call nextFrame before
/// scripting the next one (the current state becomes the previous one).
class ScriptedInput final : public Vesk::InputMgr {
 public:
  void touch(int x, int y) {
    m_touching = true;
    m_x = static_cast<int16_t>(x);
    m_y = static_cast<int16_t>(y);
  }
  void lift() { m_touching = false; }
  void holdPad(int button) { m_pad[button] = true; }
  void releasePad(int button) { m_pad[button] = false; }
  /// Down this frame only: pressed now, released next frame.
  void tapPad(int button) {
    holdPad(button);
    m_tap.push_back(button);
  }
  void holdKey(int key) { m_keys[key] = true; }
  void releaseKey(int key) { m_keys[key] = false; }
  void stick(float x, float y) {
    m_axes[0] = x;
    m_axes[1] = y;
  }
  void connect(bool connected) { setControllerConnected(connected); }
  /// The frame ends: this frame's state becomes the previous one; the touch clock runs.
  void nextFrame(int64_t stepMs = 16) {
    m_previousTouching = m_touching;
    m_previousX = m_x;
    m_previousY = m_y;
    m_previousPad = m_pad;
    m_previousKeys = m_keys;
    for (int b : m_tap) m_pad[b] = false;
    m_tap.clear();
    m_touchMs = m_touching ? m_touchMs + stepMs : 0;
  }

  bool getTouch(int16_t* x, int16_t* y) const override {
    *x = m_x;
    *y = m_y;
    return m_touching;
  }
  bool isTouching() const override { return m_touching; }
  bool getPreviousTouch(int16_t* x, int16_t* y) const override {
    *x = m_previousX;
    *y = m_previousY;
    return m_previousTouching;
  }
  bool wasTouching() const override { return m_previousTouching; }
  bool wasNotTouching() const override { return !m_previousTouching; }
  int64_t getTouchDuration() const override { return m_touchMs; }
  bool isButtonDown(int index) const override { return key(m_keys, index); }
  bool wasButtonDown(int index) const override { return key(m_previousKeys, index); }
  void getGamePadPos(int, float* values, int count) const override {
    for (int i = 0; i < count && i < 2; ++i) values[i] = m_axes[i];
  }
  bool isGamePadButtonHeld(int controller, int button) const override {
    return controller == 0 && pad(m_pad, button) && pad(m_previousPad, button);
  }
  bool isGamePadButtonPressed(int controller, int button) const override {
    return controller == 0 && pad(m_pad, button) && !pad(m_previousPad, button);
  }
  bool isGamePadButtonReleased(int controller, int button) const override {
    return controller == 0 && !pad(m_pad, button) && pad(m_previousPad, button);
  }

 private:
  static bool key(const std::map<int, bool>& keys, int index) {
    auto it = keys.find(index);
    return it != keys.end() && it->second;
  }
  static bool pad(const std::map<int, bool>& pads, int button) { return key(pads, button); }

  bool m_touching = false;
  bool m_previousTouching = false;
  int16_t m_x = 0;
  int16_t m_y = 0;
  int16_t m_previousX = 0;
  int16_t m_previousY = 0;
  int64_t m_touchMs = 0;
  std::map<int, bool> m_pad;
  std::map<int, bool> m_previousPad;
  std::map<int, bool> m_keys;
  std::map<int, bool> m_previousKeys;
  std::vector<int> m_tap;
  float m_axes[2] = {0.0f, 0.0f};
};

// ---- font ---------------------------------------------------------------------------------------

/// Fixed metrics: every character 10 wide, lines 20 high ('\n' separates lines).
/// Records "text <utf8> at x,y s<scale>" with the screen position of each line.
class BoxFont final : public Vesk::Font {
 public:
  explicit BoxFont(std::vector<std::string>* log) : m_log(log) {}
  void load() override {}
  void release() override {}
  int32_t getLineHeight() const override { return 20; }
  int32_t getTextWidth(const char32_t* text) const override {
    int32_t n = 0;
    for (const char32_t* c = text; *c; ++c) ++n;
    return n * 10;
  }
  int32_t getTextHeight(const char32_t* text) const override {
    int32_t lines = 1;
    for (const char32_t* c = text; *c; ++c) lines += *c == U'\n' ? 1 : 0;
    return lines * 20;
  }
  void drawRawText(Vesk::Graphic* graphic, const char32_t* text, float x, float y, float) override {
    const Vesk::Matrix4x4 m = graphic->getModelViewMatrix();
    const Vesk::Vector3 p = Vesk::transformPoint(m, {x, y, 0.0f});
    if (m_log)
      m_log->push_back("text " + Vesk::encodeUtf8(text) + " at " + fmt(p.x) + "," + fmt(p.y) + " s" +
                       fmt(m(0, 0)));
  }

 private:
  std::vector<std::string>* m_log;
};

/// Font index n is a BoxFont; published as the framework's font repository.
class BoxFontRepository final : public Vesk::AbstractResourceRepository {
 public:
  explicit BoxFontRepository(std::vector<std::string>* log) : AbstractResourceRepository(4), m_log(log) {
    Vesk::setFontRepository(this);
  }
  ~BoxFontRepository() override {
    if (Vesk::getFontRepository() == this) Vesk::setFontRepository(nullptr);
  }
  Vesk::Resource* createResource(int, const Vesk::ResourceArgs&) override { return new BoxFont(m_log); }
  std::string getResourceName(int index) override { return "font" + std::to_string(index); }

 private:
  std::vector<std::string>* m_log;
};

// ---- drawables ----------------------------------------------------------------------------------

/// A drawable of a w x h panel centred on its origin; its views paint it as one quad.
class PanelDrawable final : public Vesk::Drawable {
 public:
  PanelDrawable(float w, float h, Vesk::ColorRGB color) : m_w(w), m_h(h), m_color(color) {}
  void paint(Vesk::Graphic* graphic) override {
    graphic->pushState();
    graphic->multiplyColor(m_color);
    graphic->fillRect(-m_w / 2, -m_h / 2, m_w, m_h);
    graphic->popState();
  }
  Vesk::AARectangle getBoundingAARect() const override { return {-m_w / 2, -m_h / 2, m_w / 2, m_h / 2}; }
  Vesk::View* createView(Vesk::ViewFactory*) override { return new PanelView(this); }
  Vesk::View* createPlayer(Vesk::ActionPlayerFactory*) override { return new PanelView(this); }

 private:
  class PanelView final : public Vesk::View {
   public:
    explicit PanelView(PanelDrawable* drawable) : View(drawable) {}
    void paint(Vesk::Graphic* graphic) override { getDrawable()->paint(graphic); }
  };

  float m_w;
  float m_h;
  Vesk::ColorRGB m_color;
};

/// Every id of the front end's catalogue is a panel: ids below 100 are 100 x 40
/// buttons, the others 20 x 20 icons.
class PanelCatalogue final : public Vesk::DrawableRepository {
 public:
  PanelCatalogue() : DrawableRepository(415) {}
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs&) override {
    const float g = static_cast<float>(index % 7) / 7.0f;
    if (index < 100) return new PanelDrawable(100, 40, {0.2f, g, 0.8f});
    return new PanelDrawable(20, 20, {0.9f, 0.9f, g});
  }
  std::string getResourceName(int index) override { return "drawable" + std::to_string(index); }
};

// ---- elements -----------------------------------------------------------------------------------

/// An element that journals what is asked of it ("A.start", "A.execute 16", "A.paint").
/// It plays while started (isPlaying); `finished` makes isFinished true.
class Probe : public Vesk::GameElement {
 public:
  Probe(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal) {
    setActive(false);
    setVisible(false);
  }
  void load() override { note("load"); }
  void release() override { note("release"); }
  void start() override {
    GameElement::start();
    note("start");
  }
  void stop() override {
    GameElement::stop();
    note("stop");
  }
  bool isStopped() const override { return !isActive(); }
  bool isFinished() const override { return finished; }
  int32_t execute(int64_t stepMs) override {
    note("execute " + std::to_string(stepMs));
    return result;
  }
  void paint(Vesk::Graphic* graphic) override {
    note("paint");
    if (graphic) graphic->fillRect(0, 0, 1, 1);
  }
  Vesk::AARectangle getBoundingAARect() const override { return {}; }

  bool finished = false;
  int32_t result = -1;

 private:
  void note(const std::string& what) { m_journal.push_back(m_name + "." + what); }
  std::string m_name;
  std::vector<std::string>& m_journal;
};

// ---- texts and the world --------------------------------------------------------------------

class KeyTexts final : public Vesk::TextMgr {
 public:
  std::u32string getText(const char* key) override {
    const std::string k = key;
    if (k == "STR_OK") return U"OK";
    if (k == "STR_CANCEL") return U"CANCEL";
    return Vesk::toWideText(key);
  }
};

/// Listens to buttons and records "released <name>", "pressed <name>", "cancelled <name>".
class ButtonLog final : public Vesk::ButtonListener {
 public:
  void onButtonReleased(Vesk::Button* b) override { events.push_back("released " + name(b)); }
  void onButtonPressed(Vesk::Button* b) override { events.push_back("pressed " + name(b)); }
  void onButtonCancelled(Vesk::Button* b) override { events.push_back("cancelled " + name(b)); }
  std::string name(Vesk::Button* b) const {
    auto it = names.find(b);
    return it == names.end() ? (b ? "?" : "none") : it->second;
  }
  std::map<Vesk::Button*, std::string> names;
  std::vector<std::string> events;
};

/// The singletons of a widget: input, a 1024 x 768 logical screen, fonts, the catalogue and texts.
struct UiWorld {
  UiWorld() {
    Vesk::setLogicalScreenSize(1024, 768);
    input.init();
  }
  ~UiWorld() { Vesk::Button::setMenuTransition(nullptr); }

  std::vector<std::string> fontLog;
  ScriptedInput input;
  BoxFontRepository fonts{&fontLog};
  PanelCatalogue catalogue;
  KeyTexts texts;
};

}  // namespace UiTest
