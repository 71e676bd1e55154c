#include "platform/input/Gamepads.h"

#include <SDL.h>

#include "platform/Log.h"

namespace Platform {
namespace {

constexpr uint32_t bit(int button) { return 1u << button; }

struct Mapping {
  SDL_GameControllerButton sdl;
  int button;
};

constexpr Mapping kMappings[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadButtonA},
    {SDL_CONTROLLER_BUTTON_B, kPadButtonB},
    {SDL_CONTROLLER_BUTTON_X, kPadButtonX},
    {SDL_CONTROLLER_BUTTON_Y, kPadButtonY},
    {SDL_CONTROLLER_BUTTON_START, kPadButtonPause},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadButtonLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadButtonRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadButtonUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadButtonDown},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadButtonLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadButtonRightShoulder},
};

SDL_GameController* asController(void* controller) { return static_cast<SDL_GameController*>(controller); }

}  // namespace

Gamepads::Gamepads(Source source) {
  if (source != Source::System) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logLine("INPUT", "no game controller support: %s", SDL_GetError());
    return;
  }
  m_useSystem = true;
}

Gamepads::~Gamepads() {
  for (int i = 0; i < kSlots; ++i) closeSlot(i);
  if (m_useSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::closeSlot(int index) {
  Slot& slot = m_slots[index];
  if (!slot.controller) return;
  SDL_GameControllerClose(asController(slot.controller));
  slot.controller = nullptr;
  slot.instanceId = -1;
  slot.realButtons = 0;
}

void Gamepads::setButtons(Slot& slot, uint32_t real, uint32_t virtualPad) {
  uint32_t before = buttonsOf(slot);
  slot.realButtons = real;
  slot.virtualButtons = virtualPad;
  // The pause button acts on its press, like a handler would.
  if (!(before & bit(kPadButtonPause)) && (buttonsOf(slot) & bit(kPadButtonPause))) ++slot.pausePresses;
}

void Gamepads::openNewControllers() {
  int count = SDL_NumJoysticks();
  for (int device = 0; device < count; ++device) {
    if (!SDL_IsGameController(device)) continue;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    bool known = false;
    for (const Slot& slot : m_slots) known = known || (slot.controller && slot.instanceId == id);
    if (known) continue;
    int free = -1;
    for (int i = 0; i < kSlots && free < 0; ++i) {
      if (!m_slots[i].controller) free = i;
    }
    // A fifth controller stays closed.
    if (free < 0) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) {
      logLine("INPUT", "cannot open game controller %d: %s", device, SDL_GetError());
      continue;
    }
    Slot& slot = m_slots[free];
    bool wasConnected = slotConnected(slot);
    slot.controller = controller;
    slot.instanceId = id;
    const char* name = SDL_GameControllerName(controller);
    slot.name = name ? name : "Game controller";
    if (!wasConnected) m_events.push_back({GamepadEvent::Kind::Connected, free, slot.name});
  }
}

void Gamepads::poll() {
  if (!m_useSystem) return;
  SDL_GameControllerUpdate();
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = m_slots[i];
    if (!slot.controller) continue;
    if (!SDL_GameControllerGetAttached(asController(slot.controller))) {
      std::string name = slot.name;
      closeSlot(i);
      if (!slotConnected(slot)) m_events.push_back({GamepadEvent::Kind::Disconnected, i, name});
      continue;
    }
    uint32_t real = 0;
    for (const Mapping& m : kMappings) {
      if (SDL_GameControllerGetButton(asController(slot.controller), m.sdl)) real |= bit(m.button);
    }
    setButtons(slot, real, slot.virtualButtons);
  }
  openNewControllers();
}

std::vector<GamepadEvent> Gamepads::takeEvents() {
  std::vector<GamepadEvent> events;
  events.swap(m_events);
  return events;
}

bool Gamepads::isConnected(int slot) const { return isValidSlot(slot) && slotConnected(m_slots[slot]); }

bool Gamepads::isButtonDown(int slot, int button) const {
  if (!isValidSlot(slot) || button < 0 || button >= 32) return false;
  return (buttonsOf(m_slots[slot]) & bit(button)) != 0;
}

float Gamepads::getDpadX(int slot) const {
  return (isButtonDown(slot, kPadButtonRight) ? 1.0f : 0.0f) -
         (isButtonDown(slot, kPadButtonLeft) ? 1.0f : 0.0f);
}

float Gamepads::getDpadY(int slot) const {
  return (isButtonDown(slot, kPadButtonUp) ? 1.0f : 0.0f) -
         (isButtonDown(slot, kPadButtonDown) ? 1.0f : 0.0f);
}

int Gamepads::takePausePresses(int slot) {
  if (!isValidSlot(slot)) return 0;
  int presses = m_slots[slot].pausePresses;
  m_slots[slot].pausePresses = 0;
  return presses;
}

std::string Gamepads::getName(int slot) const {
  if (!isValidSlot(slot)) return std::string();
  const Slot& s = m_slots[slot];
  return s.controller ? s.name : (s.virtualConnected ? std::string("Virtual pad") : std::string());
}

void Gamepads::injectConnected(int slot, bool connected) {
  if (!isValidSlot(slot)) return;
  Slot& s = m_slots[slot];
  if (s.virtualConnected == connected) return;
  bool wasConnected = slotConnected(s);
  s.virtualConnected = connected;
  if (!connected) setButtons(s, s.realButtons, 0);
  bool isNowConnected = slotConnected(s);
  if (isNowConnected != wasConnected) {
    m_events.push_back({isNowConnected ? GamepadEvent::Kind::Connected : GamepadEvent::Kind::Disconnected,
                        slot, isNowConnected ? std::string("Virtual pad") : s.name});
  }
}

void Gamepads::injectButton(int slot, int button, bool pressed) {
  if (!isValidSlot(slot) || button < 0 || button >= 32) return;
  Slot& s = m_slots[slot];
  if (!s.virtualConnected) return;
  uint32_t pad = pressed ? (s.virtualButtons | bit(button)) : (s.virtualButtons & ~bit(button));
  setButtons(s, s.realButtons, pad);
}

}  // namespace Platform
