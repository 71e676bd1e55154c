// The guard of the data and user paths: it sets what it is given, leaves what it is
// not, and puts back what it found, also inside another guard.
#include <gtest/gtest.h>

#include "platform/system/Paths.h"
#include "support/ScopedPaths.h"

namespace {

using Platform::Paths;

TEST(ScopedPathsTest, setsWhatItIsGivenAndPutsBackWhatItFound) {
  {
    TestSupport::ScopedPaths outer("/outer/data", "/outer/user");
    EXPECT_EQ(Paths::dataRoot(), "/outer/data");
    {
      TestSupport::ScopedPaths inner({}, "/inner/user/");
      EXPECT_EQ(Paths::dataRootOverride(), "/outer/data") << "no data root given: it stays";
      EXPECT_EQ(Paths::userDirOverride(), "/inner/user");
    }
    EXPECT_EQ(Paths::dataRootOverride(), "/outer/data");
    EXPECT_EQ(Paths::userDirOverride(), "/outer/user");
    EXPECT_EQ(Paths::dataRoot(), "/outer/data");
  }
  EXPECT_EQ(Paths::dataRootOverride(), "");
  EXPECT_EQ(Paths::userDirOverride(), "");
  EXPECT_NE(Paths::dataRoot(), "/outer/data")
      << "the answers worked out from the guard's paths are forgotten";
}

}  // namespace
