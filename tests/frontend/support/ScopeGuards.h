#pragma once
// Guards for the shared settings the front end's tests change: each puts the setting
// back at the end of its scope, however the test leaves it (a failed ASSERT returns
// early), so that a failure cannot leak into the tests run after it in the process.

#include <utility>

namespace TestSupport {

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

}  // namespace TestSupport
