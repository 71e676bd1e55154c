// The sound component on the silent audio device: variant choice, the live
// limit per variant, random volume, modifier volume on the players, looping,
// the default sound with triggers and death, inputs, and pooled feedback entries.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/sound/SoundModifier.h"
#include "framework/audio/IPAudioPlayer.h"

namespace {

using SoundTest::SoundFixture;

const Vesk::IPAudioPlayer& playerOf(const ORV::SoundComponent& component, std::uint64_t handle) {
  const ORV::SoundInstance* instance = component.findInstance(handle);
  EXPECT_NE(instance, nullptr);
  return static_cast<const Vesk::IPAudioPlayer&>(*instance->player);
}

class SoundComponentTest : public SoundFixture {
 protected:
  /// The variant index each of count plays of name chose (each stopped at once), -1 for none.
  std::vector<int> choices(const char* name, int count) {
    const ORV::SoundDescriptor& descriptor = *m_template->m_sounds[0];
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t handle = play(name);
      const ORV::SoundInstance* instance = m_component->findInstance(handle);
      int index = -1;
      for (std::uint32_t v = 0; instance != nullptr && v < descriptor.getVariantCount(); ++v) {
        if (descriptor.getVariant(v) == instance->variant) index = int(v);
      }
      seen.push_back(index);
      m_component->stopSound(handle, false);
    }
    return seen;
  }
};

TEST_F(SoundComponentTest, playModesChooseTheirVariants) {
  const std::vector<ORV::FilePath> three = {tone("a"), tone("b"), tone("c")};
  struct Case {
    const char* name;
    std::vector<ORV::FilePath> files;
    std::int32_t mode;
  };
  const Case cases[] = {{"one file in mode 3", {three[0]}, 3},  {"sequence", three, 4},
                        {"no repeat", {three[0], three[1]}, 2}, {"no files", {}, 0},
                        {"parameter mode", three, 5},           {"not a mode", three, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_actor.reset();
    m_template.reset();
    addSound("s", c.files, c.mode);
    load();
    const std::vector<int> seen = choices("s", 6);
    if (c.mode == 4) {
      EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    } else if (c.mode == 2) {
      for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
    } else if (c.files.size() == 1) {
      EXPECT_EQ(seen, std::vector<int>(6, 0));
    } else {
      EXPECT_EQ(seen, std::vector<int>(6, -1));
    }
  }
  // shuffle: every variant once per round of three
  m_actor.reset();
  m_template.reset();
  addSound("s", three, 3);
  load();
  std::vector<int> round = choices("s", 3);
  std::sort(round.begin(), round.end());
  EXPECT_EQ(round, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(play("unknown"), ORV::kInvalidSoundHandle);
}

TEST_F(SoundComponentTest, aVariantHasAtMostTwoLiveInstances) {
  addSound("hit", {tone("hit", 4410)});
  ORV::SoundComponent& sounds = load();
  const std::uint64_t first = play("hit");
  const std::uint64_t second = play("hit");
  ASSERT_NE(first, ORV::kInvalidSoundHandle);
  ASSERT_NE(second, ORV::kInvalidSoundHandle);
  EXPECT_EQ(play("hit"), ORV::kInvalidSoundHandle);
  EXPECT_TRUE(sounds.isPlaying());
  // a tenth of a second: both have ended after 7 frames, and the update deletes them
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_EQ(sounds.getLiveInstanceCount(), 0u);
  EXPECT_FALSE(sounds.isSoundPlaying(first));
  EXPECT_NE(play("hit"), ORV::kInvalidSoundHandle);
  EXPECT_EQ(m_template->m_sounds[0]->getVariant(0)->getLiveInstances(), 1u);
}

// A sound whose data is released while an instance still plays it (a level unloading
// with a pick-up sound under way): the player keeps its platform sound until it goes,
// and the variant still counts it.
TEST_F(SoundComponentTest, aSoundReleasedWhileItPlaysLivesUntilItsLastPlayerGoes) {
  addSound("hit", {tone("hit", 44100)});
  ORV::SoundComponent& sounds = load();
  const std::uint64_t handle = play("hit");
  ASSERT_NE(handle, ORV::kInvalidSoundHandle);
  ORV::Sound& variant = *m_template->m_sounds[0]->getVariant(0);
  variant.releaseData();
  EXPECT_EQ(variant.getPlatformSound(), nullptr);
  EXPECT_EQ(variant.getLiveInstances(), 1u);
  EXPECT_TRUE(sounds.isSoundPlaying(handle));
  sounds.stopSound(handle, false);
  EXPECT_EQ(variant.getLiveInstances(), 0u);
}

// A stopped sound's handle stays stale: a newer instance never answers to it, even one made in
// the memory the old one left.
TEST_F(SoundComponentTest, aStaleHandleNeverStopsANewerSound) {
  addSound("hit", {tone("hit")});
  addSound("hum", {tone("hum")}).m_params.m_loop = 1;
  ORV::SoundComponent& sounds = load();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const std::uint64_t stale = play("hit");
    ASSERT_NE(stale, ORV::kInvalidSoundHandle);
    sounds.stopSound(stale, false);
    const std::uint64_t hum = play("hum");
    ASSERT_NE(hum, stale);
    sounds.stopSound(stale, false);
    EXPECT_TRUE(sounds.isSoundPlaying(hum));
    EXPECT_FALSE(sounds.isSoundPlaying(stale));
    sounds.stopSound(hum, false);
  }
}

TEST_F(SoundComponentTest, randomVolumeIsAFadeWithinTheTripledRange) {
  ORV::SoundDescriptor& quiet = addSound("quiet", {tone("q")});
  quiet.m_volume = 0.5f;
  quiet.m_params.m_volumeMin = 0.5f;
  quiet.m_params.m_volumeMax = 1.0f;
  quiet.m_params.m_pitchMin = 0.5f;
  quiet.m_params.m_pitchMax = 2.0f;
  addSound("loud", {tone("l")});
  load();
  for (int i = 0; i < 10; ++i) {
    const std::uint64_t q = play("quiet");
    const std::uint64_t l = play("loud");
    EXPECT_GE(playerOf(*m_component, q).getFade(), 0.75f);
    EXPECT_LE(playerOf(*m_component, q).getFade(), 1.0f);
    EXPECT_GE(playerOf(*m_component, q).getPitch(), 0.5f);
    EXPECT_LE(playerOf(*m_component, q).getPitch(), 2.0f);
    EXPECT_EQ(playerOf(*m_component, l).getFade(), 1.0f);
    EXPECT_EQ(playerOf(*m_component, q).getVolume(), 0.0f);  // until the first update
    m_component->stopSound(q, false);
    m_component->stopSound(l, false);
  }
}

TEST_F(SoundComponentTest, modifiersAndTheComponentVolumeReachThePlayers) {
  ORV::SoundDescriptor& far = addSound("far", {tone("f")});
  for (int i = 0; i < 2; ++i) {
    auto depth = std::make_unique<ORV::ZRollOff>();
    depth->m_nearDistance = 0.0f;
    depth->m_farDistance = 2.0f;
    far.m_params.m_modifiers.push_back(std::move(depth));
  }
  addSound("plain", {tone("p")});
  m_template->m_volume = 0.5f;
  ORV::SoundComponent& sounds = load();
  const std::uint64_t f = play("far");
  const std::uint64_t p = play("plain");
  // one unit off the camera's depth (no view: the camera sits at 0)
  sounds.setSoundPosition(f, ORV::Vector3(0, 0, 1));
  frame();
  EXPECT_EQ(sounds.findInstance(f)->position, ORV::Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(playerOf(sounds, f).getVolume(), 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(playerOf(sounds, p).getVolume(), 0.5f);
  sounds.setMuted(true);
  frame();
  EXPECT_EQ(playerOf(sounds, p).getVolume(), 0.0f);
  sounds.setMuted(false);
  frame();
  EXPECT_FLOAT_EQ(playerOf(sounds, p).getVolume(), 0.5f);
  EXPECT_TRUE(playerOf(sounds, p).isPlaying());
}

TEST_F(SoundComponentTest, loopsStopOnRequestAndOnDeathWhileOneShotsFinish) {
  addSound("shot", {tone("s")});
  addSound("hum", {tone("h", 4410)}).m_params.m_loop = 1;
  ORV::SoundComponent& sounds = load();
  const std::uint64_t shot = play("shot");
  m_component->stopSound(shot, true);
  EXPECT_TRUE(sounds.isSoundPlaying(shot));

  std::uint64_t hum = play("hum");
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(sounds.isSoundPlaying(hum));  // looped past its tenth of a second
  sounds.stopSound(hum, true);
  EXPECT_EQ(sounds.findInstance(hum), nullptr);
  sounds.stopSound(hum, false);  // no longer live: nothing

  hum = play("hum");
  ORV::EventDie die;
  sounds.onEvent(&die);
  EXPECT_EQ(sounds.findInstance(hum), nullptr);
  EXPECT_TRUE(sounds.isSoundPlaying(shot));
  EXPECT_TRUE(sounds.isDead());
}

TEST_F(SoundComponentTest, defaultSoundFollowsActivationTriggersAndDeath) {
  addSound("idle", {tone("idle", 4410)});
  m_template->m_defaultSound = ORV::NameId::fromCString("idle");
  ORV::SoundComponent& sounds = load();
  sounds.onActivated();
  const std::uint64_t first = sounds.getDefaultInstance();
  ASSERT_NE(first, ORV::kInvalidSoundHandle);

  // a one-shot default plays once: ended and deleted, its record still holds it
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(sounds.getLiveInstanceCount(), 0u);
  EXPECT_EQ(sounds.getDefaultInstance(), first);
  sounds.onActivated();
  EXPECT_EQ(sounds.getLiveInstanceCount(), 0u);

  // releasing the trigger clears the record: the next update starts it again
  ORV::EventTrigger release;
  release.setActivated(false);
  sounds.onEvent(&release);
  EXPECT_EQ(sounds.getDefaultInstance(), ORV::kInvalidSoundHandle);
  frame();
  EXPECT_EQ(sounds.getLiveInstanceCount(), 1u);

  // dead (word 0): neither a trigger nor activation starts it, the update still does
  sounds.onEvent(&release);
  ORV::EventDie die;
  sounds.onEvent(&die);
  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  sounds.onEvent(&trigger);
  sounds.onActivated();
  EXPECT_EQ(sounds.getDefaultInstance(), ORV::kInvalidSoundHandle);
  frame();
  EXPECT_NE(sounds.getDefaultInstance(), ORV::kInvalidSoundHandle);
}

TEST_F(SoundComponentTest, inputEventsStoreTheirBitsUnconverted) {
  m_template = std::make_unique<ORV::SoundComponent_Template>();
  ORV::InputDesc speed;
  speed.m_name = ORV::NameId::fromCString("speed");
  speed.m_type = ORV::kAnimInputF32;
  m_template->m_inputs = {speed};
  ORV::SoundComponent& sounds = load();
  const std::uint32_t index = sounds.findInput(speed.m_name);
  ASSERT_EQ(index, 0u);
  EXPECT_EQ(sounds.findInput(ORV::NameId::fromCString("other")), 0xFFFFFFFFu);
  ORV::EventSetUintInput set;
  set.m_input = speed.m_name;
  set.m_value = 0x3f800000u;
  sounds.onEvent(&set);
  EXPECT_EQ(sounds.getInputs()[index].m_value.f, 1.0f);
  ORV::EventSetFloatInput setFloat;
  setFloat.m_input = speed.m_name;
  setFloat.m_value = 2.0f;
  sounds.onEvent(&setFloat);
  EXPECT_EQ(sounds.getInputs()[index].m_value.f, 2.0f);
}

TEST_F(SoundComponentTest, feedbackSoundsBorrowPooledEntriesAndGoBeforeThem) {
  ORV::SoundComponent& sounds = load();
  ORV::SoundDescriptor feedback;
  feedback.m_name = ORV::NameId::fromCString("step");
  feedback.m_files = {tone("step")};
  feedback.createResources();
  m_engine->resources().addPhysicalUser(feedback.getVariant(0));
  ORV::FeedbackFXManager& pool = m_engine->feedback();

  const std::uint64_t step = sounds.playSound(feedback.m_name, -1, &feedback, nullptr);
  ASSERT_NE(step, ORV::kInvalidSoundHandle);
  EXPECT_EQ(pool.getUsedSoundSlots(), 1u);
  // the entry is cached per name: a second play borrows nothing more
  sounds.playSound(feedback.m_name, -1, &feedback, nullptr);
  EXPECT_EQ(pool.getUsedSoundSlots(), 1u);
  sounds.onDeactivated();
  EXPECT_EQ(pool.getUsedSoundSlots(), 0u);
  EXPECT_EQ(sounds.getLiveInstanceCount(), 0u);

  // an exhausted pool refuses and caches nothing
  ORV::Actor other;
  for (std::size_t i = 0; i < ORV::FeedbackFXManager::kSoundSlotCount; ++i) {
    ASSERT_NE(pool.acquireSoundEntry(&other, &feedback, nullptr), nullptr);
  }
  EXPECT_EQ(sounds.playSound(feedback.m_name, -1, &feedback, nullptr), ORV::kInvalidSoundHandle);
  pool.releaseActorEntries(&other, nullptr);
  EXPECT_NE(sounds.playSound(feedback.m_name, -1, &feedback, nullptr), ORV::kInvalidSoundHandle);
  sounds.onDeactivated();
}

}  // namespace
