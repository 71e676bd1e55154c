#pragma once
// AnimLightComponent: the actor component that plays 2D skeletal animation.
// It owns a runtime copy of its template's sub-animation set, the list of
// playing sub-animations and one AnimMeshInstance. Every update it applies a
// requested animation (with a cross-fade), advances the playing states and
// collects the markers they pass, places and blends the pose, sends the
// markers to the actor and recomputes the animation polylines; its draw
// queues the instance as animated patches at the actor depth plus the
// template's back and front offsets. Gameplay reads bones, polylines, root
// motion and play state through the queries below and asks for animations
// with setAnim, applied in the next update.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/AnimLightBones.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/JobUpdateVisual.h"
#include "engine/animation/SubAnimSet.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/Vector3.h"

namespace ORV {

class AnimLightComponent_Template : public GraphicComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(AnimLightComponent_Template, 0xa3557351u, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(AnimLightComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  FilePath m_setPath;
  std::int32_t m_subtractPhysRadius = 0;
  std::int32_t m_subFrameSampling = 0;
  std::int32_t m_shortestAngle = 1;
  std::uint32_t m_defaultFade = 0;
  std::uint32_t m_is2D = 0;
  NameId m_boundsAnim;
  /// Mutable: the set is post-processed once after reading (its baked lists).
  mutable SubAnimSet_Template m_set;
  NameId m_defaultAnim;
  ColorRGBA m_color{1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t m_flip = 0;
  float m_backDepthOffset = 0.0f;
  float m_frontDepthOffset = 0.0f;
  std::int32_t m_alwaysPoseNow = 0;
  std::int32_t m_keepPlayingOnCheckpoint = 0;
  std::vector<std::pair<NameId, NameId>> m_variantPairs;
  std::int32_t m_alwaysPoseAllBones = 0;

  /// The set's base path as text.
  WideString getBasePath() const;
};

/// An entry of the component's animation list, which game code fills and reads.
struct AnimListEntry {
  std::uint32_t m_type = 0;
  std::uint32_t m_enabled = 0;
  float m_startPhase = 0.0f;
};

/// One entry of the playing list: the state and how it blends.
struct AnimPlayingEntry {
  SubAnimState m_state;
  float m_weight = 1.0f;
  std::uint32_t m_applyLayer = 1;
};

class AnimLightComponent : public GraphicComponent, public IAnimLightBones, public IAnimInstanceOwner {
  ORV_DECLARE_CLASS_WITH_ID(AnimLightComponent, 0xa6e4efbau, GraphicComponent)
  ORV_DECLARE_CREATABLE(AnimLightComponent)

 public:
  AnimLightComponent();
  ~AnimLightComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override;
  bool needsDraw2D() const override;
  void update(float dt) override;
  void draw() override;
  void draw2D() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  void onUnloadResources() override;
  void onResourcesReady() override;
  void destroyAnimInstance() override;

  // ---- commands ------------------------------------------------------------------------------
  /// Requests an animation for the next update; fadeFrames -1 = the template default, 0 = none.
  virtual void setAnim(NameId name, std::int32_t fadeFrames);
  virtual void playDefaultAnim();
  /// Every playing sub-animation back to its start (its end when reversed).
  virtual void restart();
  /// Queues a light for this frame's draws; the lights of an earlier frame are dropped first.
  void addLight(const AnimLightRecord& record);
  void setPlayRate(float rate);
  void setNormalizedTime(float phase);
  void setSubAnimTime(std::uint32_t index, float seconds);
  void setPatchVariant(NameId variant);
  void updatePolylinesIfVisible();
  void poseNowWithMirror();

  // ---- queries -------------------------------------------------------------------------------
  bool isReady() const override;
  bool hasPlayingSubAnim() const override;
  std::int32_t getBoneIndex(NameId bone) const override;
  const float* getBoneWorldState(std::int32_t index) const override;
  std::int32_t getBoneCount() const override;
  bool getBoneNameId(std::int32_t index, NameId& out) const override;
  const AnimBoneState* getBoneState(std::int32_t index) const;
  bool isBonePosed(std::int32_t index) const;
  bool getBonePosition(std::int32_t index, Vector2& out, bool end) const;
  bool getBonePosition3D(std::int32_t index, Vector3& out, bool end) const;
  const Vector2* getPolylinePoints(NameId polyline, std::uint32_t* count, std::uint32_t* type) const;
  const AnimPolyline* findAnimPolyline(NameId polyline) const;
  const Vector2* findPolylinePoint(NameId point, NameId* polylineOut, std::uint32_t* indexOut) const;
  bool hasRootMotion() const;
  float getRootMotionStep() const;
  /// The root's move from the current whole frame to the next (held at the
  /// last key) of the first animation, in the actor's frame: scaled by the
  /// scale factor and the actor scale per axis, x negated when the pose is
  /// mirrored against the track; (0, 0) without root keys or at the end.
  Vector2 getRootMotionDelta() const;
  float getRootOffsetSinceStart(bool interpolate) const;
  bool isAnyAnimLooping() const;
  bool isAnyAnimAtEnd() const;
  virtual bool isAnimFinished() const;
  float getSubAnimTime(std::uint32_t index) const;
  Vector2 getRotatedOffset() const;
  /// The world box of the local box at the actor's placement.
  BoundingBox2 computeLocalBoundingBox() override;
  /// The union of the playing tracks' boxes at the actor's placement (the local
  /// world box when no track has one).
  BoundingBox2 computeTrackWorldBox() const;
  /// False when the main camera culled the component in the last update.
  bool isVisible() const { return m_visible != 0; }

  // ---- state other components read and write ------------------------------------------------
  SubAnimSet& getSubAnimSet() { return m_set; }
  std::vector<AnimPlayingEntry>& getPlaying() { return m_playing; }
  const std::vector<AnimPlayingEntry>& getPlaying() const { return m_playing; }
  AnimMeshInstance* getInstance() const { return m_instance.get(); }
  const std::vector<AnimMarkerEvent*>& getCollectedEvents() const { return m_events; }
  const AnimLightComponent_Template* getAnimTemplate() const;

  /// Set by a component that draws this animation in its place (render-simple-anim):
  /// the component then leaves the draw lists and still poses in its own update.
  std::uint32_t m_drawnByOther = 0;
  std::uint32_t m_drawEnabled = 1;
  std::uint32_t m_hidden = 0;
  std::uint32_t m_advanceEnabled = 1;
  std::uint32_t m_manualMode = 0;
  std::uint32_t m_manualAdvance = 0;
  std::uint32_t m_forceFullPose = 0;
  /// Set by an owner that writes the local bone values itself (a soft body):
  /// the pose keeps them instead of blending the tracks.
  std::uint32_t m_externallyPosed = 0;
  float m_scaleFactor = 1.0f;
  std::int32_t m_screenLayer = 0;
  ColorRGBA m_colorFactor{1.0f, 1.0f, 1.0f, 1.0f};
  /// The colour fade an EventShow starts, timed by the graphic component's fade.
  ColorRGBA m_fadeStartColor{1.0f, 1.0f, 1.0f, 1.0f};
  ColorRGBA m_fadeTargetColor{1.0f, 1.0f, 1.0f, 1.0f};
  Vector2 m_extraOffset{0.0f, 0.0f};
  FilePath m_animPath;
  float m_phaseOffset = 0.0f;
  /// Game code's list of animations (type, enabled, start phase); not read here.
  std::vector<AnimListEntry> m_animList;

 protected:
  // ---- steps of the update a derived component may replace ---------------------------------
  /// Starts the pending setAnim request (cross-fade, playing list) and consumes it.
  virtual void applyRequestedAnim();
  /// Moves the cross-fade factor on by dt (seconds); true.
  virtual bool stepCrossFade(float dt);
  /// Advances the playing states, collects their markers and rebuilds the blend entries.
  virtual void advanceSubAnims(float dt);
  /// Called right after the bones are posed, before markers and polylines; true.
  virtual bool onPosed(float dt);
  /// Whether the pose must be blended in this update rather than by the job.
  virtual bool mustPoseNow() const;

  // ---- helpers for derived components ----------------------------------------------------
  /// frames: -1 the template default, 0 stops a running cross-fade, n > 0 starts one over n frames.
  void startCrossFade(std::int32_t frames);
  /// Empties the playing list and its flags.
  void clearPlaying();
  /// Appends a copy of state to the playing list with its blend settings.
  void addPlayingState(const SubAnimState& state, std::uint32_t applyLayer, float weight);
  void rebuildBlendEntries();
  std::vector<AnimMarkerEvent*>& collectedEvents() { return m_events; }
  NameId getRequestedAnim() const { return m_requestedAnim; }
  float getFrameDt() const { return m_dt; }

 public:
  /// The pose step (blend, markers, polylines): the visual-update job's run.
  void runPoseStep() { poseNow(); }

 private:
  void addPlaying(std::int32_t index);
  void orFlags(const SubAnimState& state);
  void clearFlags();
  void preparePose();
  bool computeMirror() const;
  void poseNow();
  void sendMarkerEvents();
  void updatePolylines();
  void rebuildInstance();
  /// Empties the instance's light list when it holds an earlier engine frame's lights.
  void dropStaleLights();
  /// Resolves the set and builds the instance once the tracks are loaded.
  void buildWhenReady();
  /// The transform of a local box to the world (scale, flip, turn, move).
  BoundingBox2 toWorldBox(const BoundingBox2& local) const;
  const AnimBoneState* substituteBone(std::int32_t index) const;
  /// Visible unless faded out or outside the current camera (2D components always are).
  bool computeVisible() const;
  /// One step of the colour fade.
  void stepColorFade();
  const AnimTrack* getFirstTrack() const;
  float rootX(std::int32_t frame) const;
  Vector2 rootAt(std::int32_t frame) const;

  std::vector<AnimMarkerEvent*> m_events;
  std::vector<AnimPlayingEntry> m_playing;
  std::vector<AnimBlendEntry> m_blendEntries;
  std::vector<std::unique_ptr<SubAnimEntry>> m_extraSubAnims;
  SubAnimSet m_set;
  std::uint32_t m_vertexFormat = 0x4005;
  std::uint32_t m_built = 0;
  std::unique_ptr<AnimMeshInstance> m_instance;
  float m_dt = 0.0f;
  BoundingBox2 m_localBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
  NameId m_requestedAnim;
  std::int32_t m_requestedFade = -1;
  std::uint32_t m_lastMirror = 0;
  std::int32_t m_rootBoneIndex = -1;
  float m_crossFadeLength = 0.0f;
  std::uint32_t m_anyLooping = 0;
  std::uint32_t m_keepRootRotation = 0;
  std::uint32_t m_animationMirror = 0;
  std::uint32_t m_hasPatchBounds = 0;
  std::uint32_t m_visible = 1;
  /// The visual-update job: the pose step when it is not run inside the update.
  std::unique_ptr<JobUpdateVisual> m_job;
};

}  // namespace ORV
