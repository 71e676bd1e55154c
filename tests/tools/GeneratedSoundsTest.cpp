// The sounds and music made at build time: each one decodes, is not silent, and
// peaks below -1 dBFS (no clipping); music loops last whole bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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
