/*
 * Checks how the audio manager acts on the players that exist: volume changes, pausing, the
 * delayed restart after a resume, and loss of audio focus. Players add themselves to the manager's
 * list, and the manager reaches them through it. The tests set a fake clock and then call update,
 * because a pending restart is carried out there and not in resume itself.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "framework/audio/AudioMgr.h"
#include "framework/audio/IPAudioPlayer.h"
#include "framework/audio/IPSound.h"
#include "framework/audio/SoundFactory.h"
#include "platform/audio/AudioDevice.h"
#include "support/AssertCatcher.h"

namespace {

using AudioTest::AudioFixture;
using Vesk::IPAudioPlayer;

// Reads the gain from the device's source and not from the player's fields, so the tests see what
// was really applied.
float gainOf(const IPAudioPlayer& player) {
  return Platform::Audio::getSourceFloat(player.getSource(), Platform::Audio::SourceFloat::Gain);
}

class AudioMgrTest : public AudioFixture {
 protected:
  /// A loaded player of a 5 s tone, playing.
  std::unique_ptr<IPAudioPlayer> playingPlayer() {
    // The cast is unchecked and relies on the factory making an IPAudioPlayer. The length of 5 s
    // keeps the sound from ending by itself during a test.
    auto* player =
        static_cast<IPAudioPlayer*>(Vesk::createSoundPlayerByName(tone("long", "wav", 1, 44100 * 5)));
    player->load();
    player->start();
    EXPECT_TRUE(player->isPlaying());
    return std::unique_ptr<IPAudioPlayer>(player);
  }
};

TEST_F(AudioMgrTest, volumesAreClampedAndReappliedAtOnce) {
  auto player = playingPlayer();
  // Volumes are held within 0 to 1, so 1.5 becomes 1 here and -2 becomes 0 below.
  m_audio->setSoundVolume(1.5f);
  EXPECT_EQ(m_audio->getSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(gainOf(*player), 1.0f);
  m_audio->setSoundVolume(0.25f);
  EXPECT_FLOAT_EQ(gainOf(*player), 0.25f);
  m_audio->setMusicVolume(-2.0f);
  EXPECT_EQ(m_audio->getMusicVolume(), 0.0f);
  // A music sound's players follow the music volume instead.
  player->getSound()->setMusic(true);
  // The sound volume is still 0.25, so a gain of 0.5 can only come from the music volume.
  m_audio->setMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(gainOf(*player), 0.5f);
}

TEST_F(AudioMgrTest, gainMultipliesCategoryVolumeFadeAndTheSoundsOwnVolume) {
  auto player = playingPlayer();
  player->getSound()->setMusic(true);
  m_audio->setMusicVolume(0.8f);
  m_audio->setSoundVolume(1.0f);
  player->setVolume(0.5f);
  player->setFade(0.5f);
  // 0.8 music volume x 0.5 player volume x 0.5 fade = 0.2. Using the sound volume of 1.0 by
  // mistake would give 0.25.
  EXPECT_FLOAT_EQ(gainOf(*player), 0.2f);
  player->getSound()->setVolume(0.5f);
  // Recomputes the gain with the sound's own volume as a further factor: 0.2 x 0.5 = 0.1.
  player->refreshVolume();
  EXPECT_FLOAT_EQ(gainOf(*player), 0.1f);
}

TEST_F(AudioMgrTest, resumeRestartsPausedPlayersOnlyAfterTheDelay) {
  auto player = playingPlayer();
  m_time->setNow(1000);
  m_audio->pause();
  EXPECT_TRUE(player->isPaused());
  m_audio->resume();
  EXPECT_EQ(m_audio->getResumeTime(), 3000);
  // Resuming at 1000 sets the restart for 1000 + 2000 = 3000. The clock must go past that moment,
  // so 3000 itself still leaves the player paused and 3001 restarts it.
  for (int64_t now : {1016, 2999, 3000}) {
    m_time->setNow(now);
    EXPECT_EQ(m_audio->update(16), -1);
    EXPECT_TRUE(player->isPaused()) << now;
  }
  m_time->setNow(3001);
  m_audio->update(16);
  EXPECT_TRUE(player->isPlaying());
  // Zero means that no restart is pending.
  EXPECT_EQ(m_audio->getResumeTime(), 0);
}

TEST_F(AudioMgrTest, aSecondPauseCancelsTheDelayedRestart) {
  auto player = playingPlayer();
  m_time->setNow(1000);
  m_audio->pause();
  m_audio->resume();
  m_time->setNow(1500);
  // This pause comes at 1500, before the restart due at 3000, and must drop it. Otherwise the
  // update at 10000 would start the player.
  m_audio->pause();
  m_time->setNow(10000);
  m_audio->update(16);
  EXPECT_TRUE(player->isPaused());
}

TEST_F(AudioMgrTest, setPausedHoldsPlayersUntilReleased) {
  auto player = playingPlayer();
  m_audio->setPaused(true);
  EXPECT_TRUE(player->isPaused());
  // A plain resume does not lift this hold, however late the update comes. Only setPaused(false)
  // does, and it restarts the player without a delay or an update.
  m_audio->resume();
  m_time->setNow(100000);
  m_audio->update(16);
  EXPECT_TRUE(player->isPaused());
  m_audio->setPaused(false);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioMgrTest, focusLossSuspendsUntilTheNextUpdateAfterAResume) {
  auto player = playingPlayer();
  m_audio->pause();
  Vesk::IPAudioMgr::onInterruptionBegin();
  EXPECT_TRUE(Vesk::IPAudioMgr::isInterrupted());
  m_time->setNow(500);
  m_audio->resume();
  m_time->setNow(600);
  // The resume at 500 alone would give 2500, but ending the interruption counts the delay again
  // from this update: 600 + 2000 = 2600.
  m_audio->update(16);
  // The context came back and the restart moved to 2000 ms after this update.
  EXPECT_FALSE(Vesk::IPAudioMgr::isInterrupted());
  EXPECT_EQ(m_audio->getResumeTime(), 2600);
  m_time->setNow(2601);
  m_audio->update(16);
  EXPECT_TRUE(player->isPlaying());
  // Focus regained without a resume also ends the interruption.
  Vesk::IPAudioMgr::onInterruptionBegin();
  Vesk::IPAudioMgr::onInterruptionEnd();
  EXPECT_FALSE(Vesk::IPAudioMgr::isInterrupted());
}

TEST_F(AudioMgrTest, playerListGrowsAndKeepsOrderOnRemoval) {
  std::vector<std::unique_ptr<IPAudioPlayer>> players;
  // Constructing a player is enough to enter it in the manager's list, even without a sound, and
  // destroying it takes it out again.
  for (int i = 0; i < 6; ++i) players.push_back(std::make_unique<IPAudioPlayer>(nullptr));
  const auto& list = m_audio->getPlayers();
  EXPECT_EQ(list.getCount(), 6);
  EXPECT_EQ(list.getCapacity(), 10);
  players.erase(players.begin());
  ASSERT_EQ(list.getCount(), 5);
  // Compares positions too: filling the gap with the last player would keep the count right but
  // fail here.
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(list[i], players[i].get());
}

TEST_F(AudioMgrTest, listenerValuesAreKeptAndBaseManagerRefusesThem) {
  m_audio->setListenerPosition({1.0f, 2.0f, 3.0f});
  m_audio->setListenerOrientation({0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f});
  m_audio->setDistanceModel(2);
  m_audio->setSpeedOfSound(300.0f);
  EXPECT_EQ(m_audio->getListenerPosition().z, 3.0f);
  EXPECT_EQ(m_audio->getListenerOrientationUp().y, -1.0f);
  EXPECT_EQ(m_audio->getDistanceModel(), 2);
  EXPECT_EQ(m_audio->getSpeedOfSound(), 300.0f);
  EXPECT_EQ(Platform::Audio::takeError(), 0);

  TestSupport::AssertCatcher catcher;
  Vesk::AudioMgr& base = *m_audio;
  // The qualified name bypasses virtual dispatch, so the base version runs although the object is
  // an IPAudioMgr.
  EXPECT_THROW(base.AudioMgr::setDopplerFactor(2.0f), TestSupport::AssertionFired);
  EXPECT_THROW(base.AudioMgr::createSound("x.wav"), TestSupport::AssertionFired);
}

}  // namespace
