/*
 * Checks a single buffered player from creation through load, start, pause and stop to release.
 * Parameters set before the load are stored and reach the device source when it is created, while
 * later ones go straight to it. Starting or pausing before the load is an error that asserts. The
 * last tests let a sound run out, once in real time and once on a silent manager whose sounds
 * advance with the update steps.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "AudioFixture.h"
#include "framework/audio/IPAudioPlayer.h"
#include "framework/audio/SoundFactory.h"
#include "platform/audio/AudioDevice.h"
#include "support/AssertCatcher.h"

namespace {

using AudioTest::AudioFixture;
using Vesk::IPAudioPlayer;
namespace Audio = Platform::Audio;

class AudioPlayerTest : public AudioFixture {
 protected:
  // Returns the player unloaded, since several tests depend on what happens before load.
  std::unique_ptr<IPAudioPlayer> player(int64_t frames = 44100 * 5) {
    return std::unique_ptr<IPAudioPlayer>(
        static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(tone("tone", "wav", 1, frames))));
  }
};

TEST_F(AudioPlayerTest, statesFollowStartPauseAndStop) {
  auto p = player();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->getTime(), 0);
  p->load();
  EXPECT_TRUE(p->isStopped());
  p->start();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isStopped());
  p->pause();
  EXPECT_TRUE(p->isPaused());
  EXPECT_FALSE(p->isPlaying());
  // A paused player counts as finished too, so isFinished alone cannot tell a pause from the end
  // of a sound.
  EXPECT_TRUE(p->isFinished());
  // A paused source goes on from where it was.
  Audio::setSecOffset(p->getSource(), 1.5f);
  p->start();
  EXPECT_TRUE(p->isPlaying());
  p->pause();
  // The offset of 1.5 s set on the source reads back as whole milliseconds here and as seconds
  // below.
  EXPECT_EQ(p->getTime(), 1500);
  EXPECT_FLOAT_EQ(p->getTimeSeconds(), 1.5f);
  p->stop();
  EXPECT_TRUE(p->isStopped());
  EXPECT_FALSE(p->isPaused());
  p->release();
  // After release the player answers as it did before load: not playing, at time 0.
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->getTime(), 0);
}

TEST_F(AudioPlayerTest, parametersSetBeforeLoadReachTheSource) {
  auto p = player();
  p->setLooping(true);
  p->setPitch(1.25f);
  p->setPosition({1.0f, 2.0f, 3.0f});
  p->setMaxDistance(50.0f);
  p->setRolloffFactor(2.0f);
  p->setConeInnerAngle(90.0f);
  p->load();
  // The source is fetched after the load, so the values found on it must have been kept by the
  // player and applied while loading.
  const uint32_t s = p->getSource();
  EXPECT_TRUE(Audio::getSourceLooping(s));
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(s, Audio::SourceFloat::Pitch), 1.25f);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(s, Audio::SourceFloat::MaxDistance), 50.0f);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(s, Audio::SourceFloat::RolloffFactor), 2.0f);
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(s, Audio::SourceFloat::ConeInnerAngle), 90.0f);
  float position[3];
  Audio::getSourceVector(s, Audio::SourceVector::Position, position);
  EXPECT_FLOAT_EQ(position[1], 2.0f);
  // And later changes go straight through.
  p->setLooping(false);
  p->setMinGain(0.1f);
  EXPECT_FALSE(Audio::getSourceLooping(s));
  EXPECT_FLOAT_EQ(Audio::getSourceFloat(s, Audio::SourceFloat::MinGain), 0.1f);
  EXPECT_FLOAT_EQ(p->getPitch(), 1.25f);
}

TEST_F(AudioPlayerTest, guardsStopTheProgram) {
  auto p = player();
  TestSupport::AssertCatcher catcher;
  // The player has not been loaded yet, which is what makes start and pause assert.
  EXPECT_THROW(p->start(), TestSupport::AssertionFired);
  EXPECT_THROW(p->pause(), TestSupport::AssertionFired);
  EXPECT_THROW(p->setBalance(0.5f), TestSupport::AssertionFired);
  EXPECT_THROW(p->open(), TestSupport::AssertionFired);
  p->setPitch(0.0f);  // not loaded: only stored
  p->load();
  // The same value that was merely stored before the load is refused once there is a source: a
  // pitch must then be above zero.
  EXPECT_THROW(p->setPitch(0.0f), TestSupport::AssertionFired);
  EXPECT_THROW(p->setPitch(-1.0f), TestSupport::AssertionFired);
}

// The null device mixes in real time: a 10 ms sound ends on its own (bounded wait).
TEST_F(AudioPlayerTest, aShortSoundPlaysToItsEnd) {
  auto p = player(441);
  p->load();
  p->start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline turns a sound that never ends into a failed expectation instead of a hang.
  while (p->isPlaying() && std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_TRUE(p->isFinished());
  EXPECT_FALSE(p->isPaused());
}

}  // namespace

namespace {

class SilentAudioPlayerTest : public AudioFixture {
 protected:
  std::unique_ptr<Vesk::IPAudioMgr> makeAudioMgr() override {
    auto mgr = std::make_unique<Vesk::IPAudioMgr>();
    // Has to be set here, because the fixture calls init as soon as this function returns.
    mgr->setSilentOnly(true);
    return mgr;
  }
};

// On the silent device a sound lasts exactly as many frame steps as its length.
TEST_F(SilentAudioPlayerTest, soundTimeFollowsTheFrameSteps) {
  std::unique_ptr<IPAudioPlayer> p(
      static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(tone("blip", "wav", 1, 4410))));
  p->load();
  p->start();
  // The sound has 4410 frames at 44100 Hz, which is 100 ms. Five steps of 16 ms reach 80 ms, still
  // inside it, and two more reach 112 ms, past its end.
  for (int frame = 0; frame < 5; ++frame) m_audio->update(16);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_NEAR(p->getTimeSeconds(), 0.08f, 0.01f);
  for (int frame = 0; frame < 2; ++frame) m_audio->update(16);
  EXPECT_TRUE(p->isFinished());
}

}  // namespace
