// The game's folders stand on floors, in the order of the game's folder list
// (cmake/TavrinLayers.cmake, handed to this test as TAVRIN_GAME_FLOORS): a file
// of src/game/<folder> includes only its own folder and the folders before it,
// and the files at the root of src/game (the class registration of the whole
// layer) stand above them all. A new include that reaches up fails here with its
// file and line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LayerFloors.h"

TEST(GameFloorsTest, everyGameFolderStandsOnAFloorAndIncludesNoFolderAboveIt) {
  const auto floors = TestSupport::floorsFrom(TAVRIN_GAME_FLOORS);
  ASSERT_TRUE(floors.contains("events") && floors.contains("ai/core") && floors.contains("hero"));
  const auto breaks =
      TestSupport::findFloorBreaks(std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "game", "game", floors);
  EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/game/");
}

// the front end and the services stand above the game: what the game asks of them
// goes through interfaces the game owns (Tav_GameFlowHost)
TEST(GameFloorsTest, theGameIncludesOnlyTheEngineAndTheLayersUnderIt) {
  const auto breaks = TestSupport::findLayerBreaks(std::filesystem::path(TAVRIN_SOURCE_DIR) / "src" / "game",
                                                   "platform,framework,engine,game");
  EXPECT_TRUE(breaks.empty()) << TestSupport::describe(breaks, "src/game/");
}
