#include "platform/input/KeyboardPad.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/input/Gamepads.h"

namespace Platform {
namespace {

constexpr uint32_t bit(int button) { return 1u << button; }

struct KeyMapping {
  SDL_Keycode key;
  uint32_t buttons;
};

constexpr KeyMapping kKeys[] = {
    {SDLK_LEFT, bit(kPadButtonLeft)},
    {SDLK_RIGHT, bit(kPadButtonRight)},
    {SDLK_UP, bit(kPadButtonUp)},
    {SDLK_DOWN, bit(kPadButtonDown)},
    {SDLK_SPACE, bit(kPadButtonA)},
    {SDLK_z, bit(kPadButtonA)},
    {SDLK_RETURN, bit(kPadButtonA)},
    {SDLK_KP_ENTER, bit(kPadButtonA)},
    {SDLK_x, bit(kPadButtonX)},
    // one key, one button: what it does (pause in a level, back in the menus) is the
    // front end's to say, so a level never sees it as a pad's B as well
    {SDLK_ESCAPE, bit(kPadButtonBackKey)},
    // held for a moment, not at once: one stray press must not throw a run away
    {SDLK_r, bit(kPadButtonRestartKey)},
    {SDLK_PAGEUP, bit(kPadButtonLeftShoulder)},
    {SDLK_PAGEDOWN, bit(kPadButtonRightShoulder)},
};

struct KeyName {
  const char* name;
  SDL_Keycode key;
};

constexpr KeyName kKeyNames[] = {
    {"left", SDLK_LEFT},     {"right", SDLK_RIGHT}, {"up", SDLK_UP},         {"down", SDLK_DOWN},
    {"space", SDLK_SPACE},   {"z", SDLK_z},         {"return", SDLK_RETURN}, {"x", SDLK_x},
    {"escape", SDLK_ESCAPE}, {"r", SDLK_r},         {"pageup", SDLK_PAGEUP}, {"pagedown", SDLK_PAGEDOWN},
};

}  // namespace

int32_t KeyboardPad::keyCodeOf(const char* name) {
  if (name == nullptr) return 0;
  for (const KeyName& entry : kKeyNames) {
    if (std::strcmp(entry.name, name) == 0) return entry.key;
  }
  return 0;
}

uint32_t KeyboardPad::buttonsOf(int32_t keyCode) {
  for (const KeyMapping& mapping : kKeys) {
    if (mapping.key == keyCode) return mapping.buttons;
  }
  return 0;
}

void KeyboardPad::onKey(int32_t keyCode, bool pressed, bool repeat) {
  const uint32_t buttons = buttonsOf(keyCode);
  if (buttons == 0 || repeat) return;
  auto found = std::find(m_keysDown.begin(), m_keysDown.end(), keyCode);
  if (pressed) {
    m_inUse = true;
    m_tapped |= buttons;
    if (found == m_keysDown.end()) m_keysDown.push_back(keyCode);
  } else if (found != m_keysDown.end()) {
    m_keysDown.erase(found);
  }
}

void KeyboardPad::releaseAll() {
  m_keysDown.clear();
  m_tapped = 0;
}

uint32_t KeyboardPad::takeButtons() {
  uint32_t buttons = m_tapped;
  for (int32_t key : m_keysDown) buttons |= buttonsOf(key);
  m_tapped = 0;
  return buttons;
}

}  // namespace Platform
