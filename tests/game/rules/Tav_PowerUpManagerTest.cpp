// The power-up manager: flags that only registered ids take, slots that switch,
// count down and exclude each other, the heart power-up's hold on the player's
// hit points, and the engine-start order of the ability flags.
#include <gtest/gtest.h>

#include <vector>

#include "game/events/Tav_EventPowerUp.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/AssertCatcher.h"

namespace {

using ORV::NameId;
using ORV::Tav_PowerUpManager;

// GoogleTest builds a new fixture object for each test, so the constructor gives each one a
// freshly registered manager and no flag, slot or count carries over. Tests that need the state
// before registration use plain TEST and make their own manager.
class Tav_PowerUpManagerTest : public ::testing::Test {
 protected:
  Tav_PowerUpManagerTest() { powerUps.registerPowerUps(); }

  Tav_PowerUpManager powerUps;
};

TEST(Tav_PowerUpManagerTablesTest, flagsTakeValuesOnlyOnceRegisteredAndNeverGrow) {
  Tav_PowerUpManager powerUps;
  // This value is dropped rather than kept for later: before registration the flag still reads 0
  // and hasFlag does not know the id.
  powerUps.setFlag(Tav_PowerUpManager::kFly, 1);
  EXPECT_EQ(powerUps.getFlag(Tav_PowerUpManager::kFly), 0);
  EXPECT_FALSE(powerUps.hasFlag(Tav_PowerUpManager::kFly));
  powerUps.registerPowerUps();
  powerUps.setFlag(Tav_PowerUpManager::kFly, 1);
  // An id that was never registered must not create an entry. The set is ignored without an error,
  // and a later read falls back to 0.
  powerUps.setFlag(NameId(0x12345678u), 1);
  EXPECT_EQ(powerUps.getFlag(Tav_PowerUpManager::kFly), 1);
  EXPECT_EQ(powerUps.getFlag(Tav_PowerUpManager::kPunch), 0);
  EXPECT_FALSE(powerUps.hasFlag(NameId(0x12345678u)));
  EXPECT_EQ(powerUps.getFlag(NameId(0x12345678u)), 0);
  // a flag is no slot and a slot no flag
  EXPECT_FALSE(powerUps.hasPowerUp(Tav_PowerUpManager::kFly));
  // Both kinds of id share one NameId type, so the compiler cannot tell them apart; only the two
  // lookups do.
  EXPECT_FALSE(powerUps.hasFlag(Tav_PowerUpManager::kHeartPowerUp));
}

TEST(Tav_PowerUpManagerTablesTest, registeringTwiceIsABrokenInvariant) {
  Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();
  // The catcher has to be alive before the second registration, because EXPECT_THROW needs the
  // failed assertion to arrive as an exception.
  TestSupport::AssertCatcher asserts;
  EXPECT_THROW(powerUps.registerPowerUps(), TestSupport::AssertionFired);
}

TEST(Tav_PowerUpManagerTablesTest, theEngineStartSwitchesTheFiveFlagsOnInItsOrder) {
  // The ids are written out as numbers instead of taken from the constants, so a changed constant
  // or a reordered list fails here. The vector comparison below checks order and length together.
  const std::vector<std::uint32_t> order({0xf48d2059u, 0x4c673afeu, 0xf02301c2u, 0xbd699071u, 0x9a6f5797u});
  std::vector<std::uint32_t> listed;
  for (NameId id : Tav_PowerUpManager::kEngineStartFlags) listed.push_back(id.value());
  EXPECT_EQ(listed, order);
  Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();
  powerUps.setEngineStartFlags();
  for (std::uint32_t id : order) EXPECT_EQ(powerUps.getFlag(NameId(id)), 1) << std::hex << id;
}

TEST_F(Tav_PowerUpManagerTest, exclusivePowerUpsSwitchEachOtherOff) {
  powerUps.enablePowerUp(Tav_PowerUpManager::kExclusivePowerUpB, 0, 1);
  powerUps.consumePowerUp(Tav_PowerUpManager::kExclusivePowerUpB, 0);
  // One use of seven is gone. The lowered count matters later: only because it stands at 6 can the
  // check for 7 show that being switched off also refills the slot.
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kExclusivePowerUpB, 0), 6);
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0, 1);

  powerUps.enablePowerUp(Tav_PowerUpManager::kExclusivePowerUpA, 0, 1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpA, 0), 1);
  // Enabling A reached over to B: it went off and its count returned from 6 to 7, although nobody
  // called enablePowerUp on B.
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpB, 0), 0);
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kExclusivePowerUpB, 0), 7);
  // a slot that is not exclusive stays on, and does not switch exclusive ones off
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 0), 1);
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0, 1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpA, 0), 1);
  // switching an exclusive slot off leaves the others as they are
  powerUps.enablePowerUp(Tav_PowerUpManager::kExclusivePowerUpB, 0, 0);
  // Only switching on triggers the exclusion. Passing 0 for B must leave A on, even though B was
  // already off.
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpA, 0), 1);
}

TEST_F(Tav_PowerUpManagerTest, usesCountDownAndTheLastOneSwitchesTheSlotOff) {
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0, 1);
  // The slot starts with 2 uses. The first consume leaves 1 and the slot on; the second would
  // leave 0, so the slot switches off and its count goes straight back to 2, ready for the next
  // enable.
  powerUps.consumePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0);
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 0), 1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 0), 1);
  powerUps.consumePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 0), 0);
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 0), 2);
  // a disabled slot counts down too; enabling one already on starts its count again
  powerUps.consumePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0);
  // The refilled count of 2 drops to 1 while the slot is off, so callers that want uses to count
  // only while a slot is on have to check isPowerUpEnabled themselves.
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 0), 1);
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0, 1);
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 0), 2);
  // the heart power-up has no use limit
  powerUps.enablePowerUp(Tav_PowerUpManager::kHeartPowerUp, 0, 1);
  for (int i = 0; i < 3; ++i) powerUps.consumePowerUp(Tav_PowerUpManager::kHeartPowerUp, 0);
  // A count of -1 stands for no limit. Consuming must leave it alone, since counting down from it
  // would give -2, -3 and so on.
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kHeartPowerUp, 0), -1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kHeartPowerUp, 0), 1);
  // slots without a time limit never run out
  powerUps.update(1.0e30f);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kHeartPowerUp, 0), 1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 0), 1);
}

TEST_F(Tav_PowerUpManagerTest, onlyTheFirstPlayerHasPowerUps) {
  // A slot call for player 1 is ignored. It must not fall through to player 0, whose slot has to
  // stay off.
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 1, 1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 0), 0);
  powerUps.enablePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 0, 1);
  // Player 0 now has the slot on with 2 uses, so a consume that ignored the player index would
  // show up as 1.
  powerUps.consumePowerUp(Tav_PowerUpManager::kTwoUsePowerUp, 1);
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 0), 2);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kTwoUsePowerUp, 1), 0);
  // For a player without slots, or for an unknown id, the count is also -1, the same value an
  // unlimited slot gives. The count alone therefore cannot tell whether a slot exists; hasPowerUp
  // can.
  EXPECT_EQ(powerUps.getPowerUpCount(Tav_PowerUpManager::kTwoUsePowerUp, 1), -1);
  EXPECT_EQ(powerUps.getPowerUpCount(NameId(0x12345678u), 0), -1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(NameId(0x12345678u), 0), 0);
}

TEST_F(Tav_PowerUpManagerTest, levelDataSetsAFlagForAnyPlayerAndSwitchesASlotForTheFirst) {
  ORV::Tav_EventPowerUp event;
  event.m_powerUpId = Tav_PowerUpManager::kPunch;
  event.m_value = 1;
  // The player index -1 names no player, yet the flag is set: flags are not kept per player, so
  // the index does not matter on this path.
  powerUps.onPowerUpEvent(event, -1);
  EXPECT_EQ(powerUps.getFlag(Tav_PowerUpManager::kPunch), 1);
  // The same -1 with a slot id does nothing, because a slot is switched through the player index
  // and only index 0 has slots.
  powerUps.applyPowerUp(Tav_PowerUpManager::kExclusivePowerUpA, 1, -1);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpA, 0), 0);
  powerUps.applyPowerUp(Tav_PowerUpManager::kExclusivePowerUpA, 1, 0);
  EXPECT_EQ(powerUps.isPowerUpEnabled(Tav_PowerUpManager::kExclusivePowerUpA, 0), 1);
  // An id that is neither a flag nor a slot is ignored, and applying it must not add it to either
  // table.
  powerUps.applyPowerUp(NameId(0x12345678u), 1, 0);
  EXPECT_FALSE(powerUps.hasFlag(NameId(0x12345678u)));
  EXPECT_FALSE(powerUps.hasPowerUp(NameId(0x12345678u)));
}

TEST_F(Tav_PowerUpManagerTest, theHeartPowerUpFillsAndEmptiesALivingPlayersHitPoints) {
  // The power-up manager is never handed this object, yet the calls below change its player, so
  // the two are linked through state outside this test.
  ORV::Tav_GameManager game;
  ORV::Tav_Player& player = game.getPlayer();
  // The starting values carry the test: with 1 of 2 hit points, both the rise to the maximum and
  // the drop back can be seen. They are asserted so that a changed default stops the test here.
  ASSERT_EQ(player.m_hitPoints, 1);
  ASSERT_EQ(player.m_maxHitPoints, 2u);
  powerUps.enablePowerUp(Tav_PowerUpManager::kHeartPowerUp, 0, 1);
  EXPECT_EQ(player.m_hitPoints, 2);
  // Switching the heart off takes the player down to 1 hit point, not 0, so losing the power-up
  // does not kill.
  powerUps.enablePowerUp(Tav_PowerUpManager::kHeartPowerUp, 0, 0);
  EXPECT_EQ(player.m_hitPoints, 1);
  // Zero hit points means dead. Enabling the heart must check for that before filling, or it would
  // bring the player back to life.
  player.m_hitPoints = 0;
  powerUps.enablePowerUp(Tav_PowerUpManager::kHeartPowerUp, 0, 1);
  EXPECT_EQ(player.m_hitPoints, 0) << "a dead player stays dead";
}

}  // namespace
