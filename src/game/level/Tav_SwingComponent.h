#pragma once
// Tav_SwingComponent: a swing point. It watches the players its actor's
// player detector reports and latches one who comes into the cone below it:
// it sends him Tav_EventSwingLatch (its hero swing radius, latch half angle
// and hero swing factor), after which his own swing state drives him and
// tells the swing, every frame, the point his hands hold (setHangPoint). It
// keeps a simulated rope (length and angle, each a damped spring) that
// follows the hanging hero, reaches out to a hero nearby or draws back when
// nobody is near. The swing draws nothing itself: its actor's animated
// component asks it for its inputs every frame (updateAnimInput) and draws
// the rope from them, so the rope seen is the rope simulated. While a hero
// hangs on it, it tells the front end which way he should run afterwards:
// forward (code 2) while the rope points below the swing, backward (4) past
// the horizontal. A hero who lets go (Tav_EventSwingDetach) is refused for
// the relatch delay.
//
// Anim inputs (found by name id once the animation's resources are ready;
// an input the animation does not declare is not written): per rope, its
// state (0 to 6), its angle (the shown angle, mirrored on a flipped actor,
// in [0, 2pi)) and whether it is busy (neither inactive nor idle), one
// shared input kept at 0, and, per rope, "ropeLength0" to "ropeLength3", the
// shown length, which the animation stretches the rope to.
//
// Template stream (big-endian, no base fields): heroSwingRadius f32 (1),
// latchHalfAngle angle (pi/2), heroSwingFactor f32 (1), relatchDelay (2 s),
// maxReach (5), ropeLength (3), lengthStiffness (10), lengthDamping (1),
// angleStiffness (5), angleDamping (1), blendDuration (0.1 s), startActive
// u32 (1), restAngles (u32 count, "VAL" angles; pi/4, 3pi/4, 5pi/4, 7pi/4).

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class DetectorComponent;

class Tav_SwingComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_SwingComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_SwingComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_heroSwingRadius = 1.0f;
  float m_latchHalfAngle = 1.5707964f;
  float m_heroSwingFactor = 1.0f;
  float m_relatchDelay = 2.0f;
  float m_maxReach = 5.0f;
  float m_ropeLength = 3.0f;
  float m_lengthStiffness = 10.0f;
  float m_lengthDamping = 1.0f;
  float m_angleStiffness = 5.0f;
  float m_angleDamping = 1.0f;
  float m_blendDuration = 0.1f;
  std::uint32_t m_startActive = 1;
  std::vector<float> m_restAngles{0.7853982f, 2.3561945f, 3.9269910f, 5.4977875f};
};

class Tav_SwingComponent final : public ActorComponent, public IUpdateAnimInputCriteria {
  ORV_DECLARE_CLASS(Tav_SwingComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_SwingComponent)

 public:
  /// Where a rope's animation stands. A marker of the rope's animation moves it
  /// on from Opening, ReachingOut and GoingBack.
  enum class RopeState : std::int32_t {
    Inactive = 0,
    /// Just switched on: Opening from the next update.
    Starting = 1,
    Opening = 2,
    Idle = 3,
    /// A hero came in reach: the rope reaches out to him.
    ReachingOut = 4,
    /// Holding the hero; GoingBack once he is gone.
    Holding = 5,
    GoingBack = 6,
  };

  /// One rope of the swing.
  struct SwingRopeRecord {
    RopeState state = RopeState::Inactive;
    ObjectHandle actor{0u};
    float length = 0.0f;
    float angle = 0.0f;
    float lengthSpeed = 0.0f;
    float angleSpeed = 0.0f;
    Vector2 hangPoint;
    float blendTime = 0.0f;
    float shownLength = 0.0f;
    float shownAngle = 0.0f;
    bool latched = false;
  };
  struct IgnoredHero {
    ObjectHandle actor{0u};
    float seconds = 0.0f;
  };

  /// Ropes a swing can have, each with its own inputs and marker.
  static constexpr std::uint32_t kMaxRopes = 4;
  /// The state, angle and busy inputs of the four ropes, then the shared one.
  static constexpr std::uint32_t kInputCount = 3 * kMaxRopes + 1;

  Tav_SwingComponent() = default;
  ~Tav_SwingComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onPostResourcesReady() override;
  void onActorClearComponents() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  /// Writes the ropes into the animated component's inputs (it calls this before its tree runs).
  void updateAnimInput() override;

  /// The point a hanging hero's hands hold: every rope following that hero takes it.
  void setHangPoint(Vector2 point, ObjectHandle actor);

  const std::vector<SwingRopeRecord>& getRopes() const { return m_ropes; }
  const std::vector<IgnoredHero>& getIgnoreList() const { return m_ignoreList; }
  /// The angle the animation is given for a rope shown at shownAngle: mirrored (-(a + pi)) on a flipped
  /// actor, then wrapped into [0, 2pi).
  static float animAngle(float shownAngle, bool flipped);
  /// The direction angle of a vector: acos of its unit x, signed by y ((0, 0) counts as (1, 0)).
  static float directionAngle(Vector2 v);

 private:
  const Tav_SwingComponent_Template& swingTemplate() const;
  void latchTest();
  void updateRope(SwingRopeRecord& rope, std::uint32_t index, float dt);
  /// Follows the rope's hero; false when he is gone and the rope let him go.
  bool followHero(SwingRopeRecord& rope, bool clamp, float dt);
  void freeRope(SwingRopeRecord& rope, std::uint32_t index, float dt);
  /// Whether a hero can be reached: alive, enabled, at the swing's depth, within its reach.
  bool canReach(ObjectHandle hero) const;
  Vector2 position() const;
  /// The latch arc's start and end, from the actor's angle.
  void latchArc(float& start, float& end) const;

  DetectorComponent* m_playerDetector = nullptr;
  AnimatedComponent* m_animComponent = nullptr;
  std::vector<IgnoredHero> m_ignoreList;
  std::vector<SwingRopeRecord> m_ropes;
  /// Indexes into the animated component's inputs: state, angle and busy of rope i at i, 4 + i and
  /// 8 + i, the shared input last; -1 until found (or when the animation has no such input).
  std::int32_t m_inputIndex[kInputCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t m_lengthInputIndex[kMaxRopes] = {-1, -1, -1, -1};
};

}  // namespace ORV
