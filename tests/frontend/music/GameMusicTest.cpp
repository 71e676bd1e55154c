// The level music: each level picks its track (its world's, a special one, the land of
// the dead in boss levels) and starts it with a fade; a track a world names twice loads once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/audio/IPMultiStreamedAudioPlayer.h"
#include "frontend/music/GameMusic.h"
#include "frontend/music/MusicMgr.h"
#include "frontend/support/PlayFixtures.h"
#include "game/rules/KVDControllerManager.h"

namespace {

class GameMusicTest : public TestSupport::LevelWithoutMenusTest {};

TEST_F(GameMusicTest, levelsPickTheirMusicAndStartItWithAFade) {
  ORV::KVDControllerManager config;  // the music table (the engine host makes it in a real run)
  state->load();                     // the menu and land-of-the-dead tracks
  struct Case {
    int level;
    const char* plays;
  };
  const Case cases[] = {{0, "world"}, {9, "land of the dead"}, {51, "special"}, {19, "land of the dead"}};
  const auto fadeOf = [&](int32_t id) {
    const auto* player =
        dynamic_cast<const Vesk::IPMultiStreamedAudioPlayer*>(state->getMusic().getMusicMgr()->getPlayer(id));
    return player != nullptr ? player->getFade() : -1.0f;
  };
  EXPECT_FLOAT_EQ(fadeOf(state->getMusic().getLandOfDeadMusicId()), 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    play(c.level);  // the level starts, then one frame of 16 ms
    MusicMgr* music = state->getMusic().getMusicMgr();
    const int32_t incoming = music->getIncomingId() >= 0 ? music->getIncomingId() : music->getPlayingId();
    ASSERT_GE(incoming, 0);
    EXPECT_TRUE(music->isFading()) << "a level's track starts with a fade";
    EXPECT_FLOAT_EQ(fadeOf(incoming), 0.5f) << "every level track plays at half the music volume";
    if (c.level == 0) {
      // from silence to full over 500 ms
      EXPECT_NEAR(music->getPlayer(incoming)->getVolume(), 16.0f / 500.0f, 1e-4f);
      frame(234);
      EXPECT_NEAR(music->getPlayer(incoming)->getVolume(), 0.5f, 1e-4f);
    }
    if (std::string(c.plays) == "world") {
      EXPECT_TRUE(incoming == state->getMusic().getWorldMusicId(0) ||
                  incoming == state->getMusic().getWorldMusicId(1) ||
                  incoming == state->getMusic().getWorldMusicId(2));
    } else if (std::string(c.plays) == "special") {
      EXPECT_EQ(incoming, state->getMusic().getSpecialMusicId());
    } else {
      EXPECT_EQ(incoming, state->getMusic().getLandOfDeadMusicId());
    }
  }
  state->release();
}

// Each world names one track in its three slots: entering a level loads (and streams) it once,
// and a change of world lets it go once.
TEST_F(GameMusicTest, aTrackNamedInSeveralSlotsOfAWorldIsLoadedOnce) {
  ORV::KVDControllerManager config;
  state->load();
  for (int level : {0, 10, 1}) {
    SCOPED_TRACE(level);
    play(level);
    const GameMusic& music = state->getMusic();
    ASSERT_GE(music.getWorldMusicId(0), 0);
    EXPECT_EQ(music.getWorldMusicId(1), music.getWorldMusicId(0));
    EXPECT_EQ(music.getWorldMusicId(2), music.getWorldMusicId(0));
  }
  // every track goes once: a second release of a shared one would stop the program
  state->release();
}

}  // namespace
