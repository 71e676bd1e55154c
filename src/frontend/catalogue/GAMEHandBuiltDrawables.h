#pragma once
// GAMEHandBuiltDrawables: drawable ids 248 to 414 of the front-end catalogue,
// composite drawables built in code from the framework's animations, assemblies,
// particles and particle generators: twinkles, glows, confetti, smoke, bobbing and
// wobbling pictures, the level-button pictures (270, 272 to 333), the hero pictures
// of the heroes menu (389 to 394) and the gallery page frame (252).
//
// Every id a definition shows is taken through the drawable repository's use by
// index, so building one id builds the ids it refers to first. A particle placed in
// a generator is handed over: the builder's own use is dropped later (deferred
// unuse), and the generator stays its only user.
//
// Depends on: the global drawable repository (GAMEDrawableRepository).

namespace Vesk {
class Drawable;
}

namespace GAMEHandBuiltDrawables {

inline constexpr int kFirstId = 248;
inline constexpr int kLastId = 414;

/// A new drawable for an id of kFirstId..kLastId; null for any other id.
Vesk::Drawable* build(int id);

}  // namespace GAMEHandBuiltDrawables
