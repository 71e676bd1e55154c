#pragma once
// EngineStep: the engine's fixed update step. Every engine update advances the
// world by exactly this much, whatever the frame's wall time was, so a recorded
// input script replays frame for frame. Code that turns a per-second rate into a
// per-step amount (or back) uses this one constant.

namespace ORV {

/// The fixed engine step (seconds per engine update): 1/60 s.
inline constexpr float kEngineStep = 1.0f / 60.0f;
inline constexpr float kEngineStepsPerSecond = 60.0f;

}  // namespace ORV
