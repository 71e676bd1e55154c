#pragma once
// Tav_BossPlantAIComponent: the boss plant that grows through a level after
// the hero, along a chain of node actors (Tav_BossPlantNodeComponent). On each
// node it sends the node's reached event to its own actor (where the boss
// camera listens) and to the node's linked children, then plays the node's
// animation: once in place for a zero step, else cycle after cycle, each cycle
// carrying it one step further (the animation's root motion places it within
// the cycle), as many cycles as whole steps fit before the next node (a
// remainder above 0.97 of a step counts as one more). Then it goes on to the
// next node; the last node's animation loops. It plays faster while the
// player is far and slower while he is close; markers of its growth
// animation shake the camera.
//
// Tav_EventSetInitialNode starts the chain: from the first node linked from
// the sender, or (without fromSender) from the plant's own linked nodes in
// turn (at most 8), wrapping round. Unless the event's value says at once,
// a plant on its way finishes its current cycle first.
//
// A checkpoint keeps the plant's stage: the node it was growing from, the
// next one, its cycle and its rate. Brought back to that checkpoint, the plant
// stands at the start of that cycle, still, until the hero sets off again
// (moves more than kSetOffDistance from where he stood), and then grows on
// along its chain; a plant that had no node when the checkpoint was saved
// goes back to where it stood then and waits for its next initial-node event.
// A reload with no checkpoint state read forgets the nodes the same way.
//
// Template stream after AIComponent's fields: playerOffset Vector2 (0, 0),
// nearDistance f32 (5), farDistance f32 (10), nearRateFactor f32 (0.7),
// farRateFactor f32 (1.3), rateUpSpeed f32 (1), rateDownSpeed f32 (1).

#include <cstdint>

#include "engine/ai/AIComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class Tav_BossPlantNodeComponent;
class Tav_StimComponent;

class Tav_BossPlantAIComponent_Template final : public AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_BossPlantAIComponent_Template, AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BossPlantAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// From the plant to the point whose distance to the player sets the rate.
  Vector2 m_playerOffset{0.0f, 0.0f};
  float m_nearDistance = 5.0f;
  float m_farDistance = 10.0f;
  float m_nearRateFactor = 0.7f;
  float m_farRateFactor = 1.3f;
  /// Rate factor change per second, upwards and downwards.
  float m_rateUpSpeed = 1.0f;
  float m_rateDownSpeed = 1.0f;
};

class Tav_BossPlantAIComponent : public AIComponent {
  ORV_DECLARE_CLASS(Tav_BossPlantAIComponent, AIComponent)
  ORV_DECLARE_CREATABLE(Tav_BossPlantAIComponent)

 public:
  /// The most of its own linked nodes the plant walks through.
  static constexpr std::size_t kMaxOwnNodes = 8;
  /// A remainder of a step above this counts as a whole step.
  static constexpr float kWholeStepFraction = 0.97f;
  /// How far the hero moves, in world units, before a plant brought back to a checkpoint grows on.
  static constexpr float kSetOffDistance = 0.5f;

  /// The checkpoint passes keep the stage (nodes, cycle, rate) and where the plant stands.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  void onOwnerLoaded(LoadMode mode) override;
  /// Back to the stage the checkpoint kept, waiting for the hero; without one, no node.
  void onCheckpointLoaded() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void validate(bool& ok) override { ok = true; }

  /// The cycles of step that take the plant from one node to the next.
  static std::uint32_t stepsBetween(Vector2 from, Vector2 to, Vector2 step);
  /// The rate factor moved towards target by up x dt (or down x dt), never past it.
  static float approachRate(float factor, float target, float up, float down, float dt);
  /// The camera shake a growth marker starts; invalid for other markers.
  static NameId shakeForMarker(NameId marker);

  /// The plant goes to node (immediate: at once, else after its current cycle).
  void goToNode(Actor& node, bool immediate);

  ObjectHandle getCurrentNode() const { return m_currentNode; }
  ObjectHandle getNextNode() const { return m_nextNode; }
  ObjectHandle getPendingNode() const { return m_pendingNode; }
  std::uint32_t getCycle() const { return m_cycle; }
  float getRateFactor() const { return m_rateFactor; }
  std::int32_t getLastNodeIndex() const { return m_lastNodeIndex; }
  /// Brought back to a checkpoint's stage, the plant stands still until the hero sets off.
  bool isWaitingForPlayer() const { return m_waitingForPlayer != 0; }

 protected:
  /// Whether the node animation reached its end.
  virtual bool isNodeAnimAtEnd() const;
  /// The node animation's root motion since its first frame, in world units
  /// (unmirrored: the sub-animation's flags turn it), between whole frames
  /// by the cursor.
  virtual Vector2 nodeAnimRootOffset() const;
  /// The node animation's reverse and mirror flags.
  virtual void nodeAnimFlags(bool& reversed, bool& mirrored) const;

 private:
  const Tav_BossPlantAIComponent_Template& plantTemplate() const;
  void onSetInitialNode(const class Tav_EventSetInitialNode& event);
  void startNode(Actor& node);
  void enterNode(Actor& node);
  void restartNodeAnim();
  /// Takes the pending node when it resolves; false otherwise.
  bool takePendingNode();
  void adaptRate(const Tav_BossPlantNodeComponent& node, float dt);
  void place(const Actor& node, Vector2 step);
  /// While waiting at a checkpoint's stage: true while the plant still stands.
  bool holdForPlayer();

  /// What a checkpoint keeps of the plant (read back by a checkpoint load).
  struct Stage {
    std::uint32_t currentNode = 0;
    std::uint32_t nextNode = 0;
    std::uint32_t pendingNode = 0;
    std::uint32_t cycle = 0;
    float rateFactor = 1.0f;
    Vector2 pos;
  };

  Tav_StimComponent* m_stim = nullptr;
  ObjectHandle m_pendingNode{0u};
  ObjectHandle m_currentNode{0u};
  ObjectHandle m_nextNode{0u};
  std::uint32_t m_cycle = 0;
  std::uint32_t m_justStarted = 0;
  std::int32_t m_lastNodeIndex = -1;
  float m_rateFactor = 1.0f;
  Stage m_checkpointStage;
  bool m_hasCheckpointStage = false;
  std::uint32_t m_waitingForPlayer = 0;
  /// Where the hero stood when the plant began to wait (set on its first waiting update).
  float m_waitFromX = 0.0f;
  bool m_waitFromKnown = false;
};

}  // namespace ORV
