// The hero animation player: which hero and animation have cues, when the cue
// sounds start, what is sent to the hero controller, and its guards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "framework/audio/AudioPlayer.h"
#include "frontend/level/TavrinAnimPlayer.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "support/AssertCatcher.h"

namespace {

// A cue player that records when it was started, by update count.
class CuePlayer final : public Vesk::AudioPlayer {
 public:
  // Cue players share one log by reference, so its entries keep the order in which sounds started
  // across all of them, and the log must outlive every player.
  CuePlayer(std::string path, std::vector<std::string>& log) : m_path(std::move(path)), m_log(log) {}
  void load() override { m_loaded = true; }
  void release() override { m_loaded = false; }
  void start() override { m_log.push_back(m_path); }
  void setVolume(float) override {}
  void setFade(float fade) override { m_fade = fade; }
  float getVolume() const override { return 1.0f; }
  void setLooping(bool) override {}
  bool isLooping() const override { return false; }
  void setPitch(float) override {}
  bool isLoaded() const { return m_loaded; }
  float getFade() const { return m_fade; }

 private:
  std::string m_path;
  std::vector<std::string>& m_log;
  bool m_loaded = false;
  // Starts at 1.0 so that a getFade of 0.5 can only come from a setFade call.
  float m_fade = 1.0f;
};

// The hero controller: records the animations it is asked to play.
class HeroController final : public ORV::ActorComponent {
 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  ORV::IRTTIObject* createNew() const override { return new HeroController(); }
  void onEvent(ORV::Event* event) override {
    // Events of other types are ignored, so the two vectors below grow together, one entry for
    // each play event.
    if (auto* play = dynamic_cast<ORV::Tav_EventPlayAnimState*>(event)) {
      animations.push_back(play->getAnimation());
      senders.push_back(play->getSender().value());
    }
  }
  std::vector<ORV::NameId> animations;
  std::vector<uint32_t> senders;
};

// Replaces the two things the player gets from outside: the factory that makes its sounds and the
// lookup of the hero controller. The log and the hero belong to the fixture.
class TestAnimPlayer final : public TavrinAnimPlayer {
 public:
  TestAnimPlayer(std::vector<std::string>& log, HeroController* hero)
      : TavrinAnimPlayer([&log](const std::string& path) { return new CuePlayer(path, log); }),
        m_hero(hero) {}

 protected:
  // A null hero plays the part of a world without one.
  ORV::ActorComponent* findHeroController() const override { return m_hero; }

 private:
  HeroController* m_hero;
};

class TavrinAnimPlayerTest : public ::testing::Test {
 protected:
  /// Runs n updates and returns, for each sound started, the update counter it started at.
  std::vector<std::pair<int, std::string>> run(TavrinAnimPlayer& player, int n) {
    std::vector<std::pair<int, std::string>> starts;
    for (int i = 0; i < n; ++i) {
      // The log only grows during an update, so the entries from this index on are the sounds
      // which that update started.
      const size_t before = log.size();
      // Read before update, which moves the counter on. After startAnim sets it to 0, a sound
      // reported at 32 therefore starts in the 33rd update.
      const int counter = player.getFrameCounter();
      player.update(16);
      for (size_t k = before; k < log.size(); ++k) starts.emplace_back(counter, log[k]);
    }
    return starts;
  }

  std::vector<std::string> log;
  HeroController hero;
};

const std::string kYeah = "sfx/waves/tav_yeah_02.wav";
const std::string kLiftoff = "sfx/waves/anim_tav_liftoff.wav";

}  // namespace

TEST_F(TavrinAnimPlayerTest, theExitAnimationPlaysItsSoundsAtUpdates32And94) {
  TestAnimPlayer player(log, &hero);
  // The cast holds because the factory passed to TestAnimPlayer makes nothing but CuePlayers.
  auto* first = static_cast<CuePlayer*>(player.getCuePlayer(0, 0, 0));
  ASSERT_NE(first, nullptr);
  // Checked before startAnim: the sound is already loaded and has its fade before any animation
  // runs.
  EXPECT_TRUE(first->isLoaded());
  EXPECT_EQ(first->getFade(), 0.5f);
  // Heroes sharing a table entry get players of their own.
  EXPECT_NE(player.getCuePlayer(2, 0, 0), first);

  player.startAnim(0, 0);
  ASSERT_EQ(hero.animations.size(), 1u);
  EXPECT_EQ(hero.animations[0], ORV::NameId::fromCString("EXITLEVEL"));
  EXPECT_EQ(hero.senders[0], 0u);
  // The 200 updates go well past 94, so the exact match also shows that neither cue repeats.
  EXPECT_EQ(run(player, 200), (std::vector<std::pair<int, std::string>>{{32, kYeah}, {94, kLiftoff}}));
}

TEST_F(TavrinAnimPlayerTest, restartingDropsTheCuesThatHaveNotFired) {
  TestAnimPlayer player(log, &hero);
  player.startAnim(0, 0);
  // Fifty updates cover counters 0 to 49: the cue at 32 has fired and the one at 94 is still
  // waiting when the animation restarts.
  EXPECT_EQ(run(player, 50), (std::vector<std::pair<int, std::string>>{{32, kYeah}}));
  player.startAnim(0, 0);
  EXPECT_EQ(player.getFrameCounter(), 0);
  // Counters 0 to 99 take in both cues again. A liftoff left over from the first run would show up
  // as a third entry.
  EXPECT_EQ(run(player, 100), (std::vector<std::pair<int, std::string>>{{32, kYeah}, {94, kLiftoff}}));
}

TEST_F(TavrinAnimPlayerTest, heroesWithoutAnAnimationAreLeftAlone) {
  struct Case {
    int hero;
    int anim;
    const char* sent;  // null: nothing sent and the counter goes on
  };
  const Case cases[] = {
      {0, 1, "Cine_Ukulele"}, {3, 1, "Cine_Ukulele"}, {1, 0, "Yeah"},
      {5, 0, "Yeah"},         {4, 1, nullptr},        {1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hero) + " " + std::to_string(c.anim));
    // The player is new for each case, so its counter starts at 0. The hero and the log belong to
    // the fixture and have to be cleared by hand.
    TestAnimPlayer player(log, &hero);
    hero.animations.clear();
    log.clear();
    // Moves the counter to 10, so that a start that resets it (0) can be told from one that is
    // ignored (10).
    run(player, 10);
    // startAnim takes the animation first and the hero second, the reverse of the order in Case.
    player.startAnim(c.anim, c.hero);
    if (c.sent) {
      ASSERT_EQ(hero.animations.size(), 1u);
      EXPECT_EQ(hero.animations[0], ORV::NameId::fromCString(c.sent));
      EXPECT_EQ(player.getFrameCounter(), 0);
    } else {
      EXPECT_TRUE(hero.animations.empty());
      EXPECT_EQ(player.getFrameCounter(), 10);
    }
    // None of these has sounds.
    EXPECT_TRUE(run(player, 120).empty());
  }
}

TEST_F(TavrinAnimPlayerTest, withoutAHeroInTheWorldTheCuesStillPlay) {
  TestAnimPlayer player(log, nullptr);
  player.startAnim(0, 0);
  // 95 is the smallest count that gives both sounds: the updates run at counters 0 to 94, and the
  // last one starts the liftoff.
  EXPECT_EQ(run(player, 95).size(), 2u);
  // The real lookup finds no world at all here and sends nothing.
  TavrinAnimPlayer plain([this](const std::string& path) { return new CuePlayer(path, log); });
  // Animation 1 for hero 0 is a pair that does send an event when a hero is found, so this call
  // gets as far as the lookup.
  plain.startAnim(1, 0);
  EXPECT_EQ(plain.getFrameCounter(), 0);
}

TEST_F(TavrinAnimPlayerTest, badIndicesAndHeroesStopTheProgram) {
  TestAnimPlayer player(log, &hero);
  // Has to be in scope for the calls below: a failed assertion then arrives as an AssertionFired
  // exception that the test can expect.
  TestSupport::AssertCatcher catcher;
  // Animations run from 0 to 1 and heroes from 0 to 5; the four calls step just outside each end
  // of both ranges.
  EXPECT_THROW(player.startAnim(2, 0), TestSupport::AssertionFired);
  EXPECT_THROW(player.startAnim(-1, 0), TestSupport::AssertionFired);
  EXPECT_THROW(player.startAnim(0, 6), TestSupport::AssertionFired);
  EXPECT_THROW(player.startAnim(0, -1), TestSupport::AssertionFired);
}
