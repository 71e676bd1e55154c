/*
 * Stores a punch, picks the feedback id and direction its receivers see, and maps a hero attack to
 * a hit type. The last is static, so a sender can work out the type before it has a stim.
 */
#include "game/events/PunchStim.h"

#include "engine/actors/Actor.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/Tav_StimDirection.h"

namespace ORV {

void PunchStim::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  HitStim::serializeFields(serializer, flags);
  serializer.serializeEnumBegin("hitType", m_hitType);
  // the types data names; others (3, 5, 7 and those only code produces) are given as numbers
  serializer.serializeEnumLabel(std::int32_t(PunchHitType::None), "None");
  serializer.serializeEnumLabel(std::int32_t(PunchHitType::KnockBack), "KnockBack");
  serializer.serializeEnumLabel(std::int32_t(PunchHitType::Uppercut), "Uppercut");
  serializer.serializeEnumLabel(std::int32_t(PunchHitType::Push), "Push");
  serializer.serializeEnumLabel(std::int32_t(PunchHitType::Blast), "Blast");
  serializer.serializeEnumEnd();
  serializer.serializeF32("punchValue", m_punchValue);
  serializer.serializeI32("radialDirection", m_radialDirection);
  serializer.serializeF32("factor", m_factor);
}

NameId PunchStim::getFeedbackId() const {
  // Tested first, so a jab keeps its own id whatever the sender's size or the level.
  if (m_hitType == std::int32_t(PunchHitType::Jab)) return kFeedbackJab;
  if (const Actor* sender = resolveActorHandle(getSender())) {
    // A sender with initial scale 1.0 and current scale 0.5 counts as shrunk, and the level is
    // then ignored.
    if (sender->getWorldInitialScale().x > sender->getScale().x) {
      return m_direction == Vector2(0.0f, 1.0f) ? kFeedbackShrunkUp : kFeedbackShrunk;
    }
  }
  if (m_level == 0) return kFeedbackLevel0;
  if (m_level == 1) return kFeedbackLevel1;
  return kFeedbackStrong;
}

Vector2 PunchStim::getDirectionFor(Vector2 receiverPosition) const {
  return stimDirectionSeenBy(m_radialDirection != 0, getDirection(), m_position, receiverPosition);
}

PunchHitType PunchStim::hitTypeForHeroAttack(std::int32_t attackKind, bool aimedNinetyDegreesOff) {
  using Kind = Tav_HeroAttackKind;
  const auto is = [attackKind](Kind kind) { return attackKind == attackKindNumber(kind); };
  // The order decides when two cases apply: a SlidePunch aimed 90 degrees off is still a Lift,
  // while a ChargedPunch aimed that way becomes an Uppercut and never reaches Jab.
  if (is(Kind::CompactPunch) || is(Kind::SlidePunch)) return PunchHitType::Lift;
  if (is(Kind::UpPunch) || aimedNinetyDegreesOff) return PunchHitType::Uppercut;
  if (is(Kind::ChargedPunch)) return PunchHitType::Jab;
  if (is(Kind::DownPunch)) return PunchHitType::Blast;
  return PunchHitType::KnockBack;
}

}  // namespace ORV
