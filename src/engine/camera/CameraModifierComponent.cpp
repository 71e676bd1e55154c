/*
 * Builds a camera zone from an actor's position, scale and angle, and registers it with the camera
 * director. Loading runs in a chain: the settings receive the zone and template data, the box and
 * its border bands are derived, the override functions are gathered into lists, and then the zone
 * is registered. From then on update re-derives the box and advances the side extensions, which
 * pushSide starts and updateSides carries through blending in, holding and blending out. Per-side
 * arrays run left, right, top, bottom, while rectangles and offsets run min x, min y, max x, max
 * y; offsetSlot converts between the two.
 */
#include "engine/camera/CameraModifierComponent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"

namespace ORV {

namespace {

constexpr float kAspect16by9 = 1.7777778f;
constexpr float kAspect9by16 = 0.5625f;
// Sine and cosine of 45 degrees: setUpBands uses it to decide whether a direction counts as
// vertical or horizontal.
constexpr float kDiagonal = 0.70710677f;

// The override operations: each copies one value of the zone into the camera's settings.
void overrideStiffness(const CameraParams& p, CameraSettings& s) { s.stiffness = p.settingsStiffness; }
void overrideDamping(const CameraParams& p, CameraSettings& s) { s.damping = p.settingsDamping; }
void overrideBlendIn(const CameraParams& p, CameraSettings& s) {
  s.constraintBlendInSec = p.constraintBlendInSec;
}
void overrideRelease(const CameraParams& p, CameraSettings& s) {
  s.constraintReleaseSec = p.constraintReleaseSec;
}
void overrideOffset(const CameraParams& p, CameraSettings& s) { s.offset = p.offset; }
void overrideDepthLimits(const CameraParams& p, CameraSettings& s) { s.depthLimits = p.depthLimits; }
void overrideFov(const CameraParams& p, CameraSettings& s) { s.fovRad = p.fovRad; }
// The side overrides reduce any nonzero limit to 1, and write sideFlags in the order left, right,
// top, bottom.
void overrideLeft(const CameraZoneParams& z, CameraSettings& s) {
  s.sideFlags[0] = z.limitLeft != 0 ? 1u : 0u;
}
void overrideRight(const CameraZoneParams& z, CameraSettings& s) {
  s.sideFlags[1] = z.limitRight != 0 ? 1u : 0u;
}
void overrideTop(const CameraZoneParams& z, CameraSettings& s) { s.sideFlags[2] = z.limitTop != 0 ? 1u : 0u; }
void overrideBottom(const CameraZoneParams& z, CameraSettings& s) {
  s.sideFlags[3] = z.limitBottom != 0 ? 1u : 0u;
}
void overrideFifth(const CameraZoneParams& z, CameraSettings& s) { s.fifthFlag = z.fifthFlag != 0 ? 1u : 0u; }

/// Fits the two band lengths to a zone size.
void fitBands(float& entry, float& exit, float size) {
  // With one band missing, the other may fill the whole size. With both present, an excess is
  // shared equally: lengths 6 and 4 in a size of 8 exceed it by 2, so each loses 1 and they become
  // 5 and 3, meeting without overlap.
  if (entry == 0.0f || exit == 0.0f) {
    entry = std::min(entry, size);
    exit = std::min(exit, size);
  } else if (entry + exit > size) {
    const float half = (entry + exit - size) * 0.5f;
    entry -= half;
    exit -= half;
  }
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void CameraModifierComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  m_params.serialize(serializer, flags);
  if (!serializer.openGroup("overrides")) return;
  // The position of a name is its index in m_overrides, and buildOverrideLists picks its function
  // by the same index, so both tables must change together.
  const char* names[] = {"stiffness", "damping", "blendIn", "release", "offset", "depthLimits", "fov"};
  for (int i = 0; i < 7; ++i) serializer.serializeI32(names[i], m_overrides[i]);
  serializer.closeGroup();
}

ActorComponent* CameraModifierComponent_Template::createComponent() const {
  return new CameraModifierComponent();
}

ClassId CameraModifierComponent_Template::getComponentClassId() const {
  return CameraModifierComponent::kClassId;
}

// ============================================================================
// [SECTION] life cycle and data
// ============================================================================

CameraModifierComponent::CameraModifierComponent() {
  m_sideCurve.inputMin = -10.0f;
  m_sideCurve.inputMax = 10.0f;
}

CameraModifierComponent::~CameraModifierComponent() {
  // The director keeps raw pointers to its zones, so the zone has to leave before its memory goes.
  // The director itself may already be gone.
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->unregisterModifier(this);
}

void CameraModifierComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  ActorComponent::serializeFields(serializer, flags);
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) == 0) return;
  if (serializer.openGroup("zone")) {
    m_zone.serialize(serializer);
    serializer.closeGroup();
  }
  if (serializer.openGroup("mask")) {
    const char* names[] = {"left", "right", "top", "bottom", "fifth"};
    for (int i = 0; i < 5; ++i) {
      // The mask is unsigned but the serializer takes a signed value by reference, so it passes
      // through a local and is copied back, which serves loading as well as saving.
      std::int32_t value = std::int32_t(m_mask[i]);
      serializer.serializeI32(names[i], value);
      m_mask[i] = std::uint32_t(value);
    }
    serializer.closeGroup();
  }
  // The mask decides which zone overrides are listed, so a live edit has to rebuild the lists for
  // a changed mask to take effect.
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && serializer.runsLoadSteps()) buildOverrideLists();
}

void CameraModifierComponent::onOwnerLoaded(LoadMode mode) {
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(EventPause::kClassId, this);
  // A template of another kind counts as none: the flags stay null, no template override is
  // listed, and the settings are initialised without parameters.
  const auto* data = m_template != nullptr && m_template->isKindOf(CameraModifierComponent_Template::kClassId)
                         ? static_cast<const CameraModifierComponent_Template*>(m_template)
                         : nullptr;
  // Points into the template's own array instead of copying it, so the template must outlive this
  // component's use of the flags. It has to be set before buildOverrideLists reads it.
  m_templateFlags = data != nullptr ? data->m_overrides : nullptr;
  m_settings.init(&m_zone, data != nullptr ? &data->m_params : nullptr);
  setUpZone();
  buildOverrideLists();
  if (CameraControllerManager* director = CameraControllerManager::instance())
    director->registerModifier(this);
}

void CameraModifierComponent::onEvent(Event* event) {
  auto* pause = dynamic_cast<EventPause*>(event);
  CameraControllerManager* director = CameraControllerManager::instance();
  if (pause == nullptr || director == nullptr) return;
  // A paused zone leaves the director's list altogether and joins it again on resume; its side
  // states are not reset here.
  if (pause->m_pause != 0) {
    director->unregisterModifier(this);
  } else {
    director->registerModifier(this);
  }
}

void CameraModifierComponent::buildOverrideLists() {
  // The lists are rebuilt from scratch because this runs again after live edits; without clearing,
  // functions would be listed twice.
  m_templateOverrides.clear();
  m_zoneOverrides.clear();
  if (m_templateFlags != nullptr) {
    // flags of block fields 1, 2, 3, 4, 7, 8, 9; applied from field 9 down
    const std::pair<int, CameraTemplateOverride> order[] = {
        {6, &overrideFov},     {4, &overrideOffset},  {5, &overrideDepthLimits}, {3, &overrideRelease},
        {2, &overrideBlendIn}, {1, &overrideDamping}, {0, &overrideStiffness}};
    for (const auto& [flag, apply] : order) {
      if (m_templateFlags[flag] != 0) m_templateOverrides.push_back(apply);
    }
  }
  const CameraZoneOverride zoneOps[] = {&overrideLeft, &overrideRight, &overrideTop, &overrideBottom,
                                        &overrideFifth};
  for (int i = 0; i < 5; ++i) {
    if (m_mask[i] != 0) m_zoneOverrides.push_back(zoneOps[i]);
  }
  // The settings hold pointers to this component's own vectors, so later rebuilds are seen without
  // another hand-over, but the vectors must stay at the same address.
  m_settings.templateOverrides = &m_templateOverrides;
  m_settings.zoneOverrides = &m_zoneOverrides;
}

// ============================================================================
// [SECTION] zone geometry
// ============================================================================

const CameraModifierSide& CameraModifierComponent::sideRecord(int side) const {
  const CameraModifierSide* sides[] = {&m_zone.left, &m_zone.right, &m_zone.top, &m_zone.bottom};
  return *sides[side];
}

CameraModifierSide& CameraModifierComponent::sideRecord(int side) {
  CameraModifierSide* sides[] = {&m_zone.left, &m_zone.right, &m_zone.top, &m_zone.bottom};
  return *sides[side];
}

int CameraModifierComponent::offsetSlot(int side) {
  // Maps left to min x, right to max x, top to max y and bottom to min y.
  constexpr int kSlots[] = {0, 2, 3, 1};
  return kSlots[side];
}

bool CameraModifierComponent::isSideEnabled(int side) const {
  const std::int32_t limits[] = {m_zone.limitLeft, m_zone.limitRight, m_zone.limitTop, m_zone.limitBottom};
  // A side needs both its limit in the zone and its mask entry; either one at zero disables it.
  return limits[side] != 0 && m_mask[side] != 0;
}

void CameraModifierComponent::updateZoneBox() {
  if (m_actor == nullptr) return;
  const Vector2 scale = m_actor->getScale();
  const float halfX = std::fabs(scale.x) * 0.5f;
  const float halfY = std::fabs(scale.y) * 0.5f;
  float box[4] = {-halfX, -halfY, halfX, halfY};
  const float h = box[3] - box[1];
  if (h > 0.0f) {
    const float w = box[2] - box[0];
    const float k = kAspect16by9 - w / h;
    // A box within one unit of 16:9 is trimmed to that ratio, equally on both sides; a larger
    // mismatch is taken as it is. For a scale of 18 by 10 the width exceeds 17.78 by about 0.22,
    // so x runs from -8.89 to 8.89 instead of -9 to 9. For 16 by 9.5 the height exceeds 9 by 0.5,
    // so y runs from -4.5 to 4.5.
    if (k < 0.0f) {
      const float excess = w - kAspect16by9 * h;
      if (excess <= 1.0f) {
        box[0] += excess * 0.5f;
        box[2] -= excess * 0.5f;
      }
    } else if (k > 0.0f) {
      const float excess = h - kAspect9by16 * w;
      if (excess <= 1.0f) {
        box[1] += excess * 0.5f;
        box[3] -= excess * 0.5f;
      }
    }
  }
  for (int i = 0; i < 4; ++i) m_localBox[i] = box[i];
  m_actor->setLocalBoundingBox(BoundingBox2(Vector2(box[0], box[1]), Vector2(box[2], box[3])));
}

void CameraModifierComponent::getWorldBox(float (&out)[4]) const {
  const Vector3 pos = m_actor != nullptr ? m_actor->getPos() : Vector3();
  // Only the position is added: the box stays axis-aligned whatever the actor's angle, which
  // affects the direction alone.
  out[0] = m_localBox[0] + pos.x;
  out[1] = m_localBox[1] + pos.y;
  out[2] = m_localBox[2] + pos.x;
  out[3] = m_localBox[3] + pos.y;
}

void CameraModifierComponent::growBy(const float (&offsets)[4], float (&out)[4]) const {
  getWorldBox(out);
  // Positive offsets push every edge outwards, hence the minus on the minimum edges and the plus
  // on the maximum ones.
  out[0] -= offsets[0];
  out[1] -= offsets[1];
  out[2] += offsets[2];
  out[3] += offsets[3];
}

void CameraModifierComponent::getZoneRect(float (&out)[4]) const {
  // The distances are reordered from named sides to rectangle slots. This is the zone with all its
  // sides fully extended, regardless of their current state.
  const float distances[4] = {m_zone.left.distance, m_zone.bottom.distance, m_zone.right.distance,
                              m_zone.top.distance};
  growBy(distances, out);
}

void CameraModifierComponent::getCurrentRect(float (&out)[4]) const { growBy(m_current, out); }

// Unlike the current rectangle, this one jumps: a side counts at full distance from the moment
// pushSide starts it, until its blend out has ended.
void CameraModifierComponent::getTargetRect(float (&out)[4]) const { growBy(m_target, out); }

void CameraModifierComponent::setUpZone() {
  // The order matters: the bands are measured on the box and placed by the direction, so both must
  // be ready before setUpBands runs.
  updateZoneBox();
  if (m_actor != nullptr) {
    const float angle = m_actor->getAngle();
    Vector2 direction(std::cos(angle), std::sin(angle));
    // A negative scale mirrors the zone, so the direction is mirrored too: angle 0 with a negative
    // x scale gives (-1, 0), which is entered from the right.
    if (m_actor->getScale().x < 0.0f) direction.x = -direction.x;
    if (m_actor->getScale().y < 0.0f) direction.y = -direction.y;
    m_settings.direction = direction;
    m_settings.chooseSideOffset();
  }
  setUpBands();
  bool anySide = false;
  for (int side = 0; side < 4; ++side) {
    CameraModifierSide& record = sideRecord(side);
    if (isSideEnabled(side)) {
      // The corrected values are written back into the zone data. The minimum times of 5 and 2
      // seconds also keep the divisions in updateSides away from zero; a zero blend-in time is
      // allowed, as pushSide handles it.
      record.distance = std::fabs(record.distance);
      record.blendInSec = std::fabs(record.blendInSec);
      record.blendOutSec = std::max(record.blendOutSec, 5.0f);
      record.holdSec = std::max(record.holdSec, 2.0f);
      anySide = true;
    } else {
      // A zero distance keeps a disabled side flush with the box in getZoneRect.
      record.distance = 0.0f;
    }
  }
  m_hasSideExtensions = anySide ? 1u : 0u;
  m_zone.cameraPairOverride.x = std::max(m_zone.cameraPairOverride.x, 0.0f);
  m_zone.cameraPairOverride.y = std::max(m_zone.cameraPairOverride.y, 0.0f);
}

void CameraModifierComponent::setUpBands() {
  float entry = std::fabs(m_zone.entryBandLength);
  float exit = std::fabs(m_zone.exitBandLength);
  for (int i = 0; i < 4; ++i) {
    m_bandEdge[i] = 0.0f;
    m_bandInverse[i] = 0.0f;
  }
  float box[4];
  getWorldBox(box);
  const Vector2 d = m_settings.direction;
  // sides of the entry and exit bands
  int entrySide = kLeft;
  int exitSide = kRight;
  float size = box[2] - box[0];
  // The entry band lies on the side the direction comes from, so a downward direction enters at
  // the top. An exact diagonal counts as vertical.
  if (d.y <= -kDiagonal) {
    entrySide = kTop;
    exitSide = kBottom;
    size = box[3] - box[1];
  } else if (d.y >= kDiagonal) {
    entrySide = kBottom;
    exitSide = kTop;
    size = box[3] - box[1];
  } else if (d.x < kDiagonal) {
    // The direction has unit length and is not vertical here, so an x below the threshold can only
    // mean that it points left.
    entrySide = kRight;
    exitSide = kLeft;
  }
  fitBands(entry, exit, size);
  const auto place = [&](int side, float length) {
    // A length of zero or less leaves the inverse at 0, which getBorderWeight reads as no band on
    // that side.
    if (length <= 0.0f) return;
    const float edges[4] = {box[0] + length, box[2] - length, box[3] - length, box[1] + length};
    m_bandEdge[side] = edges[side];
    m_bandInverse[side] = 1.0f / length;
  };
  place(entrySide, entry);
  place(exitSide, exit);
  bool any = false;
  for (float inverse : m_bandInverse) any = any || inverse > 0.0f;
  m_hasBorderBands = any ? 1u : 0u;
}

float CameraModifierComponent::getBorderWeight(float x, float y, float* neighbourRect) const {
  float box[4];
  getWorldBox(box);
  // The weight is 1 away from the bands and falls linearly to 0 at the border. With a left band of
  // length 4 on a box starting at x = 0, the edge is 4 and the inverse 0.25, so x = 1 gives 0.25.
  // Where bands could compete, the first match in the order left, right, bottom, top decides.
  float w = 1.0f;
  float strip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool inBand = true;
  if (m_bandInverse[kLeft] > 0.0f && x < m_bandEdge[kLeft]) {
    w = (x - box[0]) * m_bandInverse[kLeft];
    // A strip one unit wide just outside the border; the gap of 0.01 keeps it from touching this
    // zone's own box.
    const float s[4] = {box[0] - 1.01f, box[1], box[0] - 0.01f, box[3]};
    std::copy(s, s + 4, strip);
  } else if (m_bandInverse[kRight] > 0.0f && x > m_bandEdge[kRight]) {
    w = (box[2] - x) * m_bandInverse[kRight];
    const float s[4] = {box[2] + 0.01f, box[1], box[2] + 1.01f, box[3]};
    std::copy(s, s + 4, strip);
  } else if (m_bandInverse[kBottom] > 0.0f && y < m_bandEdge[kBottom]) {
    w = (y - box[1]) * m_bandInverse[kBottom];
    const float s[4] = {box[0], box[1] - 1.01f, box[2], box[1] - 0.01f};
    std::copy(s, s + 4, strip);
  } else if (m_bandInverse[kTop] > 0.0f && y > m_bandEdge[kTop]) {
    w = (box[3] - y) * m_bandInverse[kTop];
    const float s[4] = {box[0], box[3] + 0.01f, box[2], box[3] + 1.01f};
    std::copy(s, s + 4, strip);
  } else {
    inBand = false;
  }
  // Outside the bands neighbourRect is left untouched, so a caller must not read it without having
  // set it beforehand.
  if (inBand && neighbourRect != nullptr) std::copy(strip, strip + 4, neighbourRect);
  return std::clamp(w, 0.0f, 1.0f);
}

// ============================================================================
// [SECTION] side extensions
// ============================================================================

void CameraModifierComponent::pushSide(int side, float overshoot) {
  const CameraModifierSide& record = sideRecord(side);
  CameraModifierSideState& state = m_states[side];
  // The overshoot as a part of the full distance becomes blend progress, so a side pushed 1 unit
  // of 4 starts at 0.25 rather than at 0.
  const float share = record.distance != 0.0f ? overshoot / record.distance : 0.0f;
  switch (state.mode) {
    case kHolding:
      // While holding, the value is the elapsed share of the hold time, so each new push restarts
      // the wait.
      state.value = 0.0f;
      return;
    case kBlendingIn:
      if (state.value < 1.0f) state.value = std::max(state.value, share);
      return;
    case kBlendingOut:
      // A push during the blend out keeps the old fall running as a residual with its negative
      // rate, while a new blend in starts on top of it. Without this the edge would jump back.
      state.residualValue = state.value;
      state.residualRate = state.rate;
      [[fallthrough]];
    default:
      state.value = std::max(0.0f, share);
      state.mode = kBlendingIn;
      // A zero blend-in time gives a huge rate, which the clamp in updateSides turns into
      // completion on the next step with a positive dt.
      state.rate = record.blendInSec != 0.0f ? 1.0f / record.blendInSec : FLT_MAX;
      m_target[offsetSlot(side)] = record.distance;
      return;
  }
}

void CameraModifierComponent::snapSide(int side) {
  // Relies on pushSide having set the target. The mode is kept, so updateSides still carries out
  // the change to holding.
  m_states[side].value = 1.0f;
  m_current[offsetSlot(side)] = m_target[offsetSlot(side)];
}

void CameraModifierComponent::resetSides() {
  bool anyDistance = false;
  for (int side = 0; side < 4; ++side) anyDistance = anyDistance || sideRecord(side).distance != 0.0f;
  if (!anyDistance) return;
  for (int side = 0; side < 4; ++side) {
    m_states[side].value = 0.0f;
    m_states[side].mode = kIdle;
    m_states[side].residualValue = 0.0f;
    m_current[offsetSlot(side)] = 0.0f;
  }
}

void CameraModifierComponent::updateSides(float dt) {
  for (int side : {kLeft, kRight, kBottom, kTop}) {
    CameraModifierSideState& state = m_states[side];
    if (state.mode == kIdle) continue;
    const CameraModifierSide& record = sideRecord(side);
    // The residual rate is negative, so this runs down to 0 and stays there.
    state.residualValue = std::max(0.0f, state.residualValue + state.residualRate * dt);
    const float r =
        state.residualValue > 0.0f ? m_sideCurve.evaluate(state.residualValue) * record.distance : 0.0f;
    state.value = std::clamp(state.value + state.rate * dt, 0.0f, 1.0f);
    // During the hold the extension itself does not move; only the timer advances. When it reaches
    // 1, that same value serves as the starting point of the blend out, which then counts down to
    // 0.
    if (r == 0.0f && state.mode == kHolding) {
      if (state.value >= 1.0f) {
        state.mode = kBlendingOut;
        state.rate = -1.0f / record.blendOutSec;
      }
      continue;
    }
    // Blends from what remains of the old extension to the full distance. With a distance of 4 and
    // curve results of 0.5 for the residual and 0.25 for the value, r is 2 and the offset is 2 +
    // 0.25 * 2 = 2.5.
    m_current[offsetSlot(side)] = r + m_sideCurve.evaluate(state.value) * (record.distance - r);
    // No change of mode until the residual has faded, so a finished blend in waits for it before
    // the hold begins.
    if (r != 0.0f) continue;
    if (state.mode == kBlendingOut && state.value == 0.0f) {
      m_target[offsetSlot(side)] = 0.0f;
      state.mode = kIdle;
    } else if (state.mode == kBlendingIn && state.value >= 1.0f) {
      state.value = 0.0f;
      state.rate = 1.0f / record.holdSec;
      state.mode = kHolding;
    }
  }
}

void CameraModifierComponent::update(float dt) {
  // The actor's scale may have changed since the last step, so the box is derived anew each time.
  updateZoneBox();
  updateSides(dt);
}

}  // namespace ORV
