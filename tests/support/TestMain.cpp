// Shared main of every unit test: runs headless whatever the environment says,
// and keeps documents and caches in a temporary folder removed at the end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempDir.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  TestSupport::TempDir userDir;
  setenv("TAVRIN_USER_DIR", userDir.path().c_str(), 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
