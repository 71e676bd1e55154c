#pragma once
// Guards for the shared settings the front end's tests change: each puts the setting
// back at the end of its scope, however the test leaves it (a failed ASSERT returns
// early), so that a failure cannot leak into the tests run after it in the process.

#include <utility>

#include "frontend/MainGameState.h"

namespace TestSupport {

/// Gives a variable back the value it had when the guard was made.
template <typename T>
class Restore {
 public:
  explicit Restore(T& variable) : m_variable(variable), m_saved(variable) {}
  /// Saves the variable, then sets it to value.
  Restore(T& variable, T value) : Restore(variable) { m_variable = std::move(value); }
  ~Restore() { m_variable = std::move(m_saved); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& m_variable;
  T m_saved;
};

/// Runs a clean-up when the scope ends.
template <typename CleanUp>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(CleanUp cleanUp) : m_cleanUp(std::move(cleanUp)) {}
  ~AtScopeEnd() { m_cleanUp(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  CleanUp m_cleanUp;
};

/// Shows the menus or plays the hub as a level (false) while the guard lives; the menus
/// are shown again at its end. Made before the states it concerns, so they go first.
class MenusShown {
 public:
  explicit MenusShown(bool shown) { MainGameState::setMenusShown(shown); }
  ~MenusShown() { MainGameState::setMenusShown(true); }
  MenusShown(const MenusShown&) = delete;
  MenusShown& operator=(const MenusShown&) = delete;
};

}  // namespace TestSupport
