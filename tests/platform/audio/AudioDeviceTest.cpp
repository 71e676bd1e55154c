/*
 * Exercises the audio layer on the device the system offers, on the silent device that moves only
 * by hand, and with no device open. A sound takes one path through all of it: samples go into a
 * buffer, the buffer is set on a source, and the source is played and asked for its state. The
 * open device is shared by the whole process, so each test has to close what it opened or the next
 * one starts with the wrong device. takeError at the end of a test shows whether an earlier call
 * failed without saying so.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace {

namespace Audio = Platform::Audio;

// ASSERT_TRUE in SetUp keeps the test body from running when no device opens, and TearDown still
// runs after such a failure, so closeDevice has to cope with a device that never opened.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Audio::openDevice()); }
  void TearDown() override { Audio::closeDevice(); }
};

TEST_F(AudioDeviceTest, sourcePlaysPausesAndStopsABuffer) {
  // Four seconds are far more than the test needs, so the source cannot reach its end and turn to
  // Stopped between two calls.
  std::vector<int16_t> pcm(44100 * 4, 1000);  // 4 s of mono
  Audio::BufferId buffer = Audio::createBuffer();
  ASSERT_NE(buffer, 0u);
  // The size is given in bytes, so the sample count is doubled for 16-bit data.
  ASSERT_TRUE(Audio::setBufferData(buffer, 1, pcm.data(), pcm.size() * 2, 44100));
  Audio::SourceId source = Audio::createSource();
  ASSERT_NE(source, 0u);
  Audio::setSourceBuffer(source, buffer);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Initial);
  Audio::play(source);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Playing);
  Audio::pause(source);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Paused);
  // The offset is set while the source is paused. Nothing moves it before it is read back, which
  // allows the narrow tolerance of 1 ms.
  Audio::setSecOffset(source, 1.5f);
  EXPECT_NEAR(Audio::getSecOffset(source), 1.5f, 1e-3f);
  Audio::stop(source);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Stopped);
  // The source goes first because it still refers to the buffer.
  Audio::deleteSource(source);
  Audio::deleteBuffer(buffer);
  EXPECT_EQ(Audio::takeError(), 0);
}

TEST_F(AudioDeviceTest, sourceParametersRoundTrip) {
  Audio::SourceId source = Audio::createSource();
  // The values differ from one another, so a parameter stored under another one's name would be
  // noticed.
  Audio::setSourceFloat(source, Audio::SourceFloat::Gain, 0.25f);
  Audio::setSourceFloat(source, Audio::SourceFloat::Pitch, 1.5f);
  Audio::setSourceFloat(source, Audio::SourceFloat::MaxDistance, 500.0f);
  Audio::setSourceVector(source, Audio::SourceVector::Position, 1.0f, 2.0f, 3.0f);
  Audio::setSourceLooping(source, true);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(source, Audio::SourceFloat::Gain), 0.25f);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(source, Audio::SourceFloat::Pitch), 1.5f);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(source, Audio::SourceFloat::MaxDistance), 500.0f);
  float position[3];
  Audio::getSourceVector(source, Audio::SourceVector::Position, position);
  EXPECT_FLOAT_EQ(position[2], 3.0f);
  EXPECT_TRUE(Audio::getSourceLooping(source));
  Audio::deleteSource(source);
}

TEST_F(AudioDeviceTest, refusesBadBufferFormats) {
  // Twelve samples are 24 bytes, which is two whole frames of six channels as well as twelve of
  // mono. The size fits both formats, so the refusals come from the channel count and from the
  // rate of 0.
  int16_t pcm[12] = {};
  Audio::BufferId buffer = Audio::createBuffer();
  EXPECT_FALSE(Audio::setBufferData(buffer, 6, pcm, sizeof pcm, 44100));
  EXPECT_FALSE(Audio::setBufferData(buffer, 1, pcm, sizeof pcm, 0));
  Audio::deleteBuffer(buffer);
}

TEST(AudioDeviceClosedTest, everyCallIsInertWithoutADevice) {
  // No fixture here, since it would open a device. Closing first puts the test in a known state
  // whatever ran before it. Id 0 stands for no object: the create calls return it and the others
  // accept it.
  Audio::closeDevice();
  EXPECT_FALSE(Audio::isOpen());
  EXPECT_EQ(Audio::createBuffer(), 0u);
  EXPECT_EQ(Audio::createSource(), 0u);
  EXPECT_EQ(Audio::getState(0), Audio::SourceState::Stopped);
  Audio::play(0);
  Audio::suspendContext();
  Audio::resumeContext();
  EXPECT_EQ(Audio::takeError(), 0);
}

}  // namespace

namespace {

// The silent loopback device moves only when told to: sound time follows the
// game's steps exactly.
TEST(SilentAudioDeviceTest, sourcesAdvanceWithTheGivenSteps) {
  ASSERT_TRUE(Audio::openDevice(true));
  EXPECT_TRUE(Audio::isSilent());
  std::vector<int16_t> pcm(4410, 500);  // 100 ms of mono
  Audio::BufferId buffer = Audio::createBuffer();
  ASSERT_TRUE(Audio::setBufferData(buffer, 1, pcm.data(), pcm.size() * 2, 44100));
  Audio::SourceId source = Audio::createSource();
  Audio::setSourceBuffer(source, buffer);
  Audio::play(source);
  // 50 ms of a 100 ms sound puts the offset near 0.05 s; the tolerance of 10 ms leaves room for
  // the device moving in blocks.
  Audio::advanceSilentDevice(50);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Playing);
  EXPECT_NEAR(Audio::getSecOffset(source), 0.05f, 0.01f);
  // Four steps of 16 ms add 64 ms to the first 50, so 114 ms have passed and the 100 ms sound must
  // have stopped.
  for (int i = 0; i < 4; ++i) Audio::advanceSilentDevice(16);
  EXPECT_EQ(Audio::getState(source), Audio::SourceState::Stopped);
  Audio::deleteSource(source);
  Audio::deleteBuffer(buffer);
  Audio::closeDevice();
}

}  // namespace

namespace {

// A device opened ahead on another thread is the one openDevice would have opened, of the
// kind openDevice asks for even when the other was prepared; one prepared and never used
// is closed with the rest.
TEST(PreparedAudioDeviceTest, openDeviceUsesThePreparedDeviceOfTheKindItAsksFor) {
  // Indexed by the kind asked for: 0 for the ordinary device, 1 for the silent one. The values are
  // recorded from plain opens rather than assumed, because what an ordinary open gives depends on
  // the machine.
  std::string plainName[2];
  bool plainSilent[2] = {};
  for (bool silentOnly : {false, true}) {
    ASSERT_TRUE(Audio::openDevice(silentOnly));
    plainName[silentOnly] = Audio::deviceName();
    plainSilent[silentOnly] = Audio::isSilent();
    Audio::closeDevice();
  }
  for (bool prepared : {false, true}) {
    for (bool asked : {false, true}) {
      // All four pairs are tried. When prepared and asked differ, the name and the silent flag
      // must match the plain open of the asked kind, so the prepared device has to be put aside.
      Audio::prepareDevice(prepared);
      ASSERT_TRUE(Audio::openDevice(asked)) << prepared << asked;
      EXPECT_EQ(Audio::deviceName(), plainName[asked]) << prepared << asked;
      EXPECT_EQ(Audio::isSilent(), plainSilent[asked]) << prepared << asked;
      const Audio::SourceId source = Audio::createSource();
      EXPECT_NE(source, 0u);
      Audio::deleteSource(source);
      Audio::closeDevice();
    }
  }
  Audio::prepareDevice(true);
  // Closing without ever opening must also drop the prepared device, or the next open could still
  // pick it up.
  Audio::closeDevice();
  EXPECT_FALSE(Audio::isOpen());
  ASSERT_TRUE(Audio::openDevice(false));  // not the silent one prepared and dropped
  EXPECT_EQ(Audio::deviceName(), plainName[false]);
  Audio::closeDevice();
}

}  // namespace
