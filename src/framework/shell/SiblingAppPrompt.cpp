/*
 * Runs a yes/no offer through replaceable functions for text, event logging and the alert.
 * askShowApp takes the input hold and hands the alert a callback; the answer comes back through
 * onButtonClicked, which logs it and lets go of the hold. By default, UTF-32 text from the text
 * manager is turned into UTF-8 for the alert box.
 */
#include "framework/shell/SiblingAppPrompt.h"

#include "framework/app/AlertBox.h"
#include "framework/input/InputMgr.h"
#include "framework/shell/BrowserMgr.h"
#include "framework/text/TextMgr.h"
#include "platform/Log.h"
#include "platform/system/Browser.h"

namespace Vesk {
namespace {

std::string toUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC. Values from 0x110000 up add
      // nothing.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string defaultLocalize(const char* key) {
  // Looked up at each call, so a text manager made after the prompt is still found.
  TextMgr* text = TextMgr::getInstance();
  return text ? toUtf8(text->getText(key)) : std::string();
}

void defaultShowAlert(const std::string& title, const std::string& message, const std::string& yes,
                      const std::string& no, std::function<void(int)> answered) {
  AlertBox::present({title, message, {yes, no}, std::move(answered)});
}

}  // namespace

SiblingAppPrompt::SiblingAppPrompt() : SiblingAppPrompt(Settings{}) {}

SiblingAppPrompt::SiblingAppPrompt(Settings settings) : m_settings(std::move(settings)) {
  // Calling an empty std::function throws, so each gap is filled here and later calls need no
  // check.
  if (!m_settings.localize) m_settings.localize = defaultLocalize;
  if (!m_settings.logEvent) m_settings.logEvent = [](const char*) {};
  if (!m_settings.showAlert) m_settings.showAlert = defaultShowAlert;
}

void SiblingAppPrompt::holdInput(bool held) {
  InputHold& hold = InputMgr::getSingleton()->getHold();
  if (held) {
    hold.hold(kHoldName);
  } else {
    hold.letGo(kHoldName);
  }
}

void SiblingAppPrompt::askShowApp() {
  if (!isOffered()) {
    Platform::logLine("SHELL", "sibling app not offered: no store address");
    return;
  }
  // Held before the alert is shown: showAlert may answer at once, and a hold taken after that
  // answer would never be let go.
  holdInput(true);
  m_settings.showAlert(m_settings.localize("STR_APP_TITLE"), m_settings.localize("STR_BUY_Quolan"),
                       m_settings.localize("STR_YES"), m_settings.localize("STR_NO"),
                       [this](int button) { onButtonClicked(button); });
}

void SiblingAppPrompt::onButtonClicked(int index) {
  if (index == 0) {
    m_settings.logEvent("Quolan_SHOWN_CLICK_YES");
    if (m_settings.storeUrl.empty()) {
      Platform::logLine("SHELL", "no store address for the sibling app");
    } else {
      Platform::openUrl(m_settings.storeUrl);
    }
  } else if (index == 1) {
    m_settings.logEvent("Quolan_SHOWN_CLICK_NO");
  }
  // Outside both branches, so that -1, no button chosen, frees the input too, though it logs no
  // event.
  holdInput(false);
}

}  // namespace Vesk
