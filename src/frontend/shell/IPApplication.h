#pragma once
// IPApplication: the application of this host, between the framework's frame
// loop and the game. It shows alert boxes with localized texts, owns the
// sibling-app prompt and, when asked to, creates the managers a stand-alone
// application needs (the start-up routine of the shell makes them itself and
// passes false).

#include <memory>

#include "framework/app/Application.h"

namespace Vesk {

class AudioMgr;
class InputMgr;
class SiblingAppPrompt;
class TextMgr;
class TimeMgr;

/// The managers a stand-alone application creates. A base of IPApplication placed
/// before Application, so that they outlive the current state, which the
/// Application destructor deletes.
struct IPApplicationManagers {
  std::unique_ptr<TimeMgr> ownedTime;
  std::unique_ptr<InputMgr> ownedInput;
  std::unique_ptr<AudioMgr> ownedAudio;
  std::unique_ptr<TextMgr> ownedText;

  IPApplicationManagers();
  ~IPApplicationManagers();
};

class IPApplication : private IPApplicationManagers, public Application {
 public:
  /// Title and text buffers of an alert, in code points.
  static constexpr int32_t kAlertTitleCapacity = 100;
  static constexpr int32_t kAlertTextCapacity = 400;

  /// With createManagers: also creates (and owns) the time, input, audio (initialised)
  /// and text managers. Always creates the sibling-app prompt.
  explicit IPApplication(bool createManagers);
  /// Deletes the current state, then the managers it created.
  ~IPApplication() override;
  IPApplication(const IPApplication&) = delete;
  IPApplication& operator=(const IPApplication&) = delete;

  void pause() override { Application::pause(); }
  void resume() override { Application::resume(); }
  /// Looks both keys up in the text manager and shows the alert box with one "OK" button.
  void alert(const char* titleKey, const char* textKey) override;
  /// Offers the sibling app.
  void askShowSiblingApp() override;

  /// The sibling-app prompt of the running application, or null.
  static SiblingAppPrompt* getSiblingAppPrompt() { return s_siblingAppPrompt; }

  /// The localized title and text of an alert, UTF-8, cut to the buffers' sizes.
  static void localizeAlert(const char* titleKey, const char* textKey, std::string& title, std::string& text);

 private:
  static inline SiblingAppPrompt* s_siblingAppPrompt = nullptr;

  std::unique_ptr<SiblingAppPrompt> m_siblingAppPrompt;
};

}  // namespace Vesk
