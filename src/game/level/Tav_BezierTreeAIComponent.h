#pragma once
// Tav_BezierTreeAIComponent: a plant of branches that grow out of the actor
// and retract into it. Each branch is a smooth curve through nodes the level
// designer placed on the actor (local positions, angles, widths, tangent
// lengths), drawn as a textured strip whose width follows the nodes. A growth
// value (0 to 1) per branch says how much of it is out; the grown part gives
// a collision polyline (one side, the other, or a closed outline whose tip is
// one point when the last node is thin), carries the tip actor (a platform)
// at its end and decoration actors at its nodes, and the tree pushes the
// actors around it softly. A node may play a named tween set of the template,
// moving in its own frame and widening the branch by the set's scale. The
// strip is one repeated body or, when the texture's atlas has the cells, a
// body ended by a tip cap (and started by a base cap); its width and alpha
// taper at both ends of what is grown.
//
// A tip platform takes its stage from the eased growth of its branch, and a
// platform busy with its stage holds the branch where it is; pulled in, it
// folds down from its top stage first.
//
// A growth controller decides when the branches move, playing the actor's
// animations on the way:
//   1 grown idle, 2 reaction while grown, 3 retracted idle, 4 reaction while
//   retracted, 5 start growing, 6 growing, 7 grown and waiting, 8 end of
//   growth, 9 start retracting, 10 retracting, 11 retracted and waiting,
//   12 end of retraction (0: not started).
// "open" grows a retracted tree, "close" retracts a grown one, an activated
// trigger toggles (ignored while moving), a player entering its detector
// plays a reaction; two generic events reset it grown or retracted at once.
//
// Template stream after the graphic fields: startAtActor i32 (1), tipFullWidth
// i32 (1), rootBone NameId, polylineMaterial path, polylineMode enum (3),
// startTaperLength, endTaperLength, startWidth, middleWidth, endWidth,
// polylineStartOffset, polylineEndOffset f32 (0), polylineSpacing f32 (1),
// drawParams (group), tipCapUV u32 (0), baseCapUV u32 (1), baseCapLength f32
// (1), bodyUV u32 (2), tipCapLength f32 (1), uvScaleWithLength i32 (1),
// uvFromTip i32 (1), uvScrollSpeed f32 (0), nodeTweens (tween sets),
// tipActorPath path, tipOffset f32,
// nodeActors (u32 count, then groups of id NameId, actorPath path,
// scaleWithBranch i32, offset Vector3, angleOffset angle), growFx NameId,
// controller (group: a whole Tav_PlatformTreeComponent_Template, of which the
// tree reads the grow speed, extraFloat as the speed randomness r,
// symmetricEase as its curve mode, the stage limits of tip platforms, the
// seven animations, the two waits, reactToPlayers and the soft collision),
// collisionOnlyWhenGrown i32 (0).
// Actor stream (scene data): startGrown i32 (1), growSpeed f32 (FLT_MAX: the
// template's), polylineModeOverride enum (-1: the template's), mirror u32
// (0), branches (u32 count, then groups holding nodes: u32 count, then groups
// of position Vector3, angle, width f32 (1), tangentLength f32 (1), tweenName
// NameId, tweenOffset f32, actorId NameId).

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/BezierCurve.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/UVAtlas.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/SoundComponent.h"
#include "engine/tween/TweenSetList.h"
#include "game/ai/core/Tav_SoftCollision.h"
#include "game/level/Tav_PlatformTreeComponent.h"

namespace ORV {

class AnimLightComponent;
class AnimatedComponent;
class FXControllerComponent;
class PlayerDetectorComponent;
class ProceduralPolyline;
class Tav_BezierTreeAIComponent;
class Texture;

enum class BezierTreePolylineMode : std::int32_t { None = 0, Left = 1, Right = 2, Outline = 3 };

struct BezierTreeNodeActor {
  NameId m_id;
  FilePath m_actorPath;
  std::int32_t m_scaleWithBranch = 0;
  Vector3 m_offset{0.0f, 0.0f, 0.0f};
  float m_angleOffset = 0.0f;
};

class Tav_BezierTreeAIComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(Tav_BezierTreeAIComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BezierTreeAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  void onTemplateLoaded() override;

  const BezierTreeNodeActor* findNodeActor(NameId id) const;

  std::int32_t m_startAtActor = 1;
  std::int32_t m_tipFullWidth = 1;
  NameId m_rootBone;
  FilePath m_polylineMaterial;
  std::int32_t m_polylineMode = 3;
  float m_startTaperLength = 0.0f;
  float m_endTaperLength = 0.0f;
  float m_startWidth = 0.0f;
  float m_middleWidth = 0.0f;
  float m_endWidth = 0.0f;
  float m_polylineStartOffset = 0.0f;
  float m_polylineEndOffset = 0.0f;
  float m_polylineSpacing = 1.0f;
  /// 1 / spacing, computed when loaded.
  float m_invPolylineSpacing = 1.0f;
  BezierChainParams m_drawParams;
  std::uint32_t m_tipCapUV = 0;
  std::uint32_t m_baseCapUV = 1;
  float m_baseCapLength = 1.0f;
  std::uint32_t m_bodyUV = 2;
  float m_tipCapLength = 1.0f;
  std::int32_t m_uvScaleWithLength = 1;
  std::int32_t m_uvFromTip = 1;
  float m_uvScrollSpeed = 0.0f;
  /// Named node animations: a node moves by its set's translation and widens by its scale.
  TweenSetEntryList m_nodeTweens;
  FilePath m_tipActorPath;
  float m_tipOffset = 0.0f;
  std::vector<BezierTreeNodeActor> m_nodeActors;
  NameId m_growFx;
  /// The growth controller's data: the platform tree's own template.
  Tav_PlatformTreeComponent_Template m_controller;
  std::int32_t m_collisionOnlyWhenGrown = 0;
};

/// A node as placed in the scene, with what it becomes at run time.
struct BezierTreeNode {
  void serialize(CSerializerObject& serializer);

  Vector3 m_position{0.0f, 0.0f, 0.0f};
  float m_angle = 0.0f;
  float m_width = 1.0f;
  float m_tangentLength = 1.0f;
  NameId m_tweenName;
  float m_tweenOffset = 0.0f;
  NameId m_actorId;

  // run time
  Vector3 m_worldPosition{0.0f, 0.0f, 0.0f};
  float m_worldAngle = 0.0f;
  /// The width now: the serialized one times the tween's scale.
  float m_currentWidth = 1.0f;
  /// Plays the template's tween set named m_tweenName (none when its entry is null).
  TweenSetPlayer m_tween;
  const BezierTreeNodeActor* m_nodeActor = nullptr;
  ObjectHandle m_spawned{0u};
};

struct BezierTreeBranch {
  BezierTreeBranch();
  ~BezierTreeBranch();
  BezierTreeBranch(BezierTreeBranch&&) noexcept;
  BezierTreeBranch& operator=(BezierTreeBranch&&) noexcept;

  void serialize(CSerializerObject& serializer);
  /// Drops the polyline, requests the destruction of the spawned actors, clears the curves.
  void release();

  std::vector<BezierTreeNode> m_nodes;
  std::unique_ptr<ProceduralPolyline> m_polyline;
  BezierCurve m_designed;
  BezierCurve m_animated;
  ObjectHandle m_tipActor{0u};
  float m_growth = 0.0f;
  std::uint32_t m_retracting = 0;
  /// Growth per second.
  float m_speed = 0.0f;
  float m_grownLength = 0.0f;
  float m_invDesignedLength = 0.0f;
  /// One per curve point: the root's 1 (when there is a root point), then the nodes'.
  std::vector<float> m_widths;
  /// Collision samples.
  std::uint32_t m_samples = 1;
  std::uint32_t m_pointedTip = 0;
  std::uint32_t m_fxRow = 0xFFFFFFFFu;
  std::uint32_t m_built = 0;
  std::vector<Vector2> m_collisionPoints;
  std::vector<std::unique_ptr<BezierPatch>> m_patches;
};

/// A stretch of a branch's strip between two distances along its curve: its texture
/// coordinates and the strip's width and alpha profile at both ends.
struct BezierTreeStripPiece {
  float from = 0.0f;
  float to = 0.0f;
  float uFrom = 0.0f;
  float uTo = 0.0f;
  float vFrom = 0.0f;
  float vTo = 1.0f;
  float widthFrom = 1.0f;
  float widthTo = 1.0f;
  float alphaFrom = 1.0f;
  float alphaTo = 1.0f;
};

/// How a branch's strip lies along its grown part. Plain (mode 0): one body whose
/// texture repeats every repeat length, running from the tip or from the base and
/// scrolled. With caps (atlas cells): mode 1 ends the body with the tip cap, mode 2
/// also starts it with the base cap; each cap is anchored at its end of the strip and
/// cut by what is grown, the tip cap over the base cap where both do not fit, and the
/// body repeats its cell. The width and alpha go from their start values to the
/// middle ones over the start taper and to the end ones over the end taper.
struct BezierTreeStripLayout {
  std::uint32_t uvMode = 0;
  UVRect body;
  UVRect tipCap;
  UVRect baseCap;
  float tipCapLength = 1.0f;
  float baseCapLength = 1.0f;
  float repeat = 1.0f;
  bool fromTip = true;
  float scroll = 0.0f;
  float startTaper = 0.0f;
  float endTaper = 0.0f;
  float startWidth = 1.0f;
  float width = 1.0f;
  float endWidth = 1.0f;
  float startAlpha = 1.0f;
  float alpha = 1.0f;
  float endAlpha = 1.0f;

  /// The pieces over [0, grown]: cut at every knot inside it (the curve's joints) and
  /// wherever the texture or the profile changes course. Nothing for a grown length
  /// below 0.00001.
  void layout(float grown, const std::vector<float>& knots, std::vector<BezierTreeStripPiece>& out) const;
};

/// A value that goes from start to middle over the first startTaper of length and
/// from middle to end over its last endTaper (a taper of 0 or less is none). Tapers
/// longer together than the length are shortened in proportion, so that both ends keep
/// their values and the value never jumps.
float bezierTreeTaper(float distance, float length, float startTaper, float endTaper, float start,
                      float middle, float end);

class Tav_BezierTreeAIComponent final : public GraphicComponent, public IUpdateSoundInputCriteria {
  ORV_DECLARE_CLASS(Tav_BezierTreeAIComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(Tav_BezierTreeAIComponent)

 public:
  /// The generic events that reset the tree at once, and the sound input it feeds.
  static constexpr NameId kResetGrown{0x18751be5u};
  static constexpr NameId kResetRetracted{0xc5443438u};
  static constexpr NameId kSoundInput{0xfb6e8b46u};

  enum State : std::int32_t {
    kNone = 0,
    kGrownIdle,
    kGrownReaction,
    kRetractedIdle,
    kRetractedReaction,
    kStartGrowing,
    kGrowing,
    kGrownWaiting,
    kEndGrowing,
    kStartRetracting,
    kRetracting,
    kRetractedWaiting,
    kEndRetracting,
  };

  Tav_BezierTreeAIComponent();
  ~Tav_BezierTreeAIComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void draw() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  void onPostResourcesReady() override;
  void validate(bool& ok) override { ok = true; }
  /// Writes the growth speed (units per second) into the sound component's input.
  void updateSoundInput() override;

  /// The tree built from the branches read (also after post resources ready).
  void buildTree();
  /// State 0, then grown (every branch out) or retracted.
  void reset(bool grown);

  std::int32_t getState() const { return m_state; }
  const std::vector<BezierTreeBranch>& getBranches() const { return m_branches; }
  std::vector<BezierTreeBranch>& getBranches() { return m_branches; }
  float getSoundInputValue() const { return m_soundValue; }
  bool isCollisionDisabled() const { return m_collisionDisabled != 0; }
  const Tav_SoftCollision& getSoftCollision() const { return m_softCollision; }
  /// 0 a plain strip, 1 body and tip cap, 2 base cap, body and tip cap.
  std::uint32_t getUVMode() const { return m_strip.uvMode; }
  /// The logistic ease of a growth x, symmetric or not, that tip platforms take their stage from.
  static float easedGrowth(float x, bool growing, bool symmetric);
  /// The point count of a branch's collision polyline for n samples.
  static std::uint32_t collisionPointCount(BezierTreePolylineMode mode, std::uint32_t n, bool centreLine,
                                           bool pointedTip);

  // ---- instance data ----
  std::int32_t m_startGrown = 1;
  float m_growSpeed = FLT_MAX;
  std::int32_t m_polylineModeOverride = -1;
  std::uint32_t m_mirror = 0;
  std::vector<BezierTreeBranch> m_branches;

 private:
  struct Frame {
    Vector3 position;
    float angle = 0.0f;
    float flip = 1.0f;
  };

  const Tav_BezierTreeAIComponent_Template& treeTemplate() const;
  const Tav_PlatformTreeComponent_Template& params() const { return treeTemplate().m_controller; }
  BezierTreePolylineMode polylineMode() const;
  Frame treeFrame() const;
  Vector3 toWorld(const Frame& frame, const Vector3& local) const;
  float nodeWorldAngle(const Frame& frame, float angle) const;
  /// The root point in world space.
  Vector3 rootPoint(const Frame& frame) const;
  bool hasEnoughNodes(const BezierTreeBranch& branch) const;
  void buildBranch(BezierTreeBranch& branch, const Frame& frame);
  /// Rebuilds a curve through the root and the nodes' world positions.
  void buildCurve(BezierTreeBranch& branch, BezierCurve& curve, const Vector3& root) const;
  void drawSpeed(BezierTreeBranch& branch);
  void growBranch(BezierTreeBranch& branch, float dt);
  void updateNodes(BezierTreeBranch& branch, const Frame& frame, float dt);
  /// Picks the strip's texture mode from the texture's atlas cells.
  void setUpStrip();
  void drawBranch(BezierTreeBranch& branch, Texture& texture, bool flipV);
  void updateCollision(BezierTreeBranch& branch);
  void placeTipActor(BezierTreeBranch& branch);
  void updateGrowFx(BezierTreeBranch& branch);
  void growBoundingBox();
  /// The branch's width at a distance along its animated curve.
  float widthAt(const BezierTreeBranch& branch, float distance) const;
  float profileAt(float distance, float grownLength) const;
  Actor* spawnAt(std::uint32_t entry, const Vector3& position, float angle);

  // controller
  void enterState(std::int32_t state);
  void updateController(float dt);
  bool onControllerEvent(Event* event);
  void playAnim(NameId anim);
  bool animFinished() const;
  void setPolylinesEnabled(bool enabled);
  void sendDisableCollision(bool disable);

  AnimLightComponent* m_animLight = nullptr;
  AnimatedComponent* m_animated = nullptr;
  FXControllerComponent* m_fx = nullptr;
  SoundComponent* m_sound = nullptr;
  PlayerDetectorComponent* m_playerDetector = nullptr;
  std::int32_t m_rootBoneIndex = -1;
  std::uint32_t m_soundInputIndex = 0xFFFFFFFFu;
  std::uint32_t m_tipEntry = 0xFFFFFFFFu;
  std::vector<std::uint32_t> m_nodeEntries;
  std::uint32_t m_collisionDisabled = 0;
  /// The template's strip parameters with the component's colours.
  BezierChainParams m_drawParams;
  /// The strip's texture mode, atlas cells and profile; its pieces, rebuilt per branch.
  BezierTreeStripLayout m_strip;
  std::vector<BezierTreeStripPiece> m_pieces;
  std::vector<float> m_knots;
  ResourceHandle m_texture;
  std::uint32_t m_textureEntry = 0;
  float m_scrollTime = 0.0f;
  float m_soundValue = 0.0f;
  std::uint32_t m_built = 0;
  Tav_SoftCollision m_softCollision;
  // controller state
  std::int32_t m_state = kNone;
  float m_timer = 0.0f;
  std::uint32_t m_lastPlayerCount = 0;
  std::uint32_t m_collisionOffSent = 0;
};

}  // namespace ORV
