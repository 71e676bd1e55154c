// Queries are answered in place: one nobody answers comes back with the
// defaults that mean "no answer"; the pedestal query keeps at most ten carried
// actors; the fog's colour travels packed as 0xAARRGGBB.

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/events/Tav_DynamicFogEvents.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/events/Tav_HangEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_StoneEvents.h"

namespace {

// The actor gets each query directly and must leave it as constructed. "No answer" is not always
// zero: the edge index and hit type stay at -1, while pushable and can-be-attacked stay at 1, so
// silence there counts as yes.
TEST(GameQueryEventsTest, aQueryNobodyAnswersKeepsItsNoAnswerDefaults) {
  ORV::EngineRuntime engine;
  ORV::Actor silent;
  ORV::Tav_EventQueryAIData data;
  ORV::Tav_EventQueryHangInfo hang;
  ORV::Tav_EventQueryHitType hitType;
  ORV::Tav_EventQueryDisableAirControlInfo airControl;
  ORV::Tav_EventQueryCanActivateStone stone;
  ORV::Tav_EventQueryCanBeAttacked attackable;
  for (ORV::Event* query :
       std::initializer_list<ORV::Event*>{&data, &hang, &hitType, &airControl, &stone, &attackable}) {
    silent.onEvent(query);
  }
  EXPECT_EQ(data.m_radius, 0.0f);
  EXPECT_EQ(data.m_pushable, 1.0f);
  EXPECT_EQ(data.m_shrunk, 0);
  EXPECT_EQ(hang.m_edgeIndex, -1);
  EXPECT_EQ(hang.m_stance, 1u);
  EXPECT_EQ(hang.m_onRope, 0);
  EXPECT_EQ(hitType.m_hitType, -1);
  EXPECT_EQ(airControl.m_words[0], 0u);
  EXPECT_EQ(airControl.m_value, 1);
  EXPECT_EQ(airControl.m_moreWords[1], 0u);
  EXPECT_EQ(stone.m_words[0], 0u);
  EXPECT_EQ(stone.m_words[1], 0u);
  EXPECT_EQ(attackable.m_canBeAttacked, 1);
}

// The ten accepted handles run from 0x01000100 to 0x01000109. The eleventh is refused by the
// return value, and neither the count nor the last kept entry changes.
TEST(GameQueryEventsTest, aPedestalQueryKeepsTenCarriedActorsAndDropsTheRest) {
  ORV::Tav_EventQueryPedestalInfo info;
  for (std::uint32_t i = 0; i < ORV::Tav_EventQueryPedestalInfo::kMaxCarried; ++i) {
    EXPECT_TRUE(info.appendCarried(ORV::ObjectHandle(0x01000100u + i)));
  }
  EXPECT_FALSE(info.appendCarried(ORV::ObjectHandle(0x010001ffu)));
  EXPECT_EQ(info.m_carriedCount, 10u);
  EXPECT_EQ(info.m_carried[9].value(), 0x01000109u);
  EXPECT_EQ(info.m_value, 1);
}

TEST(GameQueryEventsTest, fogColoursTravelAsBytesOfAnArgbWord) {
  const ORV::ColorRGBA red = ORV::fogColorFromPacked(0x80FF0000u);
  EXPECT_EQ(red.r, 1.0f);
  EXPECT_EQ(red.g, 0.0f);
  EXPECT_EQ(red.b, 0.0f);
  // Alpha 0x80 is 128 of 255, about 0.50196, not exactly one half.
  EXPECT_NEAR(red.a, 0.50196f, 1e-5f);
  // Packing truncates, so a channel that came back slightly below its byte would lose one; these
  // words must survive unpacking and packing unchanged.
  for (std::uint32_t argb : {0x80FF0000u, 0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0xFE01807Fu}) {
    EXPECT_EQ(ORV::packFogColor(ORV::fogColorFromPacked(argb)), argb) << std::hex << argb;
  }
  // channels outside [0, 1] pack as their nearest byte; the others truncated
  EXPECT_EQ(ORV::packFogColor(ORV::ColorRGBA(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF007Fu);
}

}  // namespace
