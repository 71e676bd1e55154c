#pragma once
// Tav_PlatformTreeComponent: a plant that grows its platforms out of itself
// and pulls them back in. Its platforms are the actors linked to it with the
// tree tag; each flies between the tree's growth point and its own placed
// position along a cubic curve (leaving upwards, turning to its own angle
// near the end), after a random delay of its own, at the tree's growth speed.
// The tree opens and closes on "open", "close", a toggle and triggers, playing
// an animation for each of its 13 phases:
//
//   3 closed idle -> 5 opening start -> 6 opening (until every child is out)
//   -> 7 opened wait -> 8 opening end -> 1 open idle -> 9 closing start
//   -> 10 closing (until every child is in) -> 11 closed wait
//   -> 12 closing end -> 3; 2 and 4 react to a player arriving (open, closed).
//
// A child with a platform component takes its stage from how far out it is
// (with the tree's hysteresis limits) and is moved only when the platform
// allows; a child with a bounce trigger is switched on while opening and off
// when closed. The tree's link curve draws a branch to each child, growing
// out after it and reaching it at the branch share of its way. The random
// delays come from the session's stream of mechanism delays
// (EngineRandomStream::kMechanismDelays), seeded with the session, so a run
// replays the same way and the delays never shift the gameplay draws.
//
// Template stream: ignoreTriggers i32, maxDelay (1 s), growSpeed (3),
// extraFloat (read, unused here; the Bezier tree, which embeds this template
// for its controller, takes it as its speed randomness), symmetricEase i32, alignStart (0.8), branchShare
// (0.5), stageLimits (4 f32: 0.1, 0.1, 0.7, 0.7), animOpenIdle,
// animClosedIdle, animEnd, animStart, animGrowing (NameIds), openWait,
// closeWait (s), softCollision (group), reactToPlayers i32, extraAnim (read,
// unused), animOpenReact, animClosedReact, toggleCollision (1),
// pauseWhenOpen (0). Instance: startOpen (1).

#include <array>
#include <cstdint>
#include <map>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "game/ai/core/Tav_SoftCollision.h"

namespace ORV {

class AnimLightComponent;
class AnimatedComponent;
class DetectorComponent;
class LinkComponent;
class LinkCurveComponent;

class Tav_PlatformTreeComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(Tav_PlatformTreeComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlatformTreeComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void onTemplateLoaded() override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_ignoreTriggers = 0;
  float m_maxDelay = 1.0f;
  float m_growSpeed = 3.0f;
  /// Unused by this tree; the Bezier tree's speed randomness.
  float m_extraFloat = 0.0f;
  std::int32_t m_symmetricEase = 0;
  float m_alignStart = 0.8f;
  float m_branchShare = 0.5f;
  /// {rise to 1, fall to 0, rise to 2, fall to 1}.
  std::array<float, 4> m_stageLimits{0.1f, 0.1f, 0.7f, 0.7f};
  NameId m_animOpenIdle;
  NameId m_animClosedIdle;
  NameId m_animEnd;
  NameId m_animStart;
  NameId m_animGrowing;
  float m_openWait = 0.0f;
  float m_closeWait = 0.0f;
  Tav_SoftCollision_Template m_softCollision;
  std::int32_t m_reactToPlayers = 0;
  NameId m_extraAnim;
  NameId m_animOpenReact;
  NameId m_animClosedReact;
  std::int32_t m_toggleCollision = 1;
  std::int32_t m_pauseWhenOpen = 0;
  /// 1 / m_branchShare, computed after loading.
  float m_branchShareInverse = 2.0f;
};

class Tav_PlatformTreeComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(Tav_PlatformTreeComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(Tav_PlatformTreeComponent)

 public:
  /// The link tag of the tree's platforms.
  static constexpr NameId kChildTag{0xe9a02da4u};
  /// The EventGeneric id that opens a closed tree and closes an open one.
  static constexpr NameId kToggleId{0x34aae99du};

  struct TreeChildRecord {
    float delay = 0.0f;
    float travelTime = 0.0f;
    float progress = 0.0f;
  };

  Tav_PlatformTreeComponent() = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onSceneActivated() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onActivated() override;
  void onEvent(Event* event) override;

  /// Every child out at its place at once; the tree in its open idle.
  void openAtOnce();
  /// Every child in the tree at once; the tree in its closed idle.
  void closeAtOnce();

  /// The phases, numbered as the tree's animations are listed.
  enum class Phase : std::int32_t {
    /// Not yet placed: before its scene is active.
    Unset = 0,
    OpenIdle = 1,
    /// A player arrived while it stood open.
    OpenReact = 2,
    ClosedIdle = 3,
    /// A player arrived while it stood closed.
    ClosedReact = 4,
    OpeningStart = 5,
    /// Until every child is out.
    Opening = 6,
    OpenedWait = 7,
    OpeningEnd = 8,
    ClosingStart = 9,
    /// Until every child is in.
    Closing = 10,
    ClosedWait = 11,
    ClosingEnd = 12,
  };

  Phase getPhase() const { return m_phase; }
  const std::map<std::uint32_t, TreeChildRecord>& getChildren() const { return m_children; }
  bool getStartOpen() const { return m_startOpen != 0; }
  void setStartOpen(bool open) { m_startOpen = open ? 1 : 0; }

 private:
  const Tav_PlatformTreeComponent_Template& treeTemplate() const;
  void enterPhase(Phase phase);
  void stepPhase(float dt);
  void stepChildren(float dt);
  TreeChildRecord& recordFor(Actor& child);
  /// Plays anim; false when it is not there to play.
  bool play(NameId anim);
  bool isAnimFinished() const;
  void setCollisionOff(std::int32_t value);
  /// Every tagged child, with its record, at progress (1: out at its place, 0: in the tree).
  void placeAllAtOnce(bool open);
  bool isGrowing() const;
  /// Standing open (or not yet placed): a close or a toggle closes it.
  bool isOpen() const;
  /// Standing closed (or not yet placed): an open or a toggle opens it.
  bool isClosed() const;
  /// Draws the branch to child that far (0 none, 1 all the way).
  void setBranch(const Actor& child, float share);

  LinkComponent* m_link = nullptr;
  LinkCurveComponent* m_linkCurve = nullptr;
  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  DetectorComponent* m_playerDetector = nullptr;
  std::int32_t m_startOpen = 1;
  float m_clock = 0.0f;
  std::map<std::uint32_t, TreeChildRecord> m_children;
  Phase m_phase = Phase::Unset;
  float m_phaseTime = 0.0f;
  std::int32_t m_lastPlayerCount = 0;
  Tav_SoftCollision m_softCollision;
  std::int32_t m_collisionOff = 0;
};

}  // namespace ORV
