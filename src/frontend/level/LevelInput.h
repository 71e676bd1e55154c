#pragma once
// LevelInput: what the level session tells the hero input as a level starts, runs
// and ends. The level session owns this side and calls it; the hero input, which
// drives the level session from touches and buttons, implements it, so the calls
// between the two run one way. The bodies here do nothing: the calls land on this
// side, and a session without hero input stays quiet.

#include <cstdint>

struct LevelInfo;

class LevelInput {
 public:
  /// A level starts: whether it runs by itself and grants punching; every press,
  /// hold and direction back to the start; the level's own direction still to send.
  virtual void resetForLevel(const LevelInfo& level);
  /// The level has ended: no more running by itself, no axis, no lasting direction.
  virtual void stopRunning();
  /// Back in the menus: the level no longer runs by itself.
  virtual void stopAutoRun();
  /// A running direction code (ORV::Tav_GameFlowHost::RunDirection) holding durationMs, from a
  /// source (Tav_GameFlowHost::RunDirectionSource: a level trigger; a move; a hint, taken only in
  /// levels of kinds 7 and 9).
  virtual void setRunDirection(int32_t code, int64_t durationMs, int32_t source);
  virtual void setHoldState(int32_t axisCode, bool airborne, bool held);

 protected:
  ~LevelInput() = default;
};
