// Shared main of every unit test: runs headless whatever the environment says,
// keeps documents and caches in a temporary folder removed at the end, and
// fails a test that leaves process-wide state installed (LeftoverStateListener).
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/LeftoverStateListener.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  TestSupport::TempDir userDir;
  setenv("TAVRIN_USER_DIR", userDir.path().c_str(), 0);
  ::testing::InitGoogleTest(&argc, argv);
  // appended after the result printer: its OnTestEnd runs first, so what it adds counts for the test
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::LeftoverStateListener());
  return RUN_ALL_TESTS();
}
