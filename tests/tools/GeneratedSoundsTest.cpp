// The sounds and music made at build time: each one decodes, is not silent, and
// peaks below -1 dBFS (no clipping); music loops last whole bars; and no two things
// a player tells apart share a recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/SoundFile.h"
#include "support/DataErrorCheck.h"

TEST(GeneratedSoundsTest, everySoundDecodesAudiblyWithoutClipping) {
  struct Case {
    const char* file;
    double minSeconds;
    double maxSeconds;
  };
  // The front end's hero cues and button sound, a crusher's landing, and music (8 bars at the tempo of
  // the sound list).
  const Case cases[] = {
      {"tav_yeah_02.wav", 0.3, 2.0},
      {"anim_tav_liftoff.wav", 0.3, 2.0},
      {"sfx_menu_next.wav", 0.05, 1.0},
      {"crusher_land.wav", 0.3, 2.0},
      {"fb_hit.wav", 0.1, 1.0},
      {"fb_step_a.wav", 0.05, 0.5},
      {"fb_step_b.wav", 0.05, 0.5},
      {"sfx_vell_picked_red.wav", 0.3, 2.0},
      {"GPE_Rubis_Catched_05.wav", 0.3, 2.0},
      {"sfx_deathtooth_unlocked.wav", 0.5, 2.0},
      {"amb_hum.wav", 1.9, 2.1},
      {"amb_ring.wav", 0.5, 2.0},
      {"menu.mp3", 8 * 4 * 60.0 / 112 - 0.2, 8 * 4 * 60.0 / 112 + 0.2},
      {"Mus_landofdead.mp3", 19.5, 20.5},
      {"Mus_world7.mp3", 13.7, 14.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Platform::Audio::DecodedSound sound;
    ASSERT_TRUE(TestSupport::wasRead(
        Platform::Audio::decodeSoundFile(std::string(TAVRIN_CONTENT_DIR) + "/" + c.file, sound)));
    ASSERT_EQ(sound.sampleRate, 44100);
    const double seconds = static_cast<double>(sound.frames) / sound.sampleRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    int peak = 0;
    for (int16_t s : sound.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // -1 dBFS is 29204 of 32767; a silent file has no peak at all.
    EXPECT_LT(peak, 29204);
    EXPECT_GT(peak, 8000);
  }
}

// Every effect of the sound list has a recipe of its own: a hit is not a pick-up, a step is
// not a menu click. Files that are one thing to a player share theirs, and only these.
TEST(GeneratedSoundsTest, noTwoThingsAPlayerTellsApartShareARecipe) {
  // a Vell counted, in a level and on the results screen
  const std::set<std::string> oneThing[] = {{"sfx_vell_picked.wav", "sfx_vells_picked_lvl01_a7.wav"}};
  std::ifstream list(std::string(TAVRIN_SOURCE_DIR) + "/data/sounds/sounds.txt");
  ASSERT_TRUE(list) << "no sound list";
  std::map<std::string, std::set<std::string>> filesOfKind;
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file, kind;
    fields >> file >> kind;
    if (kind != "music") filesOfKind[kind].insert(file);
  }
  EXPECT_GE(filesOfKind.size(), 20u) << "the list was read";
  for (const auto& [kind, files] : filesOfKind) {
    if (files.size() < 2) continue;
    const bool isOneThing = std::find(std::begin(oneThing), std::end(oneThing), files) != std::end(oneThing);
    std::string names;
    for (const std::string& file : files) names += " " + file;
    EXPECT_TRUE(isOneThing) << "recipe " << kind << " makes" << names;
  }
}
