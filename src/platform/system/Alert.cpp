/*
 * Shows a modal SDL message box and turns the user's choice into a button index. With no display,
 * no buttons or a failed box, the alert goes to the log instead and the answer is -1.
 */
#include "platform/system/Alert.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

namespace Platform {

bool isHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return !(x11 && *x11) && !(wayland && *wayland);
}

int showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
  if (!isHeadless() && !buttons.empty()) {
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
      // The id is the button's index, so SDL's answer can be returned as it is.
      data[i].buttonid = static_cast<int>(i);
      data[i].text = buttons[i].c_str();
      data[i].flags = 0;
      if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      // A single button gets both flags and answers return as well as escape.
      if (i + 1 == buttons.size()) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) == 0) return chosen;
    logLine("SHELL", "cannot show an alert box: %s", SDL_GetError());
  }
  logLine("ALERT", "%s: %s", title.c_str(), message.c_str());
  return -1;
}

}  // namespace Platform
