#pragma once
// Tav_GeyserPlatformAIComponent: geysers, wind columns and wind tunnels. A
// column of wind starts at an origin on its actor (a bone of its animation, or
// the actor itself), points along an angle, and has a length that grows
// smoothly (two chained first-order stages, plus an optional wobble) when the
// geyser opens and shrinks to nothing when it closes. Template flags choose
// what the column does, and several may be combined:
//  - a wind field: a four-point polygon registered with the physics world as a
//    force field; while open it also blows a WindStim on the actors in it every
//    update (what a wind walks, such as a Crumbler, listens for it);
//  - a wind tunnel: an actor entering the polygon receives a BounceStim of
//    type 5 (once per entry) and asks for the tunnel's axis;
//  - a rider catcher: an actor touching the polygon is sent Tav_EventJumpToPos
//    toward a polyline of the actor and remembered as a rider for the
//    component's lifetime; every later close sends each rider the release;
//  - a hurting column: a PunchStim with the column's shape every update;
//  - a standable top across the column's end, region polylines around it, and
//    a bone stretched with it.
// It draws a textured Bezier patch along the column and sizes the particles of
// its FX to it (Tav_GeyserPlatformAIComponentFx.cpp).
//
// Switched by EventGeneric "open" and "close", toggled by EventTrigger, opened
// by accepted hits, closed by its auto-close time, and driven by the geyser
// action's animation markers through open and releaseRiders.
//
// Template stream: the graphic component template's fields, then originBone,
// ignoreActorScale, length, forceTemplateLength, forceTemplateAngle,
// openTargetRate, openLengthRate, closeTargetRate, closeLengthRate,
// wobbleAmplitude, wobbleFrequency, canJumpRatio, listenToHits, reopenDelay,
// autoCloseTime, startsOpen, triggerToggles, texture, startOffset,
// lengthOffset, lengthScale, startWidth, endWidth, crossways, uvLength,
// uvWidth, uvScroll, uvMode, fadeInLength, fadeOutLength, zOffset,
// subdivisionLength, forceField (group), forceDirection, reachOffset,
// reachScale, baseWidth, topWidth, fadeLength, hasPlatform, platformMaterial,
// platformWidth, stretchBone, targetPolyline, stretchScale, stretchOffset,
// loweredBy, fx, fxAtOrigin, particleTuning, particleNames, particleLengthOffset,
// particleLengthScale, particleWidthScale, particleLifeOffset,
// particleLifeScale, actorFx, closeFx, closeFxThreshold, openAnim, closedAnim,
// hurts, catchesRiders, faction, windTunnelKind, regions, geyserBehavior,
// registerInAIManager.
// Instance stream (data flags): startsOpen (i32, -1: the template's), length
// and angle (f32, the largest float: the template's).

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysShape.h"
#include "engine/resources/ResourceHandle.h"
#include "game/events/Tav_WindTunnelKind.h"
#include "game/level/Tav_AIDataRegistration.h"

namespace ORV {

class AnimLightComponent;
class BezierPatch;
class FXControllerComponent;
class ParticleGenerator;
class HitStim;
class PolyLine;
class PolylineComponent;
class ProceduralPolyline;

struct Tav_GeyserRegion {
  /// Added to the half width on both sides.
  float m_widthMargin = 0.0f;
  /// Added at both ends.
  float m_lengthMargin = 0.0f;
  /// Invalid: no polyline.
  NameId m_regionType;
  /// Empty: no polyline.
  FilePath m_material;
};

class Tav_GeyserPlatformAIComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS(Tav_GeyserPlatformAIComponent_Template, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_GeyserPlatformAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// The largest width and the subdivision density.
  void onTemplateLoaded() override;

  NameId m_originBone;
  std::int32_t m_ignoreActorScale = 0;
  float m_length = 10.0f;
  std::int32_t m_forceTemplateLength = 0;
  std::int32_t m_forceTemplateAngle = 1;
  float m_openTargetRate = 0.03f;
  float m_openLengthRate = 0.03f;
  float m_closeTargetRate = 0.03f;
  float m_closeLengthRate = 0.03f;
  float m_wobbleAmplitude = 0.0f;
  /// Radians per second.
  float m_wobbleFrequency = 1.0f;
  float m_canJumpRatio = 0.5f;
  std::int32_t m_listenToHits = 0;
  float m_reopenDelay = 0.0f;
  float m_autoCloseTime = 0.0f;
  std::int32_t m_startsOpen = 1;
  std::int32_t m_triggerToggles = 1;
  FilePath m_texture;
  float m_startOffset = 0.0f;
  float m_lengthOffset = 0.0f;
  float m_lengthScale = 1.0f;
  float m_startWidth = 1.0f;
  float m_endWidth = 2.0f;
  std::int32_t m_crossways = 0;
  float m_uvLength = 0.0f;
  float m_uvWidth = 0.0f;
  /// Per second.
  Vector2 m_uvScroll{0.0f, 0.0f};
  std::int32_t m_uvMode = 0;
  float m_fadeInLength = 2.0f;
  float m_fadeOutLength = 2.0f;
  float m_zOffset = 0.0f;
  float m_subdivisionLength = 1.0f;
  PhysForceFieldDesc m_forceField;
  Vector2 m_forceDirection{1.0f, 0.0f};
  float m_reachOffset = 0.0f;
  float m_reachScale = 1.0f;
  float m_baseWidth = 1.0f;
  float m_topWidth = 2.0f;
  float m_fadeLength = 0.0f;
  std::int32_t m_hasPlatform = 0;
  FilePath m_platformMaterial;
  float m_platformWidth = 1.0f;
  NameId m_stretchBone;
  NameId m_targetPolyline;
  float m_stretchScale = 1.0f;
  float m_stretchOffset = 0.0f;
  float m_loweredBy = 2.0f;
  NameId m_fx;
  std::int32_t m_fxAtOrigin = 0;
  /// 1: particles sized once when the FX starts; 0: every update.
  std::int32_t m_particleTuning = 1;
  std::vector<NameId> m_particleNames;
  float m_particleLengthOffset = 0.0f;
  float m_particleLengthScale = 1.0f;
  float m_particleWidthScale = 1.0f;
  float m_particleLifeOffset = 0.0f;
  float m_particleLifeScale = 1.0f;
  NameId m_actorFx;
  NameId m_closeFx;
  float m_closeFxThreshold = 0.1f;
  NameId m_openAnim;
  NameId m_closedAnim;
  std::int32_t m_hurts = 0;
  std::int32_t m_catchesRiders = 0;
  std::uint32_t m_faction = 0xFFFFFFFFu;
  Tav_WindTunnelKind m_windTunnelKind = Tav_WindTunnelKind::NotATunnel;
  std::vector<Tav_GeyserRegion> m_regions;
  std::int32_t m_geyserBehavior = 0;
  std::int32_t m_registerInAIManager = 1;
  /// Editor values: read and written with the live-edit passes, unused.
  std::uint32_t m_editorValues[5] = {0, 0, 1, 0, 0};

  // derived
  float m_largestWidth = 2.0f;
  float m_density = 1.0f;
};

class Tav_GeyserPlatformAIComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS(Tav_GeyserPlatformAIComponent, GraphicComponent)
  ORV_DECLARE_CREATABLE(Tav_GeyserPlatformAIComponent)

 public:
  /// Gives a generator of the column the speed that throws its particles to height against its own
  /// acceleration, and the life that lasts the throw (offset + scale x rise time, over its phases).
  /// False, the generator left as it was, without an acceleration or without phase time.
  static bool throwParticlesToHeight(ParticleGenerator& generator, float height, float lifeOffset,
                                     float lifeScale);
  struct InsideActor {
    ObjectHandle actor{0u};
    std::uint32_t fxRow = 0xFFFFFFFFu;
    std::uint32_t frame = 0;
  };

  Tav_GeyserPlatformAIComponent();
  ~Tav_GeyserPlatformAIComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onPostResourcesReady() override;
  void onActivated() override;
  void onDeactivated() override;
  void onDepthChanged(float oldZ, float newZ) override;
  void onEvent(Event* event) override;
  void update(float dt) override;
  void draw() override;

  /// Opens a closed geyser (its FX refreshed, its open time restarted, its open animation asked).
  void open();
  /// Closes an open geyser, sending every rider ever caught the release first.
  void releaseRiders();

  bool isOpen() const { return m_isOpen != 0; }
  float getDisplayedLength() const { return m_displayedLength; }
  float getCurrentLength() const { return m_currentLength; }
  float getLengthRatio() const { return m_lengthRatio; }
  float getLength() const { return m_length; }
  Vector2 getSegmentStart() const { return m_segmentStart; }
  Vector2 getSegmentEnd() const { return m_segmentEnd; }
  Vector2 getTunnelStart() const { return m_tunnelStart; }
  Vector2 getTunnelEnd() const { return m_tunnelEnd; }
  const std::vector<ObjectHandle>& getRiders() const { return m_riders; }
  const std::vector<InsideActor>& getInsideActors() const { return m_insideActors; }
  const PhysForceField& getForceField() const { return m_forceField; }
  float getReopenTimer() const { return m_reopenTimer; }
  float getOpenTime() const { return m_openTime; }
  std::uint32_t getFxRow() const { return m_fxRow; }
  /// The patch parameters draw would build; false when nothing is drawn.
  bool buildPatchParams(struct BezierPatchParams& params) const;

  // instance data
  std::int32_t m_startsOpen = -1;
  float m_length = FLT_MAX;
  float m_angle = FLT_MAX;

 private:
  /// The world frame: origin, column angle and flip sign.
  struct Frame {
    Vector2 origin;
    float angle = 0.0f;
    float h = 1.0f;
  };
  /// A point and an angle in the actor's frame.
  struct LocalBase {
    Vector2 point;
    float angle = 0.0f;
  };

  const Tav_GeyserPlatformAIComponent_Template& geyserTemplate() const;
  bool boneFrame(Vector2& start, float& beta) const;
  Frame worldFrame() const;
  void mirroredLocalFrame(Vector2& origin, float& angle) const;
  LocalBase localBase() const;
  Vector2 actorScale() const;
  float widthScale() const;
  float reach() const;
  bool isWindField() const;
  bool isWindTunnel() const;
  bool isRiderCatcher() const;
  bool hasPolygonMode() const { return isWindField() || isWindTunnel() || isRiderCatcher(); }
  void deriveLengthAndState(bool deriveAngle);
  void setFullState(bool full);
  void expireInsideActors();
  void updateLength(float dt);
  bool someoneStandsOnTop() const;
  void updateColumnSegment();
  void updateWindPolygon();
  /// A wind field blows a WindStim on every actor whose phantom its open column touches.
  void updateWindStims();
  void updateTunnel();
  void updateRiderCatcher();
  void updateHurting();
  void updateRegions();
  void updateTop(float dt);
  void updateStretchedBone();
  void updateFx();
  void sizeParticlesAtStart();
  void sizeParticlesEveryUpdate();
  void updateTimers(float dt);
  void growBox();
  void onHit(HitStim& stim);
  void answerCanJump(class Tav_EventQueryCanJumpFromCurrent& query);
  void registerAll();
  void unregisterAll();
  void requestAnim(NameId anim);
  PolyLine* targetPolyline();
  /// The phantoms of the groups in mask that the wind polygon touches.
  void collidePolygon(struct PhysContactList& contacts, std::uint32_t mask);

  std::int32_t m_isOpen = 1;
  float m_targetFollower = 0.0f;
  float m_currentLength = 0.0f;
  float m_lengthRatio = 0.0f;
  float m_displayedLength = 0.0f;
  float m_previousDisplayedLength = 0.0f;
  float m_time = 0.0f;
  Vector2 m_segmentStart;
  Vector2 m_segmentEnd;
  Vector2 m_segmentNormal;
  ResourceHandle m_texture;
  std::uint32_t m_textureEntry = 0;
  std::unique_ptr<BezierPatch> m_patch;
  std::unique_ptr<ProceduralPolyline> m_platform;
  AnimLightComponent* m_animLight = nullptr;
  FXControllerComponent* m_fx = nullptr;
  PolylineComponent* m_polylines = nullptr;
  std::int32_t m_originBoneIndex = -1;
  std::int32_t m_stretchBoneIndex = -1;
  PhysForceField m_forceField;
  PhysShapePolygon m_hitShape;
  std::vector<InsideActor> m_insideActors;
  std::uint32_t m_fxRow = 0xFFFFFFFFu;
  std::int32_t m_fxNeedsRefresh = 1;
  std::vector<ObjectHandle> m_tunnelContacts;
  Vector2 m_tunnelStart;
  Vector2 m_tunnelEnd;
  std::vector<std::unique_ptr<PolyLine>> m_regionPolylines;
  float m_reopenTimer = 0.0f;
  float m_openTime = 0.0f;
  std::vector<ObjectHandle> m_riders;
  bool m_registered = false;
  float m_registeredDepth = 0.0f;
  Tav_AIDataRegistration m_aiData;
};

}  // namespace ORV
