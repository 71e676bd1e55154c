/*
 * Feeds recorded input events into the window and the gamepads as the game reaches their frames.
 * m_next marks the first event not yet played and only moves forward, so an event is injected
 * once. The events must be sorted by frame, as parseReplayScript leaves them, because playback
 * stops at the first one that lies ahead.
 */
#include "frontend/shell/ReplayPlayer.h"

#include "platform/Log.h"
#include "platform/input/Gamepads.h"
#include "platform/window/Window.h"

namespace {

const char* phaseName(Platform::TouchPhase phase) {
  switch (phase) {
    case Platform::TouchPhase::Began:
      return "down";
    case Platform::TouchPhase::Moved:
      return "move";
    case Platform::TouchPhase::Ended:
      return "up";
    case Platform::TouchPhase::Cancelled:
      return "cancel";
  }
  return "?";
}

}  // namespace

void ReplayPlayer::playUpTo(uint64_t frame, Platform::Window& window, Platform::Gamepads& pads) {
  // Frames may be skipped between calls: with events at frames 3 and 5, a first call for frame 5
  // plays both, and the log gives frame 5 for each.
  while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
    const ReplayEvent& event = m_events[m_next++];
    const unsigned long long at = static_cast<unsigned long long>(frame);
    switch (event.kind) {
      case ReplayEvent::Kind::Touch:
        Platform::logLine("REPLAY", "frame %llu: touch %s %g %g", at, phaseName(event.phase), event.x,
                          event.y);
        window.injectTouch(Platform::kMouseTouchId, event.phase, event.x, event.y);
        break;
      case ReplayEvent::Kind::Button:
        Platform::logLine("REPLAY", "frame %llu: slot %d button %d %s", at, event.slot, event.button,
                          event.on ? "down" : "up");
        // A script may press a button without a controller line before it; the slot is connected
        // first.
        if (!pads.isConnected(event.slot)) pads.injectConnected(event.slot, true);
        pads.injectButton(event.slot, event.button, event.on);
        break;
      case ReplayEvent::Kind::Key:
        // For key events the button field carries the key code.
        Platform::logLine("REPLAY", "frame %llu: key %d %s", at, event.button, event.on ? "down" : "up");
        pads.injectKey(event.button, event.on);
        break;
      case ReplayEvent::Kind::Controller:
        Platform::logLine("REPLAY", "frame %llu: slot %d %s", at, event.slot,
                          event.on ? "connect" : "disconnect");
        pads.injectConnected(event.slot, event.on);
        break;
    }
  }
}
