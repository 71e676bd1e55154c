/*
 * Checks reading of sound files, both whole through decodeSoundFile and piece by piece through
 * SoundFile. The files are written on the spot by writeTone or as raw bytes into a temporary
 * folder, so the expected channels, rate and frame count are known exactly. Failures come back as
 * a DataError whose kind separates missing, unreadable and damaged files, and the output must then
 * hold no samples.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ToneFiles.h"
#include "platform/audio/SoundFile.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace {

using Platform::Audio::DecodedSound;
using Platform::Audio::decodeSoundFile;

TEST(SoundFileTest, decodesWrittenTonesToTheirSampleCounts) {
  TestSupport::TempDir dir;
  struct Case {
    const char* name;
    const char* extension;
    int channels;
    int rate;
    int64_t frames;
  };
  // The cases vary channels, rate and length on their own. The odd lengths, 5001 and 7, show a
  // reader that rounds to whole blocks.
  const Case cases[] = {
      {"mono wav", "wav", 1, 44100, 22050},
      {"stereo wav", "wav", 2, 22050, 5001},
      {"wav shorter than a chunk", "wav", 1, 8000, 7},
      {"mono mp3", "mp3", 1, 44100, 44100},
      {"stereo mp3", "mp3", 2, 44100, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.extension) == "mp3") {
      // A library without MPEG support fails the test here with its version, instead of surfacing
      // later as an unexplained decode error.
      ASSERT_TRUE(Platform::Audio::isMpegSupported()) << Platform::Audio::decoderVersion();
      ASSERT_TRUE(TestSupport::canWriteMp3());
    }
    const std::string path = dir.file(std::string("tone.") + c.extension).string();
    ASSERT_TRUE(TestSupport::writeTone(path, c.extension, c.channels, c.rate, c.frames));
    DecodedSound sound;
    ASSERT_TRUE(TestSupport::wasRead(decodeSoundFile(path, sound)));
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.sampleRate, c.rate);
    EXPECT_EQ(sound.frames, c.frames);
    // A frame holds one sample for each channel, so 5001 stereo frames make 10002 samples.
    EXPECT_EQ(sound.pcm.size(), static_cast<size_t>(c.frames * c.channels));
  }
}

TEST(SoundFileTest, refusesBadFilesWithoutCrashing) {
  TestSupport::TempDir dir;
  const std::string sixChannels = dir.file("six.wav").string();
  // This is a sound file in good order with more channels than are accepted. It must be Damaged
  // like the garbage, and isTooManyChannels is what tells the two apart.
  ASSERT_TRUE(TestSupport::writeTone(sixChannels, "wav", 6, 44100, 100));
  struct Case {
    const char* name;
    std::string path;
    Platform::DataError::Kind expected;
    bool tooManyChannels;
  };
  using Kind = Platform::DataError::Kind;
  // The folder has a sound file's extension, so it is refused for being a folder and not for its
  // name.
  std::filesystem::create_directories(dir.file("folder.wav"));
  const Case cases[] = {
      {"missing", dir.file("missing.wav").string(), Kind::Missing, false},
      {"a folder", dir.file("folder.wav").string(), Kind::Unreadable, false},
      {"garbage", dir.write("garbage.wav", std::string(200, '\x5a')).string(), Kind::Damaged, false},
      {"empty", dir.write("empty.wav", "").string(), Kind::Damaged, false},
      {"wrong magic", dir.write("magic.wav", "RIFX\x10\0\0\0WAVEfmt ").string(), Kind::Damaged, false},
      {"six channels", sixChannels, Kind::Damaged, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedSound sound;
    const Platform::DataError error = decodeSoundFile(c.path, sound);
    EXPECT_EQ(error.kind, c.expected);
    // The error has to carry the path it was given, since the message shown to the user is built
    // from it.
    EXPECT_EQ(error.file, c.path);
    EXPECT_EQ(Platform::Audio::isTooManyChannels(error), c.tooManyChannels);
    EXPECT_TRUE(sound.pcm.empty());
  }
}

TEST(SoundFileTest, truncatedDataDecodesWhatIsThere) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("cut.wav").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "wav", 1, 44100, 1000));
  // Cut the file in the middle of its data: the header still announces 1000 frames.
  std::filesystem::resize_file(path, 44 + 2 * 600 + 1);
  DecodedSound sound;
  ASSERT_TRUE(TestSupport::wasRead(decodeSoundFile(path, sound)));
  // The cut file has 44 header bytes, 1200 bytes for 600 samples, and one byte more. That last
  // byte is half a sample and is dropped; the 1000 frames in the header are not trusted, and the
  // short file is no error.
  EXPECT_EQ(sound.frames, 600);
}

TEST(SoundFileTest, rewindRestartsStreaming) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("t.wav").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "wav", 2, 44100, 300));
  Platform::Audio::SoundFile file;
  ASSERT_TRUE(TestSupport::wasRead(file.open(path)));
  int16_t first[2 * 300];
  int16_t again[2 * 300];
  EXPECT_EQ(file.readFrames(first, 300), 300);
  // At the end of the file a read returns 0 frames, which is how a streaming caller learns that
  // the track is over.
  EXPECT_EQ(file.readFrames(first, 300), 0);
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(file.readFrames(again, 300), 300);
  ASSERT_TRUE(file.rewind());
  // The first array is filled anew, so the comparison is between two passes that each began with a
  // rewind from the end.
  EXPECT_EQ(file.readFrames(first, 300), 300);
  EXPECT_EQ(0, std::memcmp(first, again, sizeof first));
}

}  // namespace
