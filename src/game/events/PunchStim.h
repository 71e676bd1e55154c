#pragma once
// PunchStim: every hit in the game (the hero's punches, enemy and hazard hits),
// and RehitStim, a hit an enemy relays to its neighbours so that every relay
// credits the same first attacker.
//
// A punch is taken from the stims manager's pool (then queued for delivery to
// every actor its shape touches, or sent to chosen actors and given back) or
// built on the stack and sent to one actor. Receivers choose their reaction by
// hit type and level; the hero reacts to types 1 and 2 with a lift, 4 with a
// push, 6 with a blast and to the others with a knock-back.
//
// Stored: the HitStim part, hitType (an enumeration: its 32-bit value),
// punchValue, radialDirection, factor. RehitStim stores the same.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/events/EventStim.h"
#include "game/events/Tav_HeroAttackKind.h"

namespace ORV {

/// The hit types the game produces (PunchStim::m_hitType holds any i32 that data gives).
enum class PunchHitType : std::int32_t {
  None = -1,
  /// The default: every relayed hit, and hero attacks without a type of their own.
  KnockBack = 0,
  /// Hero attacks straight up (Tav_HeroAttackKind::UpPunch) and attacks aimed 90 degrees off.
  Uppercut = 1,
  /// Hero attacks compact and out of a slide; an enemy hurt by a dangerous ground.
  Lift = 2,
  /// Hazards and enemies: bullets, fire, bounce triggers, dangerous bouncy ground.
  Push = 4,
  /// Hero attacks straight down: breakables take their fixed damage.
  Blast = 6,
  /// Hero punches (Tav_HeroAttackKind::ChargedPunch): a feedback effect of its own.
  Jab = 9,
};

class PunchStim : public HitStim {
  ORV_DECLARE_EVENT(PunchStim, HitStim)
  ORV_EVENT_STORED_FIELDS

  /// Feedback ids a punch answers (the hitter's side of a feedback effect pair).
  static constexpr NameId kFeedbackJab{0x5278eb1cu};
  static constexpr NameId kFeedbackShrunkUp{0xc45c7eafu};
  static constexpr NameId kFeedbackShrunk{0x6287b62bu};
  static constexpr NameId kFeedbackLevel0{0x5866e4b7u};
  static constexpr NameId kFeedbackLevel1{0xf02acaafu};
  static constexpr NameId kFeedbackStrong{0xd4c1a6fbu};

  /// The feedback id of the hit: the jab's own; for a live sender shrunk below
  /// its initial scale (world initial scale x above its scale x), one for a hit
  /// straight up (direction exactly (0, 1)) and one for others; otherwise by
  /// level: 0, 1, and one for every higher level. A sender that does not
  /// resolve (none, stale, or past the handle table) counts as not shrunk.
  NameId getFeedbackId() const override;
  /// The direction a receiver at receiverPosition is hit in: away from the
  /// stim's position for a radial punch ((0, 0) at that very position), else
  /// getDirection.
  Vector2 getDirectionFor(Vector2 receiverPosition) const;

  /// The hit type of a hero attack of attackKind (a Tav_HeroAttackKind number):
  /// CompactPunch and SlidePunch give Lift, UpPunch gives Uppercut; otherwise an
  /// attack aimed exactly 90 degrees off gives Uppercut; otherwise ChargedPunch gives
  /// Jab, DownPunch Blast and any other KnockBack.
  static PunchHitType hitTypeForHeroAttack(std::int32_t attackKind, bool aimedNinetyDegreesOff);

  /// A PunchHitType value, or another value from data.
  std::int32_t m_hitType = 0;
  /// From the hero's tuning; receive-hit actions keep it with the hit.
  float m_punchValue = 0.0f;
  /// Non-zero: receivers are hit away from the stim's position (getDirectionFor).
  std::int32_t m_radialDirection = 0;
  /// One punch action of the hero (his punch counter); receivers remember the last.
  std::uint32_t m_punchId = 0;
  /// Every sender leaves it at 1; the hero keeps it with a received hit.
  float m_factor = 1.0f;
  /// Non-zero: a ground enemy already reacting to a hit from the same sender ignores this one.
  std::uint32_t m_ignoreWhileReacting = 0;
};

class RehitStim final : public PunchStim {
  ORV_DECLARE_EVENT(RehitStim, PunchStim)
 public:
  /// The actor credited with the hit that started the relays.
  ObjectHandle m_firstAttacker{0u};
};

}  // namespace ORV
