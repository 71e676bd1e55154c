#pragma once
// A GoogleTest listener that fails any test leaving process-wide state behind
// for the next one: a current Graphic, actor services, a GL function table
// (ES 1.1 or 2.0) or a log sink still installed, or the data root or user folder
// still set (tests set them through ScopedPaths). It removes what it finds, so
// that one faulty test does not fail the others, and after every test brings
// the process-wide statics made once back to their first state: the renderer's
// logged warnings, the view and sound factories (when no sound is left), and
// the directories no path uses. TestMain installs it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport {

class LeftoverStateListener final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override;

  /// Removes what is left installed and names each ("a log sink"); empty when nothing was.
  static std::vector<std::string> removeLeftovers();
};

}  // namespace TestSupport
