/*
 * Provides the application layer under the game: optional creation of the managers, localized
 * alerts and the sibling-app prompt. alert turns its two keys into UTF-8 text through
 * localizeAlert and passes the result to the alert box. The running application's prompt is also
 * published through a static pointer, which the destructor withdraws.
 */
#include "frontend/shell/IPApplication.h"

#include <utility>

#include "framework/audio/IPAudioMgr.h"
#include "framework/input/IPInputMgr.h"
#include "framework/shell/SiblingAppPrompt.h"
#include "framework/text/IPTextMgr.h"
#include "framework/text/TextUtils.h"
#include "framework/time/IPTimeMgr.h"

namespace Vesk {

// Constructor and destructor are defined here because the header only forward-declares the
// managers, and their unique_ptr members need complete types for deletion.
IPApplicationManagers::IPApplicationManagers() = default;
IPApplicationManagers::~IPApplicationManagers() = default;

IPApplication::IPApplication(bool createManagers) {
  if (createManagers) {
    ownedTime = std::make_unique<IPTimeMgr>();
    ownedInput = std::make_unique<IPInputMgr>();
    auto ipAudio = std::make_unique<IPAudioMgr>();
    // init is called while the pointer still has the concrete type; ownership then moves to the
    // AudioMgr base pointer.
    ipAudio->init();
    ownedAudio = std::move(ipAudio);
    ownedText = std::make_unique<IPTextMgr>();
  }
  m_siblingAppPrompt = std::make_unique<SiblingAppPrompt>();
  s_siblingAppPrompt = m_siblingAppPrompt.get();
}

IPApplication::~IPApplication() {
  // the sibling-app prompt hears an answer still to come before it goes
  getAlertBox().closeAll();
  // Cleared only if it still points at this application's prompt, as a later application may have
  // replaced it.
  if (s_siblingAppPrompt == m_siblingAppPrompt.get()) s_siblingAppPrompt = nullptr;
}

void IPApplication::localizeAlert(const char* titleKey, const char* textKey, std::string& title,
                                  std::string& text) {
  TextMgr* texts = TextMgr::getInstance();
  if (!texts) {
    // No texts to look in: the keys themselves say what happened.
    title = titleKey ? titleKey : "";
    text = textKey ? textKey : "";
    return;
  }
  char32_t titleBuffer[kAlertTitleCapacity];
  char32_t textBuffer[kAlertTextCapacity];
  // A null key is looked up as an empty one.
  texts->getTextInto(titleKey ? titleKey : "", titleBuffer, kAlertTitleCapacity);
  texts->getTextInto(textKey ? textKey : "", textBuffer, kAlertTextCapacity);
  title = encodeUtf8(titleBuffer);
  text = encodeUtf8(textBuffer);
}

void IPApplication::alert(const char* titleKey, const char* textKey) {
  std::string title;
  std::string text;
  localizeAlert(titleKey, textKey, title, text);
  getAlertBox().show({std::move(title), std::move(text), {"OK"}, nullptr});
}

void IPApplication::askShowSiblingApp() { m_siblingAppPrompt->askShowApp(); }

}  // namespace Vesk
