/*
 * Checks the sounds behind the players, and the player that streams its file. Buffered players of
 * one name share a sound, which the factory counts by users and by loads and drops with the last
 * user. Files that cannot be used still load, but silently, with the reason in the log. Streamed
 * players are checked for how volumes combine, how they restart, and what they report when there
 * is no file or another program holds the audio.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AudioFixture.h"
#include "framework/audio/IPAudioPlayer.h"
#include "framework/audio/IPMultiStreamedAudioPlayer.h"
#include "framework/audio/IPSound.h"
#include "framework/audio/SoundFactory.h"
#include "platform/Log.h"
#include "platform/audio/MusicStream.h"
#include "support/LogCapture.h"

namespace {

using AudioTest::AudioFixture;
using Vesk::IPAudioPlayer;
using Vesk::IPMultiStreamedAudioPlayer;
using Vesk::IPSound;

class SoundTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    // The capture starts after the base set-up and ends before the base tear-down, so start-up and
    // shutdown messages of the manager stay out of it.
    m_log = std::make_unique<TestSupport::LogCapture>();
  }
  void TearDown() override {
    m_log.reset();
    AudioFixture::TearDown();
  }
  bool logged(const std::string& text) const { return m_log->contains(text); }

  std::unique_ptr<TestSupport::LogCapture> m_log;
};

TEST_F(SoundTest, playersOfOneNameShareOneSoundThatDiesWithTheLastPlayer) {
  const std::string name = tone("click", "wav", 1, 4410);
  auto* factory = Vesk::SimpleSoundFactory::getInstance();
  // Plain pointers, because the test deletes the players one at a time and looks at the count in
  // between.
  auto* first = static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(name));
  auto* second = static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(name));
  EXPECT_EQ(first->getSound(), second->getSound());
  EXPECT_EQ(factory->getAllocation(name).nbAlloc, 2);
  first->load();
  second->load();
  EXPECT_EQ(factory->getAllocation(name).nbLoad, 2);
  auto* sound = static_cast<IPSound*>(first->getSound());
  EXPECT_TRUE(sound->isLoaded());
  EXPECT_NE(sound->getBuffer(), 0u);
  delete first;
  EXPECT_EQ(factory->getAllocation(name).nbAlloc, 1);
  delete second;
  // With no user left the factory has no sound under this name, so a pointer to it kept from
  // before must not be used.
  EXPECT_EQ(factory->getAllocation(name).resource, nullptr);
}

TEST_F(SoundTest, anMp3EffectBecomesMusicOnLoad) {
  const std::string name = tone("jingle", "mp3", 2, 44100);
  std::unique_ptr<IPAudioPlayer> player(static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(name)));
  // The file's kind takes effect only during load, so code that asks earlier still sees an
  // ordinary effect.
  EXPECT_FALSE(player->getSound()->isMusic());
  player->load();
  EXPECT_TRUE(player->getSound()->isMusic());
  m_audio->setMusicVolume(0.3f);
  m_audio->setSoundVolume(0.9f);
  // The two volumes differ, so 0.3 shows that the player has moved to the music volume.
  EXPECT_FLOAT_EQ(Platform::Audio::getSourceFloat(player->getSource(), Platform::Audio::SourceFloat::Gain),
                  0.3f);
  player->start();
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(SoundTest, undecodableFilesLoadSilent) {
  const std::string sixChannels = tone("surround", "wav", 6, 100);
  // Starts like a wave file but holds no usable content, unlike the six-channel file, which is
  // well formed and refused for its channel count.
  m_data.write("broken.wav", "RIFF....WAVEjunk");
  struct Case {
    const char* name;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"six channels", sixChannels, "channel count is greater than stereo"},
      {"broken", "broken.wav", "cannot decode"},
      {"missing", "nowhere.wav", "cannot decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases expect the same message, so without clearing, the earlier one could satisfy the
    // later.
    m_log->clear();
    IPSound sound(c.file, false);
    sound.load();
    // Loaded does not mean audible: a failed decode still counts as loaded, and only the buffer of
    // 0 tells the difference.
    EXPECT_TRUE(sound.isLoaded());
    EXPECT_EQ(sound.getBuffer(), 0u);
    EXPECT_TRUE(logged(c.message));
    // A player over a sound without a buffer must get through its whole cycle without asserting.
    // It is declared after the sound and so is destroyed before it.
    IPAudioPlayer player(&sound);
    player.load();
    player.start();
    player.release();
  }
}

TEST_F(SoundTest, streamedPlayerVolumeIncludesFadeAndMusicVolume) {
  const std::string name = tone("theme", "mp3", 2, 44100 * 3);
  std::unique_ptr<IPMultiStreamedAudioPlayer> music(
      static_cast<IPMultiStreamedAudioPlayer*>(Vesk::createStreamedPlayerByName(name)));
  music->setVolume(0.8f);
  m_audio->setMusicVolume(1.0f);
  music->setFade(0.5f);
  music->load();
  ASSERT_NE(music->getStream(), nullptr);
  EXPECT_FLOAT_EQ(music->getStream()->getVolume(), 0.8f);  // load: the raw volume
  music->setLooping(true);
  music->start();
  EXPECT_TRUE(music->isPlaying());
  // Starting applies the full product: 0.8 volume x 0.5 fade x 1.0 music volume = 0.4.
  EXPECT_FLOAT_EQ(music->getStream()->getVolume(), 0.4f);
  EXPECT_EQ(music->getStream()->getLoopCount(), -1);
  m_audio->setMusicVolume(0.5f);
  // The running stream follows at once, without another start: 0.8 x 0.5 x 0.5 = 0.2.
  EXPECT_FLOAT_EQ(music->getStream()->getVolume(), 0.2f);
  // Paused and started again: back to the beginning.
  music->pause();
  EXPECT_TRUE(music->isPaused());
  EXPECT_FALSE(music->isPlaying());
  music->start();
  // Unlike a buffered player, which goes on from where it was paused. The limit is loose because
  // the stream may already have moved on a little.
  EXPECT_LT(music->getTimeSeconds(), 0.5f);
  EXPECT_FLOAT_EQ(music->getPitch(), 0.0f);
  music->stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundTest, streamedPlayerWithoutAFileOnlyKeepsItsFields) {
  std::unique_ptr<IPMultiStreamedAudioPlayer> music(
      static_cast<IPMultiStreamedAudioPlayer*>(Vesk::createStreamedPlayerByName("music/absent.mp3")));
  music->load();
  // A missing file leaves no stream, so each later call has to work from the player's own fields.
  EXPECT_EQ(music->getStream(), nullptr);
  music->setVolume(0.7f);
  music->start();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->getVolume(), 0.7f);
  EXPECT_EQ(music->getTimeSeconds(), 0.0f);
}

// Another program holding the audio: start stops the stream yet reports playing.
class OtherAudioMgr final : public Vesk::IPAudioMgr {
 public:
  // Both the plain query and the refreshing one say yes, so the result does not depend on which of
  // them the player asks.
  bool isOtherAudioPlaying() const override { return true; }
  bool refreshOtherAudioPlaying() override { return true; }
};

class OtherAudioTest : public SoundTest {
 protected:
  std::unique_ptr<Vesk::IPAudioMgr> makeAudioMgr() override { return std::make_unique<OtherAudioMgr>(); }
};

TEST_F(OtherAudioTest, startLeavesTheStreamSilentButReportsPlaying) {
  const std::string name = tone("theme2", "wav", 1, 44100);
  std::unique_ptr<IPMultiStreamedAudioPlayer> music(
      static_cast<IPMultiStreamedAudioPlayer*>(Vesk::createStreamedPlayerByName(name)));
  music->load();
  music->start();
  // The player reports playing while its stream is silent, so only the stream tells whether
  // anything can be heard.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(music->getStream()->isPlaying());
}

}  // namespace
