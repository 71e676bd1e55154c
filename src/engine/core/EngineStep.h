#pragma once
// EngineStep: the engine's fixed update step. Every engine update advances the
// world by exactly this much, whatever the frame's wall time was, so a recorded
// input script replays frame for frame. Code that turns a per-second rate into a
// per-step amount (or back) uses this one constant.

namespace ORV {

/// Engine updates a second. A per-step amount times this is a per-second rate
/// (x * 60 and x / kEngineStep round differently: keep the one a result was made with).
inline constexpr float kEngineStepsPerSecond = 60.0f;
/// The fixed engine step (seconds per engine update): 1/60 s.
inline constexpr float kEngineStep = 1.0f / kEngineStepsPerSecond;

}  // namespace ORV
