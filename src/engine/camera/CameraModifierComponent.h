#pragma once
// CameraModifierComponent: a camera modifier zone. The zone is its actor's box
// (position +/- half the scale, snapped to 16:9 when it is within one unit of
// it); while the camera's subjects are inside, the in-game camera takes the
// zone's parameter block for the fields the zone overrides, keeps its view
// within the zone's constraining sides, pushes those sides out for a while when
// a subject crosses them (blend in, hold, blend out), and fades the zone's
// influence in bands along its entry and exit edges.
//
// The zone registers with the camera director when its actor loads or is
// unpaused and unregisters when paused and when it goes.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/camera/BaseCurveParams.h"
#include "engine/camera/CameraParams.h"

namespace ORV {

class CameraModifierComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(CameraModifierComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(CameraModifierComponent_Template)

 public:
  /// The parameter block, then the seven override flags (block fields 1, 2, 3, 4, 7, 8, 9).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  CameraParams m_params;
  /// Override block field 1, 2, 3, 4, 7, 8, 9 (9: the field of view).
  std::int32_t m_overrides[7] = {0, 0, 0, 0, 0, 0, 0};
};

struct CameraModifierSideState {
  float value = 0.0f;
  /// Per second.
  float rate = 0.0f;
  /// 0 idle, 1 blending in, 2 blending out, 3 holding.
  std::uint32_t mode = 0;
  float residualValue = 0.0f;
  float residualRate = 0.0f;
};

class CameraModifierComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(CameraModifierComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(CameraModifierComponent)

 public:
  /// Side indices of pushSide, snapSide and the side states.
  enum Side : int { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
  enum Mode : std::uint32_t { kIdle = 0, kBlendingIn = 1, kBlendingOut = 2, kHolding = 3 };

  CameraModifierComponent();
  ~CameraModifierComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

  /// The zone's box at the actor's position (min x, min y, max x, max y).
  void getWorldBox(float (&out)[4]) const;
  /// The box grown by each side's distance.
  void getZoneRect(float (&out)[4]) const;
  /// The box grown by the current side offsets.
  void getCurrentRect(float (&out)[4]) const;
  /// The box grown by the target side offsets.
  void getTargetRect(float (&out)[4]) const;
  /// 1 outside the bands; in a band the share of the band crossed, in [0, 1].
  /// neighbourRect (when not null) gets the strip just outside that edge.
  float getBorderWeight(float x, float y, float* neighbourRect) const;
  void pushSide(int side, float overshoot);
  void snapSide(int side);
  void resetSides();
  /// The template's overrides, then the zone's, written into camera.
  void applyOverrides(CameraSettings& camera) const { CameraSettings::applyOverrides(m_settings, camera); }

  /// Zone set-up from the actor: box, direction, bands, side clamps (also run at owner load).
  void setUpZone();
  /// Rebuilds both override lists from the flags.
  void buildOverrideLists();
  /// The box from the actor's position and scale, snapped to 16:9 when near it.
  void updateZoneBox();
  void updateSides(float dt);

  std::int32_t getPriority() const { return m_zone.priority; }
  const CameraSettings& getSettings() const { return m_settings; }
  const CameraZoneParams& getZoneParams() const { return m_zone; }
  CameraZoneParams& zoneParams() { return m_zone; }
  std::uint32_t* overrideMask() { return m_mask; }
  bool hasSideExtensions() const { return m_hasSideExtensions != 0; }
  bool hasBorderBands() const { return m_hasBorderBands != 0; }
  /// A side limits the camera when its limit flag and its mask flag are set.
  bool isSideEnabled(int side) const;
  const CameraModifierSideState& sideState(int side) const { return m_states[side]; }
  /// Side distances, in the order left, right, top, bottom.
  float sideDistance(int side) const { return sideRecord(side).distance; }
  float currentOffset(int side) const { return m_current[offsetSlot(side)]; }
  float targetOffset(int side) const { return m_target[offsetSlot(side)]; }

 private:
  const CameraModifierSide& sideRecord(int side) const;
  CameraModifierSide& sideRecord(int side);
  /// Offsets are stored left, bottom, right, top.
  static int offsetSlot(int side);
  void growBy(const float (&offsets)[4], float (&out)[4]) const;
  void setUpBands();

  std::uint32_t m_hasSideExtensions = 0;
  CameraSettings m_settings;
  std::vector<CameraTemplateOverride> m_templateOverrides;
  std::vector<CameraZoneOverride> m_zoneOverrides;
  CameraZoneParams m_zone;
  const std::int32_t* m_templateFlags = nullptr;
  std::uint32_t m_mask[5] = {1, 1, 1, 1, 1};
  CameraModifierSideState m_states[4];
  float m_current[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_target[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  LogisticParams m_sideCurve;
  std::uint32_t m_hasBorderBands = 0;
  /// left, right, top, bottom: the band's inner edge and 1 / its length (0: no band).
  float m_bandEdge[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_bandInverse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  /// The zone box relative to the actor's position.
  float m_localBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_registered = false;
};

}  // namespace ORV
