/*
 * Merges a real SDL controller, an injected virtual pad and the keyboard into one button mask per
 * player slot. Each source writes its own fields of the slot, and readers see them joined by
 * buttonsOf and slotConnected, so releasing a button in one source leaves it down if another still
 * holds it. poll() takes the keyboard first, then the open controllers, then looks for new ones.
 * The inject calls change the virtual pad at once, except injectKey, whose keys show at the next
 * poll(). Connection events, pause presses and the press source pile up between polls until a take
 * call empties them.
 */
#include "platform/input/Gamepads.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/input/KeyboardPad.h"

namespace Platform {
namespace {

// Needs a button of 0..31, since a shift by 32 or more is undefined; methods that take a button
// from a caller check the range first.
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

// An axis of a controller as -1 .. 1.
float axisOf(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  // SDL's axes run from -32768 to 32767, so full positive gives exactly 1 while full negative
  // gives about -1.00003.
  return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
}

// The keyboard plays the first slot's controller.
constexpr int kKeyboardSlot = 0;

// Called by SDL for every event it queues, on the thread that pumps events.
int watchKeys(void* userData, SDL_Event* event) {
  auto* keyboard = static_cast<KeyboardPad*>(userData);
  switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      keyboard->onKey(event->key.keysym.sym, event->type == SDL_KEYDOWN, event->key.repeat != 0);
      break;
    case SDL_WINDOWEVENT:
      // The release of a key held now would go to another window.
      if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard->releaseAll();
      break;
    default:
      break;
  }
  // A watch's answer is ignored; the event stays queued for the window.
  return 1;
}

}  // namespace

// The keyboard pad is made for either source, because injectKey and pollKeyboard use it without a
// null check.
Gamepads::Gamepads(Source source) : m_keyboard(std::make_unique<KeyboardPad>()) {
  if (source != Source::System) return;
  // Keys are seen as SDL queues them, whoever runs the event loop; a watch sees
  // a press and release that arrive within one frame, which polling would miss.
  SDL_AddEventWatch(watchKeys, m_keyboard.get());
  // Set before the controller subsystem starts, so the destructor removes the watch even when that
  // start fails and m_useSystem stays false.
  m_watchingEvents = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    logLine("INPUT", "no game controller support: %s", SDL_GetError());
    return;
  }
  m_useSystem = true;
}

Gamepads::~Gamepads() {
  // The watch holds a raw pointer to the keyboard pad, so it must go before m_keyboard is
  // destroyed.
  if (m_watchingEvents) {
    SDL_DelEventWatch(watchKeys, m_keyboard.get());
  }
  // Controllers are closed while their subsystem is still up; slots without one are skipped.
  for (int i = 0; i < kSlots; ++i) closeSlot(i);
  if (m_useSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Clears only the real controller's part of the slot: the virtual pad, the keyboard and
// uncollected pause presses stay as they are.
void Gamepads::closeSlot(int index) {
  Slot& slot = m_slots[index];
  if (!slot.controller) return;
  SDL_GameControllerClose(asController(slot.controller));
  slot.controller = nullptr;
  slot.instanceId = -1;
  slot.realButtons = 0;
  slot.realStick.reset();
}

void Gamepads::setButtons(Slot& slot, uint32_t real, uint32_t virtualPad) {
  uint32_t before = buttonsOf(slot);
  // Only bits newly set count as a press: going from 0x1 to 0x3 adds 0x2, while 0x3 to 0x1 adds
  // nothing and leaves the source alone.
  if (((real | virtualPad) & ~(slot.realButtons | slot.virtualButtons)) != 0)
    m_pressSource = PressSource::Controller;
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
    // Device indices shift as controllers come and go, so an open one is recognised by its
    // instance id.
    for (const Slot& slot : m_slots) known = known || (slot.controller && slot.instanceId == id);
    if (known) continue;
    int free = -1;
    // A slot used only by the keyboard or a virtual pad is still free for a real controller, which
    // then shares it.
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
    // Read before the controller is stored: a slot already connected through another source
    // reports no second Connected event.
    bool wasConnected = slotConnected(slot);
    slot.controller = controller;
    slot.instanceId = id;
    const char* name = SDL_GameControllerName(controller);
    slot.name = name ? name : "Game controller";
    if (!wasConnected) m_events.push_back({GamepadEvent::Kind::Connected, free, slot.name});
  }
}

void Gamepads::setKeyboardButtons(Slot& slot, uint32_t keyboard) {
  uint32_t before = buttonsOf(slot);
  // Compared with the keyboard's own earlier bits, so a key for a button the controller already
  // holds still makes the keyboard the latest source.
  if ((keyboard & ~slot.keyboardButtons) != 0) m_pressSource = PressSource::Keyboard;
  slot.keyboardButtons = keyboard;
  if (!(before & bit(kPadButtonPause)) && (buttonsOf(slot) & bit(kPadButtonPause))) ++slot.pausePresses;
}

void Gamepads::pollKeyboard() {
  Slot& slot = m_slots[kKeyboardSlot];
  if (m_keyboard->isInUse() && !slot.keyboardConnected) {
    bool wasConnected = slotConnected(slot);
    // Nothing here sets this back to false, so slot 0 stays connected from then on, even when its
    // controller is unplugged.
    slot.keyboardConnected = true;
    if (!wasConnected) m_events.push_back({GamepadEvent::Kind::Connected, kKeyboardSlot, "Keyboard"});
  }
  // takeButtons clears the taps it returns, so it must run once per poll; a short tap is down for
  // this poll and up at the next.
  setKeyboardButtons(slot, m_keyboard->takeButtons());
}

void Gamepads::poll() {
  // Comes before the source check so that injected keys also work with VirtualOnly.
  pollKeyboard();
  if (!m_useSystem) return;
  SDL_GameControllerUpdate();
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = m_slots[i];
    if (!slot.controller) continue;
    if (!SDL_GameControllerGetAttached(asController(slot.controller))) {
      std::string name = slot.name;
      closeSlot(i);
      // The slot is reported lost only if neither a virtual pad nor the keyboard keeps it
      // connected.
      if (!slotConnected(slot)) m_events.push_back({GamepadEvent::Kind::Disconnected, i, name});
      continue;
    }
    uint32_t real = 0;
    for (const Mapping& m : kMappings) {
      if (SDL_GameControllerGetButton(asController(slot.controller), m.sdl)) real |= bit(m.button);
    }
    const float x = axisOf(asController(slot.controller), SDL_CONTROLLER_AXIS_LEFTX);
    const float y = axisOf(asController(slot.controller), SDL_CONTROLLER_AXIS_LEFTY);
    real |= slot.realStick.update(x, y);
    setButtons(slot, real, slot.virtualButtons);
  }
  // Runs after the detached controllers are closed, so a freed slot can be refilled in the same
  // poll; the new controller's buttons are first read at the next one.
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
  // Left and right held together cancel out: 1 - 1 gives 0.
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

PressSource Gamepads::takePressSource() {
  const PressSource source = m_pressSource;
  m_pressSource = PressSource::None;
  return source;
}

void Gamepads::injectKey(int32_t keyCode, bool pressed) { m_keyboard->onKey(keyCode, pressed, false); }

std::string Gamepads::getName(int slot) const {
  if (!isValidSlot(slot)) return std::string();
  const Slot& s = m_slots[slot];
  if (s.controller) return s.name;
  if (s.virtualConnected) return "Virtual pad";
  return s.keyboardConnected ? "Keyboard" : std::string();
}

void Gamepads::injectConnected(int slot, bool connected) {
  if (!isValidSlot(slot)) return;
  Slot& s = m_slots[slot];
  // Repeating the current state does nothing, so it yields no event and keeps held buttons.
  if (s.virtualConnected == connected) return;
  bool wasConnected = slotConnected(s);
  s.virtualConnected = connected;
  if (!connected) {
    // Unplugging lets go of the stick and buttons, otherwise they would stay down with
    // injectButton and injectStick now ignored.
    s.virtualStick.reset();
    setButtons(s, s.realButtons, 0);
  }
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
  // With A held (0x1), pressing button 8 gives 0x101 and releasing it gives 0x1 again.
  uint32_t pad = pressed ? (s.virtualButtons | bit(button)) : (s.virtualButtons & ~bit(button));
  setButtons(s, s.realButtons, pad);
}

void Gamepads::injectStick(int slot, float x, float y) {
  if (!isValidSlot(slot)) return;
  Slot& s = m_slots[slot];
  if (!s.virtualConnected) return;
  // The returned mask is not needed here, since buttonsOf asks the stick itself through held().
  s.virtualStick.update(x, y);
}

}  // namespace Platform
