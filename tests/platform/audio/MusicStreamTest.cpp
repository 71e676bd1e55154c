/*
 * Plays tone files through MusicStream and watches the stream from outside: its queued buffers,
 * its playing state, its time and its finished callback. A stream is opened on a path, given its
 * loop count or volume, and then played, which queues the first buffers at once. After that,
 * update or the static updateAll has to be called again and again, since that is where the end of
 * a track is noticed.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ToneFiles.h"
#include "platform/audio/MusicStream.h"
#include "support/TempDir.h"

namespace {

namespace Audio = Platform::Audio;
using Audio::MusicStream;

// The streams are locals of the test bodies, so they are destroyed before TearDown closes the
// device they play on.
class MusicStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Audio::openDevice()); }
  void TearDown() override { Audio::closeDevice(); }
  TestSupport::TempDir m_dir;
};

// A track shorter than one buffer: each pass of the track fills one buffer,
// so the loop count shows in the number of buffers queued at the start.
TEST_F(MusicStreamTest, loopCountDecidesHowManyPassesAreQueued) {
  const std::string path = m_dir.file("short.wav").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "wav", 1, 44100, 1000));
  struct Case {
    const char* name;
    int loops;
    int queued;
  };
  // The loop count is the number of repeats after the first pass: 0 gives 1 buffer and 2 gives 3.
  // With -1 the track never ends, so the queue is filled up to kBufferCount.
  const Case cases[] = {{"once", 0, 1}, {"two more times", 2, 3}, {"endless", -1, MusicStream::kBufferCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MusicStream stream;
    ASSERT_TRUE(stream.open(path));
    stream.setLoopCount(c.loops);
    stream.play();
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_EQ(stream.getQueuedBufferCount(), c.queued);
  }
}

// A track without samples must not spin forever looking for its first loop.
TEST_F(MusicStreamTest, anEmptyTrackSetToLoopEndsAtOnce) {
  const std::string path = m_dir.file("empty.wav").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "wav", 1, 44100, 0));
  MusicStream stream;
  ASSERT_TRUE(stream.open(path));
  stream.setLoopCount(-1);
  stream.play();
  // Opening succeeds and play finds nothing to queue; the update that follows ends the stream.
  EXPECT_EQ(stream.getQueuedBufferCount(), 0);
  stream.update();
  EXPECT_FALSE(stream.isPlaying());
}

TEST_F(MusicStreamTest, playStartsOverAndPauseStops) {
  const std::string path = m_dir.file("long.mp3").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "mp3", 2, 44100, 44100 * 3));
  MusicStream stream;
  ASSERT_TRUE(stream.open(path));
  stream.setVolume(0.4f);
  stream.play();
  EXPECT_TRUE(stream.isPlaying());
  stream.pause();
  EXPECT_FALSE(stream.isPlaying());
  // The device runs in real time, so the time can only be bounded, not compared exactly. The 3 s
  // track keeps its end out of reach.
  EXPECT_LT(stream.getCurrentTime(), 1.0);
  stream.play();
  EXPECT_TRUE(stream.isPlaying());
  EXPECT_LT(stream.getCurrentTime(), 0.5);
  // The volume was set before the first play and must survive both the pause and the restart.
  EXPECT_FLOAT_EQ(stream.getVolume(), 0.4f);
  stream.stop();
  EXPECT_FALSE(stream.isPlaying());
}

TEST_F(MusicStreamTest, missingFileLeavesAClosedStream) {
  MusicStream stream;
  EXPECT_FALSE(stream.open(m_dir.file("none.mp3").string()));
  // A failed open leaves an object on which the other calls do nothing, so callers need not guard
  // each of them.
  stream.play();
  stream.update();
  EXPECT_FALSE(stream.isPlaying());
  EXPECT_EQ(stream.getCurrentTime(), 0.0);
}

// The null device mixes in real time: wait (bounded) for a 20 ms track to end.
TEST_F(MusicStreamTest, reportsTheEndOfATrackOnce) {
  const std::string path = m_dir.file("blip.wav").string();
  ASSERT_TRUE(TestSupport::writeTone(path, "wav", 1, 44100, 900));
  MusicStream stream;
  ASSERT_TRUE(stream.open(path));
  int finished = 0;
  stream.setFinishedCallback([&] { ++finished; });
  stream.play();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (stream.isPlaying() && std::chrono::steady_clock::now() < deadline) MusicStream::updateAll();
  EXPECT_FALSE(stream.isPlaying());
  // One more round after the end: the callback must not be called a second time for the same
  // playback.
  MusicStream::updateAll();
  EXPECT_EQ(finished, 1);
}

}  // namespace
