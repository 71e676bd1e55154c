#pragma once
// Tav_SwingComponent: a swing point. It watches the players its actor's
// player detector reports and latches one who comes into the cone below it:
// it sends him Tav_EventSwingLatch (its hero swing radius, latch half angle
// and hero swing factor), after which his own swing state drives him and
// tells the swing, every frame, the point his hands hold (setHangPoint). It
// keeps a simulated rope (length and angle, each a damped spring) that
// follows the hanging hero, reaches out to a hero nearby or draws back when
// nobody is near, and draws that rope from its actor. While a hero hangs on
// it, it tells the front end which way he should run afterwards: forward
// (code 2) while the rope points below the swing, backward (4) past the
// horizontal. A hero who lets go (Tav_EventSwingDetach) is refused for the
// relatch delay.
//
// Template stream (big-endian, no base fields): heroSwingRadius f32 (1),
// latchHalfAngle angle (pi/2), heroSwingFactor f32 (1), relatchDelay (2 s),
// maxReach (5), ropeLength (3), lengthStiffness (10), lengthDamping (1),
// angleStiffness (5), angleDamping (1), blendDuration (0.1 s), startActive
// u32 (1), restAngles (u32 count, "VAL" angles; pi/4, 3pi/4, 5pi/4, 7pi/4),
// then its drawing: ropeTexture path (none: the rope is not drawn), ropeWidth
// f32 (0.15), handBone and otherHandBone (name ids; invalid: none), the bones
// of a hanging hero's animation whose middle holds the rope's end.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/render/QuadBatch.h"

namespace ORV {

class AnimatedComponent;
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
  FilePath m_ropeTexture;
  float m_ropeWidth = 0.15f;
  NameId m_handBone;
  NameId m_otherHandBone;
};

class Tav_SwingComponent final : public ActorComponent {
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

  Tav_SwingComponent() = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void update(float dt) override;
  void draw() override;
  void onEvent(Event* event) override;

  /// The point a hanging hero's hands hold: every rope following that hero takes it.
  void setHangPoint(Vector2 point, ObjectHandle actor);

  const std::vector<SwingRopeRecord>& getRopes() const { return m_ropes; }
  const std::vector<IgnoredHero>& getIgnoreList() const { return m_ignoreList; }
  /// Where the rope's drawn end is this frame: a hanging hero's hands (see handBone), else the end of
  /// the simulated rope, a short length hanging straight down when nobody is near.
  Vector2 ropeEnd(const SwingRopeRecord& rope) const;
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
  /// The middle of the hero's hand bones as his animation last posed them; false without them.
  bool heroHands(ObjectHandle hero, Vector2& out) const;
  /// The latch arc's start and end, from the actor's angle.
  void latchArc(float& start, float& end) const;

  DetectorComponent* m_playerDetector = nullptr;
  AnimatedComponent* m_animComponent = nullptr;
  std::vector<IgnoredHero> m_ignoreList;
  std::vector<SwingRopeRecord> m_ropes;
  QuadBatch m_ropeQuads;
  bool m_ropeDrawn = false;
};

}  // namespace ORV
