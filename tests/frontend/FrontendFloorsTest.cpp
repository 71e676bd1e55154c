// The front end's role folders stand on floors, in the order of its folder list
// (cmake/TavrinLayers.cmake, handed to this test as TAVRIN_FRONTEND_FLOORS): a
// file of src/frontend/<folder> includes only its own folder and the folders
// before it. A new include that reaches up fails here with its file and line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LayerFloors.h"

TEST(FrontendFloorsTest, everyFrontendFolderStandsOnAFloorAndIncludesNoFolderAboveIt) {
  const auto floors = TestSupport::floorsFrom(TAVRIN_FRONTEND_FLOORS);
  ASSERT_TRUE(floors.contains("host") && floors.contains("shell"));
  const auto breaks = TestSupport::findFloorBreaks(
      std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "frontend", "frontend", floors);
  EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/frontend/");
}

// the services stand beside the game, on the framework alone: what they ask of the
// shell goes through interfaces they own (CrossPromoHost)
TEST(FrontendFloorsTest, theServicesIncludeNothingOfTheFrontEndTheGameOrTheEngine) {
  const auto breaks = TestSupport::findLayerBreaks(
      std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "services", "platform,framework,services");
  EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/services/");
}
