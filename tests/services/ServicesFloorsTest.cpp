// The services stand on two floors: the online extras (src/services/online) under
// the services at the root of src/services that own and start them. An extra that
// needs what its owner knows is handed it (the window dump takes the game window),
// so a new include of a root service from online fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LayerFloors.h"

TEST(ServicesFloorsTest, theOnlineExtrasIncludeNoServiceAboveThem) {
  const auto breaks =
      TestSupport::findFloorBreaks(std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "services", "services",
                                   TestSupport::floorsFrom("online"));
  EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/services/");
}
