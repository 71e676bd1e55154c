#pragma once
// SiblingAppPrompt: the alert that offers the player the studio's sibling app.
// It shows the localized "STR_APP_TITLE" / "STR_BUY_Quolan" with the buttons
// "STR_YES" (opens the app's store page, an https address from the settings) and
// "STR_NO"; both answers are logged as analytics events. With no store address
// the prompt is not offered: askShowApp shows nothing. While the alert is up
// the prompt holds the input (InputMgr::getHold, under kHoldName): askShowApp takes
// the hold and shows the prompt on the application's alert box; the answer, frames
// later, lets go of it.

#include <functional>
#include <string>

namespace Vesk {

class SiblingAppPrompt final {
 public:
  /// The name the prompt holds the input under while it waits for its answer.
  static constexpr const char* kHoldName = "sibling-app prompt";

  struct Settings {
    /// The sibling app's store page (https); empty: the prompt is not offered.
    std::string storeUrl;
    /// Localized text of a key, UTF-8 ("" when missing). Default: the text manager when
    /// one exists, else "".
    std::function<std::string(const char* key)> localize;
    /// Logs a plain analytics event. Default: nothing.
    std::function<void(const char* event)> logEvent;
    /// Shows the alert; answered hears the chosen button (-1 none), now or frames later.
    /// Default: the application's alert box.
    std::function<void(const std::string& title, const std::string& message, const std::string& yes,
                       const std::string& no, std::function<void(int button)> answered)>
        showAlert;
  };

  SiblingAppPrompt();
  explicit SiblingAppPrompt(Settings settings);

  /// Shows the prompt, whose answer comes to onButtonClicked; does nothing (logged) when not
  /// offered. The prompt must outlive an answer still to come.
  void askShowApp();
  /// True when there is a store address to send the player to.
  bool isOffered() const { return !m_settings.storeUrl.empty(); }
  /// Sets the store address (the settings are read after the prompt is made).
  void setStoreUrl(std::string url) { m_settings.storeUrl = std::move(url); }
  const std::string& getStoreUrl() const { return m_settings.storeUrl; }
  /// The answer: 0 yes (event "Quolan_SHOWN_CLICK_YES", store page opened), 1 no
  /// (event "Quolan_SHOWN_CLICK_NO"); in every case the prompt lets go of the input.
  void onButtonClicked(int index);

 private:
  void holdInput(bool held);

  Settings m_settings;
};

}  // namespace Vesk
