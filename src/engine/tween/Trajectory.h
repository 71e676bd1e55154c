#pragma once
// Trajectories: chains of node actors joined by links. Each node carries a
// TrajectoryNodeComponent and links to the node after it; the tags of a link
// say how the stretch to that node is travelled (move type, speed, an
// animation, a flip at the middle). An actor with a
// TrajectoryFollowerComponent linked to the first node travels the chain at a
// smoothed speed when triggered (or at load), setting its position, angle,
// depth and flip from the current stretch each frame.
//
// Node template stream: round corner (i32, 1), a NameId nothing reads.
// Follower template stream: speed, speed smoothing, follow camera, no restart
// while following, destroy at end, drive animation input, start on load, use
// trajectory angle, use trajectory depth, keep speed, two unused f32.

#include <cstdint>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

/// Link tag keys and move types of trajectory links (hashed names of scene data).
namespace TrajectoryTags {
inline constexpr NameId kMoveType{0xa7fb4edau};
inline constexpr NameId kSpeed{0xfb6e8b46u};
inline constexpr NameId kAnimation{0x091537e1u};
inline constexpr NameId kFlipAtMiddle{0x1fde44ecu};
inline constexpr NameId kSkip{0xe2685308u};
}  // namespace TrajectoryTags

namespace TrajectoryMove {
inline constexpr NameId kDefault{0xaf54ed04u};
inline constexpr NameId kPlainB{0x4b05aaa2u};
inline constexpr NameId kPlainC{0xcc7648ccu};
inline constexpr NameId kFacingRounded{0x562c0d7du};
inline constexpr NameId kFacing{0xff151929u};
inline constexpr NameId kJumpFlat{0x033946b4u};
inline constexpr NameId kJumpHigh{0x8d84424bu};
inline constexpr NameId kTurnReversed{0x13bd362du};
inline constexpr NameId kTurnForward{0xcf91754bu};
inline constexpr NameId kSkipStretch{0xf348ad9au};
}  // namespace TrajectoryMove

class TrajectoryNodeComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(TrajectoryNodeComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(TrajectoryNodeComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_roundCorner = 1;
  NameId m_name;
};

class TrajectoryNodeComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(TrajectoryNodeComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(TrajectoryNodeComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;

  LinkComponent* getLinkComponent() const { return m_link; }
  /// The template's round-corner flag (set without a template).
  bool roundsCorner() const;

 private:
  LinkComponent* m_link = nullptr;
};

/// The first component of actor that is a trajectory node, or null.
TrajectoryNodeComponent* findTrajectoryNodeComponent(Actor* actor);

/// How the stretch between two consecutive nodes is travelled.
struct TrajectoryLinkData {
  /// Defaults, not valid.
  void reset();
  /// Reads the link from a to b (or else from b to a) and its tags.
  void build(Actor* a, Actor* b);

  bool valid = false;
  /// a lies right of b.
  bool leftward = false;
  LinkChildEntry entry;
  NameId moveType = TrajectoryMove::kDefault;
  /// -1: no speed of its own.
  float speed = -1.0f;
  NameId animation;
  bool flipAtMiddle = false;
};

/// The nodes around the follower: previous, current, next, after next.
struct TrajectoryNodeWindow {
  /// Stores the nodes and reads their links; no current node clears everything.
  /// The distance travelled and the reversed state stay.
  void set(ObjectHandle previous, ObjectHandle current, ObjectHandle next, ObjectHandle afterNext);
  TrajectoryNodeComponent* getCurrentNode() const;
  TrajectoryNodeComponent* getNextNode() const;

  ObjectHandle nodes[4] = {ObjectHandle(ObjectHandle::kNone), ObjectHandle(ObjectHandle::kNone),
                           ObjectHandle(ObjectHandle::kNone), ObjectHandle(ObjectHandle::kNone)};
  /// previous to current, current to next, next to after next.
  TrajectoryLinkData links[3];
  float distance = 0.0f;
  float progress = 0.0f;
  bool reversed = false;
  Vector2 currentPosition{0.0f, 0.0f};
  float currentDepth = 0.0f;
  // output
  Vector2 position{0.0f, 0.0f};
  float depth = 0.0f;
  float angle = 0.0f;
  bool flip = false;
};

/// The shape of the current stretch, rebuilt from the window at every step.
struct TrajectorySegment {
  void build(const TrajectoryNodeWindow& window);
  Vector3 positionAt(float s) const;
  /// Not normalised.
  Vector3 directionAt(float s) const;

  NameId moveType = TrajectoryMove::kDefault;
  Vector3 p0{0.0f, 0.0f, 0.0f};
  float r0 = 0.0f;
  Vector3 p1{0.0f, 0.0f, 0.0f};
  float r1 = 0.0f;
  Vector3 direction{0.0f, 0.0f, 0.0f};
  bool roundStart = false;
  bool roundEnd = false;
  Vector3 startCurve[3];
  Vector3 endCurve[3];
  Vector3 jump[4];
  float startLength = 0.0f;
  float straightLength = 0.0f;
  float endLength = 0.0f;
  float totalLength = 0.0f;
  float wayInAngle = 0.0f;
  float wayOnAngle = 0.0f;
  Vector3 straightStart{0.0f, 0.0f, 0.0f};
  Vector3 straightEnd{0.0f, 0.0f, 0.0f};
};

class TrajectoryFollowerComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(TrajectoryFollowerComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(TrajectoryFollowerComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_speed = 1.0f;
  /// Per-frame factor by which the speed approaches its target.
  float m_speedSmoothing = 1.0f;
  std::int32_t m_followCamera = 0;
  std::int32_t m_noRestartWhileFollowing = 0;
  std::int32_t m_destroyAtEnd = 0;
  std::int32_t m_driveAnimInput = 1;
  std::int32_t m_startOnLoad = 0;
  std::int32_t m_useTrajectoryAngle = 1;
  std::int32_t m_useTrajectoryDepth = 1;
  float m_keepSpeed = 0.0f;
  float m_unusedA = 0.0f;
  float m_unusedB = 1.0f;
};

class TrajectoryFollowerComponent : public ActorComponent, public IUpdateAnimInputCriteria {
  ORV_DECLARE_CLASS(TrajectoryFollowerComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(TrajectoryFollowerComponent)

 public:
  /// The animation input that receives the progress on the stretch.
  static constexpr NameId kProgressInput{0x99057a36u};

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void update(float dt) override;
  /// An activated EventTrigger starts the follow (unless a running one may not restart).
  void onEvent(Event* event) override;
  /// Writes the progress into the animation input, unless a node was passed without animation.
  void updateAnimInput() override;

  /// Sets the target speed (and the current one when immediate); stretch and template speeds no longer apply.
  void setSpeed(bool immediate, float speed);
  /// Begins at the first linked node; nothing without one.
  void start();

  bool isFollowing() const { return m_following; }
  const TrajectoryNodeWindow& getWindow() const { return m_window; }
  float getCurrentSpeed() const { return m_currentSpeed; }
  float getTargetSpeed() const { return m_targetSpeed; }

 private:
  const TrajectoryFollowerComponent_Template* followerTemplate() const;
  void step(float dt, Vector2 offset);
  /// Advances on the current stretch; true when it is finished.
  bool advance(bool& flip, Vector3& position, Vector3& tangent);

  bool m_following = false;
  TrajectoryNodeWindow m_window;
  bool m_animInputSkip = false;
  float m_currentSpeed = 0.0f;
  float m_targetSpeed = 0.0f;
  bool m_speedOverridden = false;
  bool m_angleFlip = false;
  Vector2 m_lastCameraPosition{0.0f, 0.0f};
  Vector2 m_cameraMovement{0.0f, 0.0f};
  bool m_startPending = false;
  LinkComponent* m_link = nullptr;
  AnimatedComponent* m_animated = nullptr;
};

}  // namespace ORV
