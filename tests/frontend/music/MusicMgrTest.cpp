// The music manager: loading, cross-fades, restarts, stops and releases of tracks,
// over players that record what is asked of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/audio/AudioPlayer.h"
#include "frontend/music/MusicMgr.h"
#include "support/AssertCatcher.h"

namespace {

class FakePlayer final : public Vesk::AudioPlayer {
 public:
  explicit FakePlayer(std::vector<std::string>& log, std::string name)
      : m_log(log), m_name(std::move(name)) {}
  ~FakePlayer() override { m_log.push_back(m_name + " deleted"); }
  void load() override { m_log.push_back(m_name + " load"); }
  void release() override { m_log.push_back(m_name + " release"); }
  void start() override {
    m_playing = true;
    m_log.push_back(m_name + " start");
  }
  void stop() override {
    m_playing = false;
    m_log.push_back(m_name + " stop");
  }
  void setVolume(float volume) override { m_volume = volume; }
  void setFade(float fade) override {}
  float getVolume() const override { return m_volume; }
  void setLooping(bool looping) override { m_looping = looping; }
  bool isLooping() const override { return m_looping; }
  void setPitch(float pitch) override {}
  bool playing() const { return m_playing; }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  // Starts away from 0 so that the check for silence after loadMusic() passes only if the manager
  // set the volume itself.
  float m_volume = 0.5f;
  bool m_looping = false;
  bool m_playing = false;
};

class MusicMgrTest : public ::testing::Test {
 protected:
  // The log outlives the manager, whose players write to it when they go.
  std::vector<std::string> log;
  // The factory names each player after its path, which is why the log reads "a.mp3 load".
  MusicMgr music{[this](const std::string& path) { return new FakePlayer(log, path); }};

  // The id must belong to a loaded track: getPlayer() gives null for a released one, and this
  // dereferences it. The cast holds because the factory makes only FakePlayers.
  FakePlayer& player(int32_t id) { return *static_cast<FakePlayer*>(music.getPlayer(id)); }
};

}  // namespace

TEST_F(MusicMgrTest, tracksLoadLoopingAndSilentWithIdsNeverReused) {
  EXPECT_EQ(MusicMgr::getSingleton(), &music);
  const int32_t a = music.loadMusic("a.mp3");
  const int32_t b = music.loadMusic("b.mp3");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(player(a).isLooping());
  EXPECT_EQ(player(a).getVolume(), 0.0f);
  EXPECT_FALSE(player(a).playing());
  music.releaseMusic(a);
  EXPECT_EQ(music.getPlayer(a), nullptr);
  // Id 0 is free again by now, but the new track gets 2, so an old id cannot come to mean another
  // track.
  EXPECT_EQ(music.loadMusic("c.mp3"), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a.mp3 load", "b.mp3 load", "a.mp3 release", "a.mp3 deleted",
                                           "c.mp3 load"}));
}

TEST_F(MusicMgrTest, aChangeOfTrackCrossFadesAndAFadeOfZeroSwitchesAtOnce) {
  const int32_t a = music.loadMusic("a.mp3");
  const int32_t b = music.loadMusic("b.mp3");
  music.startMusic(a, 0);
  music.update(16);
  EXPECT_EQ(music.getPlayingId(), a);
  EXPECT_EQ(player(a).getVolume(), 1.0f);
  EXPECT_FALSE(music.isFading());

  music.startMusic(b, 1000);
  EXPECT_EQ(music.getIncomingId(), b);
  EXPECT_TRUE(player(b).playing());
  music.update(250);
  // 250 of 1000 ms is a quarter of the fade: 1 - 0.25 for the outgoing track, 0.25 for the
  // incoming one.
  EXPECT_FLOAT_EQ(player(a).getVolume(), 0.75f);
  EXPECT_FLOAT_EQ(player(b).getVolume(), 0.25f);
  // Starting the incoming track again does not restart its fade.
  music.startMusic(b, 1000);
  // 250 + 750 ms completes the first fade; had the second start reset it, b would only be at 0.75
  // here.
  music.update(750);
  EXPECT_EQ(music.getPlayingId(), b);
  EXPECT_EQ(music.getIncomingId(), -1);
  EXPECT_FALSE(player(a).playing());
  EXPECT_EQ(player(a).getVolume(), 0.0f);
  EXPECT_EQ(player(b).getVolume(), 1.0f);
  EXPECT_FALSE(music.isFading());
}

TEST_F(MusicMgrTest, startingThePlayingTrackCutsTheIncomingOneAndFadesBackUp) {
  const int32_t a = music.loadMusic("a.mp3");
  const int32_t b = music.loadMusic("b.mp3");
  music.startMusic(a, 0);
  music.update(16);
  music.startMusic(b, 1000);
  music.update(400);
  music.startMusic(a, 1000);
  EXPECT_FALSE(player(b).playing());
  EXPECT_EQ(player(b).getVolume(), 0.0f);
  EXPECT_EQ(music.getIncomingId(), a);
  // The track fading back up counts as incoming, not playing, until it reaches full volume.
  EXPECT_EQ(music.getPlayingId(), -1);
  music.update(200);
  // The fade resumes from the volume a had left: 1 - 400/1000 = 0.6, plus 200/1000 gives 0.8. The
  // next 200 ms complete it, well short of a full 1000.
  EXPECT_FLOAT_EQ(player(a).getVolume(), 0.8f);
  music.update(200);
  EXPECT_EQ(music.getPlayingId(), a);
}

TEST_F(MusicMgrTest, stopAndReleaseDuringACrossFade) {
  const int32_t a = music.loadMusic("a.mp3");
  const int32_t b = music.loadMusic("b.mp3");
  music.startMusic(a, 0);
  music.update(16);
  music.startMusic(b, 1000);
  music.update(100);
  // Stopping cuts the incoming track at once and fades the playing one out.
  music.stopMusic(500);
  EXPECT_FALSE(player(b).playing());
  EXPECT_EQ(player(b).getVolume(), 0.0f);
  EXPECT_EQ(music.getIncomingId(), -1);
  music.update(500);
  EXPECT_EQ(music.getPlayingId(), -1);
  EXPECT_FALSE(player(a).playing());

  // Releasing the playing track during a cross-fade leaves the fade-in running alone.
  music.startMusic(a, 0);
  music.update(16);
  music.startMusic(b, 1000);
  music.update(100);
  music.releaseMusic(a);
  EXPECT_EQ(music.getPlayingId(), -1);
  // With the 100 ms before the release, this makes up b's full 1000 ms.
  music.update(900);
  EXPECT_EQ(music.getPlayingId(), b);
  EXPECT_EQ(player(b).getVolume(), 1.0f);
}

TEST_F(MusicMgrTest, unknownIdsStopTheProgram) {
  // Must be alive before the calls below, whose failed assertions are expected as AssertionFired
  // exceptions.
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(music.releaseMusic(7), TestSupport::AssertionFired);
  EXPECT_THROW(music.startMusic(7, 100), TestSupport::AssertionFired);
}
