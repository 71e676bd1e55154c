/*
 * Runs a column that grows out of its actor while open and shrinks while closed, and lets it blow,
 * carry, catch or hurt what it touches. Each update eases the length towards its target, lays a
 * world segment along or across the column, and builds the force-field polygon that the contact
 * tests for gusts, tunnel pushes and caught riders share. The hurting outline, the region quads
 * and the platform or stretched bone on top follow from the same length. Events, hits and timers
 * switch the open state through open and releaseRiders, and the length then catches up over later
 * updates. Registration with the physics world, the regions and the AI data lasts from activation
 * to deactivation.
 */
#include "game/level/Tav_GeyserPlatformAIComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimSkeleton.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "engine/render/BezierPatch.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventJumpToPos.h"
#include "game/events/Tav_GeyserQueryEvents.h"

namespace ORV {

namespace {

const NameId kOpen = NameId::fromCString("open");
const NameId kClose = NameId::fromCString("close");
/// Phantoms of the characters.
constexpr std::uint32_t kPhantomMask = 4;
// a gust blows on the enemies' phantoms as well as the players'
constexpr std::uint32_t kWindPhantomMask = 2 | 4;
constexpr float kPi = std::numbers::pi_v<float>;

// Halves round upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
float roundedDepth(float z) { return std::floor(z + 0.5f); }

/// The signed angle of a direction against (1, 0): acos of the clamped dot, positive when the
/// cross product is negative; a direction shorter than 1e-5 counts as (0, 0).
float signedAngle(Vector2 d) {
  // The length test keeps a zero direction from dividing by zero. Such a direction ends up at
  // -pi/2, because acos(0) is pi/2 and its cross product is not below zero.
  const float length = d.length();
  const Vector2 n = length >= 1e-5f ? d / length : Vector2();
  // The clamp keeps a rounding error just outside -1 to 1 from making acos return NaN.
  const float angle = std::acos(std::clamp(n.x, -1.0f, 1.0f));
  const float cross = -n.y;
  // (0, 1) has cross -1 and gives +pi/2, while (0, -1) has cross 1 and gives -pi/2. A direction of
  // (-1, 0) has a zero cross product and so comes out as -pi, not pi.
  return cross < 0.0f ? angle : -angle;
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_GeyserPlatformAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(s, flags);
  s.serializeNameId("originBone", m_originBone);
  s.serializeI32("ignoreActorScale", m_ignoreActorScale);
  s.serializeF32("length", m_length);
  s.serializeI32("forceTemplateLength", m_forceTemplateLength);
  s.serializeI32("forceTemplateAngle", m_forceTemplateAngle);
  s.serializeF32("openTargetRate", m_openTargetRate);
  s.serializeF32("openLengthRate", m_openLengthRate);
  s.serializeF32("closeTargetRate", m_closeTargetRate);
  s.serializeF32("closeLengthRate", m_closeLengthRate);
  s.serializeF32("wobbleAmplitude", m_wobbleAmplitude);
  s.serializeF32("wobbleFrequency", m_wobbleFrequency);
  s.serializeF32("canJumpRatio", m_canJumpRatio);
  s.serializeI32("listenToHits", m_listenToHits);
  s.serializeF32("reopenDelay", m_reopenDelay);
  s.serializeF32("autoCloseTime", m_autoCloseTime);
  s.serializeI32("startsOpen", m_startsOpen);
  s.serializeI32("triggerToggles", m_triggerToggles);
  s.serializeFilePath("texture", m_texture);
  s.serializeF32("startOffset", m_startOffset);
  s.serializeF32("lengthOffset", m_lengthOffset);
  s.serializeF32("lengthScale", m_lengthScale);
  s.serializeF32("startWidth", m_startWidth);
  s.serializeF32("endWidth", m_endWidth);
  s.serializeI32("crossways", m_crossways);
  s.serializeF32("uvLength", m_uvLength);
  s.serializeF32("uvWidth", m_uvWidth);
  s.serializeVector2("uvScroll", m_uvScroll);
  s.serializeEnumBegin("uvMode", m_uvMode);
  s.serializeEnumLabel(0, "UVMode_Distance");
  s.serializeEnumLabel(1, "UVMode_Even");
  s.serializeEnumEnd();
  s.serializeF32("fadeInLength", m_fadeInLength);
  s.serializeF32("fadeOutLength", m_fadeOutLength);
  s.serializeF32("zOffset", m_zOffset);
  s.serializeF32("subdivisionLength", m_subdivisionLength);
  // A group that does not open leaves the force field at the values it already has.
  if (s.openGroup("forceField")) {
    m_forceField.serialize(s, flags);
    s.closeGroup();
  }
  s.serializeVector2("forceDirection", m_forceDirection);
  s.serializeF32("reachOffset", m_reachOffset);
  s.serializeF32("reachScale", m_reachScale);
  s.serializeF32("baseWidth", m_baseWidth);
  s.serializeF32("topWidth", m_topWidth);
  s.serializeF32("fadeLength", m_fadeLength);
  s.serializeI32("hasPlatform", m_hasPlatform);
  s.serializeFilePath("platformMaterial", m_platformMaterial);
  s.serializeF32("platformWidth", m_platformWidth);
  s.serializeNameId("stretchBone", m_stretchBone);
  s.serializeNameId("targetPolyline", m_targetPolyline);
  s.serializeF32("stretchScale", m_stretchScale);
  s.serializeF32("stretchOffset", m_stretchOffset);
  s.serializeF32("loweredBy", m_loweredBy);
  s.serializeNameId("fx", m_fx);
  s.serializeI32("fxAtOrigin", m_fxAtOrigin);
  s.serializeEnumBegin("particleTuning", m_particleTuning);
  s.serializeEnumLabel(0, "ParticleTuning_EveryUpdate");
  s.serializeEnumLabel(1, "ParticleTuning_AtStart");
  s.serializeEnumEnd();
  serializePlainList(s, "particleNames", m_particleNames);
  s.serializeF32("particleLengthOffset", m_particleLengthOffset);
  s.serializeF32("particleLengthScale", m_particleLengthScale);
  s.serializeF32("particleWidthScale", m_particleWidthScale);
  s.serializeF32("particleLifeOffset", m_particleLifeOffset);
  s.serializeF32("particleLifeScale", m_particleLifeScale);
  s.serializeNameId("actorFx", m_actorFx);
  s.serializeNameId("closeFx", m_closeFx);
  s.serializeF32("closeFxThreshold", m_closeFxThreshold);
  s.serializeNameId("openAnim", m_openAnim);
  s.serializeNameId("closedAnim", m_closedAnim);
  s.serializeI32("hurts", m_hurts);
  s.serializeI32("catchesRiders", m_catchesRiders);
  s.serializeU32("faction", m_faction);
  // The kind travels as a plain number: the local is filled from the member before the call and
  // turned back into the member after it, so the same lines serve reading and writing.
  std::uint32_t windTunnelKind = windTunnelKindNumber(m_windTunnelKind);
  s.serializeU32("windTunnelKind", windTunnelKind);
  m_windTunnelKind = windTunnelKindOf(windTunnelKind);
  serializeContainer(
      s, "regions", m_regions,
      [flags](CSerializerObject& e, Tav_GeyserRegion& region) {
        // A record whose group does not open keeps its defaults but still counts as a record, so
        // positions in the list stay meaningful.
        if (!e.openGroup("VAL")) return;
        e.serializeF32("widthMargin", region.m_widthMargin);
        e.serializeF32("lengthMargin", region.m_lengthMargin);
        e.serializeNameId("regionType", region.m_regionType);
        e.serializeFilePath("material", region.m_material);
        e.closeGroup();
        (void)flags;
      },
      12);
  s.serializeI32("geyserBehavior", m_geyserBehavior);
  s.serializeI32("registerInAIManager", m_registerInAIManager);
  // The editor values take part just for data or snapshot passes through a serializer without the
  // polymorphic flag; other passes leave them untouched.
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0 &&
      (s.getFlags() & CSerializerObject::kFlagPolymorphic) == 0) {
    s.serializeU32("editorValue0", m_editorValues[0]);
    s.serializeU32("editorValue1", m_editorValues[1]);
    s.serializeU32("editorValue2", m_editorValues[2]);
    s.serializeU32("editorValue3", m_editorValues[3]);
    s.serializeU32("editorValue4", m_editorValues[4]);
  }
}

ActorComponent* Tav_GeyserPlatformAIComponent_Template::createComponent() const {
  return new Tav_GeyserPlatformAIComponent();
}

ClassId Tav_GeyserPlatformAIComponent_Template::getComponentClassId() const {
  return Tav_GeyserPlatformAIComponent::kClassId;
}

void Tav_GeyserPlatformAIComponent_Template::onTemplateLoaded() {
  GraphicComponent_Template::onTemplateLoaded();
  // The zero in the list keeps the result from going negative when the widths are. growBox uses it
  // as the thickness of a lengthwise column, so a width added to the template belongs here too if
  // it can reach beyond the others.
  m_largestWidth = std::max({0.0f, m_platformWidth, m_startWidth, m_endWidth, m_baseWidth, m_topWidth});
  // Subdivisions per unit of length: 0.1 gives 10. A length of 0 or less gives a density of 0
  // instead of a division by zero.
  m_density = m_subdivisionLength > 0.0f ? 1.0f / m_subdivisionLength : 0.0f;
}

// ============================================================================
// [SECTION] life cycle
// ============================================================================

Tav_GeyserPlatformAIComponent::Tav_GeyserPlatformAIComponent() : m_patch(std::make_unique<BezierPatch>()) {}

// unregisterAll has to run before the region polylines go, since it hands their handles to the
// regions manager. It also removes the force field by its address, which must not stay registered
// once this object is gone.
Tav_GeyserPlatformAIComponent::~Tav_GeyserPlatformAIComponent() {
  if (m_actor != nullptr && m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  unregisterAll();
  m_regionPolylines.clear();
}

// A missing template, or one of another class, yields a shared default object, so callers can use
// the reference without a null check.
const Tav_GeyserPlatformAIComponent_Template& Tav_GeyserPlatformAIComponent::geyserTemplate() const {
  static const Tav_GeyserPlatformAIComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_GeyserPlatformAIComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

// The start state, length and angle take part for live edits and for data or snapshot passes.
// After a live edit is applied the length and state are derived again, but the angle stays as
// read, because deriveLengthAndState is called with false.
void Tav_GeyserPlatformAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent::serializeFields(s, flags);
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) != 0) {
    s.serializeI32("startsOpen", m_startsOpen);
    s.serializeF32("length", m_length);
    s.serializeAngle("angle", m_angle);
  }
  // a live edit applied to a running geyser takes its length and state again
  if ((flags & SerializeFlags::kLiveEditApply) != 0 && s.isReading() &&
      (s.getFlags() & CSerializerObject::kFlagSkipLoadSteps) == 0 && m_actor != nullptr)
    deriveLengthAndState(false);
}

// Without an actor nothing is set up. The order matters towards the end: the length must be
// derived before the segment is laid out, and the segment before the box that is grown around it.
void Tav_GeyserPlatformAIComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // Each of these lookups may give null. The code that uses the results checks for that, so an
  // actor without effects, animation or polylines still works.
  m_fx = dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent());
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_polylines = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(EventGeneric::kClassId, this);
  m_actor->registerEventListener(EventScaleChanged::kClassId, this);
  m_actor->registerEventListener(Tav_EventQueryCanJumpFromCurrent::kClassId, this);
  m_actor->registerEventListener(Tav_EventQueryWindTunnelInfo::kClassId, this);
  m_actor->registerEventListener(Tav_EventQueryGeyserBehavior::kClassId, this);
  if (t.m_listenToHits != 0) m_actor->registerEventListener(HitStim::kClassId, this);
  m_actor->setUpdateGroup(0);
  // The null test keeps a repeated load from creating a second platform.
  if (t.m_hasPlatform != 0 && m_platform == nullptr) {
    m_platform = std::make_unique<ProceduralPolyline>();
    m_platform->create(m_actor, this, false);
    if (!t.m_platformMaterial.isEmpty()) {
      if (TemplateDatabase* database = TemplateDatabase::instance())
        database->requestTemplate(t.m_platformMaterial, m_actor->getResourceGroup());
      m_platform->setGameMaterial(t.m_platformMaterial);
    }
    // Two points give the platform its single edge from the start. updateTop moves them to the
    // column's tip while the geyser is open.
    const Vector2 two[2];
    m_platform->setPoints(two, 2);
  }
  // An entry of 0 means that no texture has been added to the actor. The test keeps a repeated
  // load from adding it twice, and the destructor gives the entry back.
  if (!t.m_texture.isEmpty() && m_textureEntry == 0) {
    m_textureEntry = m_actor->addResource(ResourceType::kTexture, t.m_texture);
    if (ResourceManager* resources = ResourceManager::instance())
      resources->findResource(m_texture, t.m_texture.getNameId(), ResourceType::kTexture);
  }
  // The description is a pointer into the template, so the template must stay alive as long as the
  // field is in use. The falloff is a copy, which updateWindPolygon overwrites when the template
  // has a fade length.
  if (hasPolygonMode()) {
    m_forceField.m_scale = actorScale();
    m_forceField.m_desc = &t.m_forceField;
    m_forceField.m_falloff = t.m_forceField.m_falloff;
  }
  deriveLengthAndState(true);
  // the region polylines, one per record with a type and a material
  m_regionPolylines.clear();
  for (const Tav_GeyserRegion& region : t.m_regions) {
    if (!region.m_regionType.isValid() || region.m_material.isEmpty()) {
      // The null entry keeps this list in step with the template's records. registerAll and
      // updateRegions pair the two lists by index, so skipping the entry would give later
      // polylines the wrong type and margins.
      m_regionPolylines.push_back(nullptr);
      continue;
    }
    if (TemplateDatabase* database = TemplateDatabase::instance())
      database->requestTemplate(region.m_material, m_actor->getResourceGroup());
    auto polyline = std::make_unique<PolyLine>();
    polyline->setOwner(m_actor);
    // Four points in a loop make a closed quad. They all start at one place, and updateRegions
    // later sets them by index 0 to 3, so the count must stay four.
    for (int i = 0; i < 4; ++i) polyline->points().insertPoint(Vector2());
    polyline->points().setLoop(true);
    for (std::uint32_t i = 0; i < 4; ++i)
      polyline->points().setEdgeGameMaterial(region.m_material.getNameId(), i);
    polyline->points().recomputeEdges();
    m_regionPolylines.push_back(std::move(polyline));
  }
  updateColumnSegment();
  growBox();
}

void Tav_GeyserPlatformAIComponent::deriveLengthAndState(bool deriveAngle) {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // FLT_MAX marks an instance value that was not set, and -1 does the same for the start state.
  // Once replaced by the template's value the mark is gone, so a later call keeps what is there
  // unless the template forces its own.
  if (t.m_forceTemplateLength != 0 || m_length == FLT_MAX) m_length = t.m_length;
  if (deriveAngle && (t.m_forceTemplateAngle != 0 || m_angle == FLT_MAX)) m_angle = t.m_visualAngle;
  if (m_startsOpen == -1) m_startsOpen = t.m_startsOpen;
  // open and releaseRiders return at once when the state already matches, but setFullState still
  // runs, so the column jumps to its full or empty length rather than easing there.
  if (m_startsOpen != 0) {
    open();
    setFullState(true);
  } else {
    releaseRiders();
    setFullState(false);
  }
}

// Sets the follower, the length and the displayed length to one value so that updateLength has
// nothing left to ease. With a length of 6, full gives 6 throughout and a ratio of 1. The wobble
// and the actor's scale come in with the next updateLength.
void Tav_GeyserPlatformAIComponent::setFullState(bool full) {
  const float value = full ? m_length : 0.0f;
  m_targetFollower = value;
  m_currentLength = value;
  m_displayedLength = value;
  m_previousDisplayedLength = value;
  m_lengthRatio = full ? 1.0f : 0.0f;
}

// Looks up the bone indices once the resources are ready, with -1 for a bone that is not named.
// The animation for the current state is asked for here as well, because releaseRiders returns
// early on a geyser that is already closed and then requests none.
void Tav_GeyserPlatformAIComponent::onPostResourcesReady() {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  if (m_animLight == nullptr) return;
  m_originBoneIndex = t.m_originBone.isValid() ? m_animLight->getBoneIndex(t.m_originBone) : -1;
  m_stretchBoneIndex = t.m_stretchBone.isValid() ? m_animLight->getBoneIndex(t.m_stretchBone) : -1;
  requestAnim(m_isOpen != 0 ? t.m_openAnim : t.m_closedAnim);
}

// An id that is not set leaves the current animation playing.
void Tav_GeyserPlatformAIComponent::requestAnim(NameId anim) {
  if (m_animLight != nullptr && anim.isValid()) m_animLight->setAnim(anim, -1);
}

void Tav_GeyserPlatformAIComponent::onActivated() { registerAll(); }

void Tav_GeyserPlatformAIComponent::onDeactivated() {
  unregisterAll();
  m_fxNeedsRefresh = 1;
  // forgotten, not stopped: the controller stops its rows with the actor
  m_fxRow = FXControllerComponent::kNoRow;
}

// While unregistered there is nothing to move: registerAll reads the actor's depth afresh.
void Tav_GeyserPlatformAIComponent::onDepthChanged(float oldZ, float newZ) {
  if (m_actor != nullptr && m_registered && geyserTemplate().m_registerInAIManager != 0)
    m_aiData.moveDepth(*m_actor, oldZ, newZ);
}

// The flag makes a second call do nothing, so nothing is added twice. It pairs with unregisterAll,
// which clears it.
void Tav_GeyserPlatformAIComponent::registerAll() {
  if (m_registered || m_actor == nullptr) return;
  m_registered = true;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  m_registeredDepth = m_actor->getPos().z;
  // Just a plain wind column adds its force field to the physics world. One that hurts, catches
  // riders or is a tunnel acts through stims and events instead.
  if (isWindField()) {
    if (PhysWorld* world = PhysWorld::instance())
      world->addForceField(m_actor->getHandle().value(), &m_forceField, m_registeredDepth);
  }
  if (RegionsManager* regions = RegionsManager::instance()) {
    // The index is shared with the template's records, which works because loading pushes one
    // entry, possibly null, per record.
    for (std::size_t i = 0; i < m_regionPolylines.size(); ++i) {
      if (m_regionPolylines[i] != nullptr)
        regions->addRegion(m_regionPolylines[i]->getHandle(), t.m_regions[i].m_regionType,
                           roundedDepth(m_registeredDepth));
    }
  }
  if (t.m_registerInAIManager != 0) m_aiData.add(*m_actor, static_cast<std::int32_t>(t.m_faction));
}

// Called on deactivation and again from the destructor; the flag turns the second call into
// nothing. It copes with a null actor by passing 0 as the owner of the force field.
void Tav_GeyserPlatformAIComponent::unregisterAll() {
  if (!m_registered) return;
  m_registered = false;
  // This asks the template the same question as registerAll did. The answer has to be the same
  // both times, or a field that was added would stay in the physics world.
  if (isWindField()) {
    if (PhysWorld* world = PhysWorld::instance())
      world->removeForceField(m_actor != nullptr ? m_actor->getHandle().value() : 0u, &m_forceField);
  }
  if (RegionsManager* regions = RegionsManager::instance()) {
    for (const auto& polyline : m_regionPolylines) {
      if (polyline != nullptr) regions->removeRegion(polyline->getHandle());
    }
  }
  if (m_actor != nullptr) m_aiData.remove(*m_actor);
}

// ============================================================================
// [SECTION] open and close
// ============================================================================

void Tav_GeyserPlatformAIComponent::open() {
  // Opening an open geyser changes nothing, so a repeated open event does not restart the
  // auto-close clock. A hit does, through onHit.
  if (m_isOpen != 0) return;
  m_isOpen = 1;
  m_fxNeedsRefresh = 1;
  m_openTime = 0.0f;
  requestAnim(geyserTemplate().m_openAnim);
}

// Gives null when the actor has no polyline component or the template names no target.
// releaseRiders and updateRiderCatcher both do without the jump event in that case.
PolyLine* Tav_GeyserPlatformAIComponent::targetPolyline() {
  const NameId id = geyserTemplate().m_targetPolyline;
  // a polyline component added after the load is found on the first use
  if (m_polylines == nullptr && m_actor != nullptr)
    m_polylines = dynamic_cast<PolylineComponent*>(m_actor->findComponent(PolylineComponent::kClassId));
  return m_polylines != nullptr && id.isValid() ? m_polylines->findPolylineById(id) : nullptr;
}

// This is also the way to close the geyser. The riders are told while it still counts as open, and
// the state changes even if there are no riders or no target polyline.
void Tav_GeyserPlatformAIComponent::releaseRiders() {
  if (m_isOpen == 0) return;
  if (!m_riders.empty()) {
    if (PolyLine* target = targetPolyline()) {
      Tav_EventJumpToPos release(target->getHandle().value(), -1, 0.0f);
      // The flag is what tells this event from the one updateRiderCatcher sends with the same
      // target: that one pulls an actor on, this one lets it go.
      release.m_release = 1;
      // every actor ever caught hears every close, wherever it is now
      for (ObjectHandle rider : m_riders) {
        if (Actor* actor = resolveActorHandle(rider)) actor->onEvent(&release);
      }
    }
  }
  m_isOpen = 0;
  m_fxNeedsRefresh = 1;
  requestAnim(geyserTemplate().m_closedAnim);
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Tav_GeyserPlatformAIComponent::onEvent(Event* event) {
  // The base class sees the event first. Of the branches below the first match wins, and an event
  // that matches none goes on to the platform, so a type handled here does not reach the platform.
  GraphicComponent::onEvent(event);
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  if (dynamic_cast<EventTrigger*>(event) != nullptr) {
    if (t.m_triggerToggles != 0) {
      if (m_isOpen != 0) {
        releaseRiders();
      } else {
        open();
      }
    }
  } else if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == kClose) {
      releaseRiders();
    } else if (generic->m_id == kOpen) {
      open();
    }
  } else if (dynamic_cast<EventScaleChanged*>(event) != nullptr) {
    // updateWindPolygon does not refresh the field's scale, so a change of the actor's scale has
    // to be copied here.
    if (hasPolygonMode()) m_forceField.m_scale = actorScale();
    m_fxNeedsRefresh = 1;
  } else if (auto* canJump = dynamic_cast<Tav_EventQueryCanJumpFromCurrent*>(event)) {
    answerCanJump(*canJump);
  } else if (auto* tunnel = dynamic_cast<Tav_EventQueryWindTunnelInfo*>(event)) {
    // The ends are those stored by the last updateTunnel, so the answer can be one update old.
    tunnel->m_start = m_tunnelStart;
    tunnel->m_end = m_tunnelEnd;
    tunnel->m_kind = windTunnelKindNumber(t.m_windTunnelKind);
  } else if (auto* behavior = dynamic_cast<Tav_EventQueryGeyserBehavior*>(event)) {
    behavior->m_behavior = static_cast<std::uint32_t>(t.m_geyserBehavior);
  } else if (auto* hit = dynamic_cast<HitStim*>(event)) {
    onHit(*hit);
  } else if (m_platform != nullptr) {
    m_platform->onEvent(event);
  }
}

// Answers whether the asker may jump out of the column and, by the way, notes the asker as being
// inside. A closed geyser, or one with almost no reach, does neither and leaves the query as it
// came.
void Tav_GeyserPlatformAIComponent::answerCanJump(Tav_EventQueryCanJumpFromCurrent& query) {
  const float r = reach();
  if (m_isOpen == 0 || r < 1e-5f) return;
  const ObjectHandle asker = query.getSender();
  auto it = std::find_if(m_insideActors.begin(), m_insideActors.end(),
                         [asker](const InsideActor& entry) { return entry.actor == asker; });
  if (it != m_insideActors.end()) {
    // The fresh frame number is what keeps the entry alive in expireInsideActors. An actor that
    // stops asking drops out by itself.
    it->frame = engineFrame();
  } else {
    m_insideActors.push_back({asker, FXControllerComponent::kNoRow, engineFrame()});
  }
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // With a ratio of 1 or more the query's own answer stands, though the asker has already been
  // noted.
  if (t.m_canJumpRatio >= 1.0f) return;
  const Frame frame = worldFrame();
  const Vector2 p = query.m_position - frame.origin;
  // Projects the asker's position on the flow direction. With angle pi/2, h 1 and an offset of (1,
  // 3) it is 3 along; with a reach of 4 that is 0.75, so a ratio of 0.5 allows the jump and one of
  // 0.8 refuses it.
  const float along = frame.h * (p.x * std::cos(frame.angle) + p.y * std::sin(frame.angle));
  query.m_canJump = along / r > t.m_canJumpRatio ? 1 : 0;
}

void Tav_GeyserPlatformAIComponent::onHit(HitStim& stim) {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // Hits that the faction test turns down neither open the geyser nor prolong its open time.
  if (!queryStimFactionHitBits(stim, static_cast<std::int32_t>(t.m_faction), nullptr)) return;
  if (m_isOpen == 0) {
    if (t.m_reopenDelay == 0.0f) {
      // A closed geyser opens at once without a delay. Otherwise the timer starts and the opening
      // animation already plays while the column waits. Further hits during the wait do not start
      // the timer again.
      open();
    } else if (m_reopenTimer == 0.0f) {
      m_reopenTimer = t.m_reopenDelay;
      requestAnim(t.m_openAnim);
    }
  }
  // An accepted hit on an open geyser restarts the auto-close clock, so steady hitting keeps it
  // open.
  m_openTime = 0.0f;
}

// ============================================================================
// [SECTION] frames
// ============================================================================

Vector2 Tav_GeyserPlatformAIComponent::actorScale() const {
  // Without an actor, or when the template ignores the scale, this is (1, 1), so callers can
  // multiply by it unconditionally.
  if (m_actor == nullptr || geyserTemplate().m_ignoreActorScale != 0) return {1.0f, 1.0f};
  return m_actor->getScale();
}

float Tav_GeyserPlatformAIComponent::widthScale() const { return actorScale().y; }

// Zero as soon as the geyser closes, even though the displayed length is still shrinking, so the
// effects end before the column has gone. While open, a displayed length of 4 with scale 1.5 and
// offset -1 reaches 5.
float Tav_GeyserPlatformAIComponent::reach() const {
  if (m_isOpen == 0) return 0.0f;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  return m_displayedLength * t.m_reachScale + t.m_reachOffset;
}

bool Tav_GeyserPlatformAIComponent::isWindField() const {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  return t.m_hurts == 0 && t.m_catchesRiders == 0 && t.m_windTunnelKind == Tav_WindTunnelKind::NotATunnel;
}

// The kind alone is not enough: without a target polyline the column is neither a tunnel here nor
// a wind field.
bool Tav_GeyserPlatformAIComponent::isWindTunnel() const {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  return t.m_windTunnelKind != Tav_WindTunnelKind::NotATunnel && t.m_targetPolyline.isValid();
}

bool Tav_GeyserPlatformAIComponent::isRiderCatcher() const {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  return t.m_catchesRiders != 0 && t.m_targetPolyline.isValid();
}

// The bone's two ends give its origin and, through signedAngle, its direction. On false the caller
// must fall back to the actor's own frame and not use the outputs.
bool Tav_GeyserPlatformAIComponent::boneFrame(Vector2& start, float& beta) const {
  if (m_animLight == nullptr || m_originBoneIndex == -1) return false;
  Vector2 end;
  if (!m_animLight->getBonePosition(m_originBoneIndex, start, false) ||
      !m_animLight->getBonePosition(m_originBoneIndex, end, true))
    return false;
  beta = signedAngle(end - start);
  return true;
}

// The flow direction is h times (cos, sin) of the angle, not the angle alone. On a flipped actor
// at angle 0, an own angle of 0 gives -(1, 0), to the left, and pi/2 gives -(0, -1), still
// upwards.
Tav_GeyserPlatformAIComponent::Frame Tav_GeyserPlatformAIComponent::worldFrame() const {
  Frame frame;
  if (m_actor == nullptr) return frame;
  const bool flipped = m_actor->isFlipped();
  frame.h = flipped ? -1.0f : 1.0f;
  Vector2 pivot = m_actor->getPos().xy();
  float base = m_actor->getAngle();
  float beta = 0.0f;
  Vector2 b0;
  if (boneFrame(b0, beta)) {
    pivot = b0;
    // A flipped frame has h at -1, which turns the direction round. Adding pi here cancels that,
    // so with an own angle of 0 the column still follows the bone.
    base = beta + (flipped ? kPi : 0.0f);
  }
  const Vector2 o = geyserTemplate().m_visualOffset;
  frame.origin = pivot + Vector2(frame.h * o.x, o.y).rotated(base);
  frame.angle = base + (flipped ? -m_angle : m_angle);
  return frame;
}

// The base and direction relative to the actor, with the mirroring already in the angle, so the
// direction is plain (cos, sin) without a factor h. updateWindPolygon needs it this way because
// the contact test adds the actor's position and angle itself.
void Tav_GeyserPlatformAIComponent::mirroredLocalFrame(Vector2& origin, float& angle) const {
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  const float r = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  Vector2 origin0;
  float angle0 = 0.0f;
  Vector2 b0;
  float beta = 0.0f;
  if (boneFrame(b0, beta)) {
    origin0 = (b0 - m_actor->getPos().xy()).rotated(-r);
    angle0 = beta - r + (flipped ? kPi : 0.0f);
  }
  const Vector2 o = geyserTemplate().m_visualOffset;
  origin = origin0 + Vector2(flipped ? -o.x : o.x, o.y);
  // Without a bone, a flipped actor turns 0 into pi, pointing left, and leaves pi/2 as it is,
  // pointing up.
  angle = angle0 + (flipped ? kPi - m_angle : m_angle);
}

Tav_GeyserPlatformAIComponent::LocalBase Tav_GeyserPlatformAIComponent::localBase() const {
  LocalBase base;
  const bool flipped = m_actor != nullptr && m_actor->isFlipped();
  Vector2 b0;
  float beta = 0.0f;
  if (boneFrame(b0, beta)) {
    const float r = m_actor->getAngle();
    // Subtracting the actor's position and turning by -r takes the bone into actor space. Callers
    // that need world points turn the result by the actor's angle and add its position again.
    base.point = (b0 - m_actor->getPos().xy()).rotated(-r);
    base.angle = beta - r + (flipped ? -m_angle : m_angle);
  } else {
    base.point = geyserTemplate().m_visualOffset;
    base.angle = m_angle + (flipped ? kPi : 0.0f);
  }
  return base;
}

// ============================================================================
// [SECTION] update
// ============================================================================

void Tav_GeyserPlatformAIComponent::expireInsideActors() {
  // An entry stamped in frame 10 survives frame 11 and goes in frame 12. The last entry moves into
  // the gap, and the index stays put so that the moved entry is tested too.
  for (std::size_t i = 0; i < m_insideActors.size();) {
    // an asker not heard from since before the previous frame has left
    if (m_insideActors[i].frame + 1 < engineFrame()) {
      if (m_fx != nullptr && m_insideActors[i].fxRow != FXControllerComponent::kNoRow)
        m_fx->stopFx(m_insideActors[i].fxRow, false);
      m_insideActors[i] = m_insideActors.back();
      m_insideActors.pop_back();
    } else {
      ++i;
    }
  }
}

bool Tav_GeyserPlatformAIComponent::someoneStandsOnTop() const {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // With a platform the riders are counted on it alone. The stretched bone's polyline is asked
  // just when the template has no platform.
  if (t.m_hasPlatform != 0) return m_platform != nullptr && !m_platform->getActors().empty();
  if (m_stretchBoneIndex != -1 && m_polylines != nullptr)
    return m_polylines->countActorsOn(t.m_targetPolyline) > 0;
  return false;
}

void Tav_GeyserPlatformAIComponent::updateLength(float dt) {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  m_time += dt;
  // Taken before anything changes, so it holds the length shown in the previous update.
  m_previousDisplayedLength = m_displayedLength;
  const float l0 = m_length;
  // The closing rates and a target of 0 are the starting point; an open geyser replaces them
  // below.
  float k1 = t.m_closeTargetRate;
  float k2 = t.m_closeLengthRate;
  float target = 0.0f;
  float wobble = 0.0f;
  if (m_isOpen != 0) {
    k1 = t.m_openTargetRate;
    k2 = t.m_openLengthRate;
    // Someone standing on top makes the column sink by the template's amount, and it eases down
    // and up again like other length changes.
    target = someoneStandsOnTop() ? l0 - t.m_loweredBy : l0;
    wobble = std::sin(m_time * t.m_wobbleFrequency) * t.m_wobbleAmplitude;
  }
  // the factors apply once per update, whatever dt is; a paused update does not advance
  if (dt != 0.0f) {
    // The follower chases the target and the length chases the follower, which makes the start
    // gentle. With a target of 10 and both rates at 0.5, the first update gives 5 and 2.5 and the
    // second 7.5 and 5. The follower must move first for these numbers to hold.
    m_targetFollower += k1 * (target - m_targetFollower);
    m_currentLength += k2 * (m_targetFollower - m_currentLength);
    // An open column is measured against its target and a closing one, whose target is 0, against
    // the rest length: at 5 of 10 the ratio is 0.5 either way.
    const float denominator = target != 0.0f ? target : l0;
    // a rest length of 0 with a target of 0 has no ratio to speak of: the column is gone
    m_lengthRatio = denominator != 0.0f ? m_currentLength / denominator : 0.0f;
  }
  float s = m_currentLength;
  if (t.m_forceTemplateLength != 0 && t.m_ignoreActorScale == 0 && m_actor != nullptr)
    s *= m_actor->getScale().x;
  // The wobble is added after the actor's scale, so it does not grow with the actor. It is not
  // part of the eased length and cannot build up there.
  m_displayedLength = wobble + s;
}

// Lays the segment that updateTop and growBox work from, so it has to run after updateLength and
// before them.
void Tav_GeyserPlatformAIComponent::updateColumnSegment() {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const Frame frame = worldFrame();
  const Vector2 u = Vector2(std::cos(frame.angle), std::sin(frame.angle)) * frame.h;
  const Vector2 n(-u.y, u.x);
  // The column starts at the start offset and ends at the scaled length plus the length offset,
  // both measured from the origin. A length of 6 with scale 1, length offset 0.5 and start offset
  // 1 leaves 5.5 units between them.
  const float c = m_displayedLength * t.m_lengthScale + t.m_lengthOffset - t.m_startOffset;
  const Vector2 s = frame.origin + u * t.m_startOffset;
  // A crossways column has its segment through the middle, spanning the larger width, and its
  // normal along the flow. The lengthwise one runs from base to tip with the normal across.
  if (t.m_crossways != 0) {
    const float w = std::max(t.m_startWidth, t.m_endWidth) * widthScale();
    const Vector2 m = s + u * (c * 0.5f);
    m_segmentStart = m - n * (w * 0.5f);
    m_segmentEnd = m + n * (w * 0.5f);
    m_segmentNormal = u;
  } else {
    m_segmentStart = s;
    m_segmentEnd = s + u * c;
    m_segmentNormal = n;
  }
}

void Tav_GeyserPlatformAIComponent::growBox() {
  if (m_actor == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const float c = m_displayedLength * t.m_lengthScale + t.m_lengthOffset - t.m_startOffset;
  const float scaleX = t.m_ignoreActorScale != 0 ? 1.0f : m_actor->getScale().x;
  // The thickness lies along the segment's normal. For a crossways column that is the flow
  // direction, so it is the column's length; otherwise it is the largest width.
  const float thickness = t.m_crossways != 0 ? c : t.m_largestWidth * scaleX;
  const Vector2 half = m_segmentNormal * (thickness * 0.5f);
  BoundingBox2 box = BoundingBox2::empty();
  // Both sides of both ends are added, so a negative thickness gives the same box.
  for (const Vector2 p : {m_segmentStart, m_segmentEnd}) {
    box.addPoint(p + half);
    box.addPoint(p - half);
  }
  m_actor->growBoundingBoxToWorldBox(box);
}

// Rebuilds the field's quad in actor space. The contact tests in the same update read this
// polygon, so it must come before them.
void Tav_GeyserPlatformAIComponent::updateWindPolygon() {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  if (t.m_forceField.m_kind != ForceFieldKind::Polygon) return;
  Vector2 b;
  float angle = 0.0f;
  mirroredLocalFrame(b, angle);
  const Vector2 c(std::cos(angle), std::sin(angle));
  const Vector2 e(-c.y, c.x);
  const float r = reach();
  const Vector2 q = e * (widthScale() * 0.5f);
  const Vector2 u = b + c * r;
  // The corners run round the quad: base, tip, then the other side's tip and base. Swapping two
  // would make the outline cross itself. With a reach of 0 the tip falls on the base and the quad
  // is flat.
  const Vector2 points[4] = {b + q * t.m_baseWidth, u + q * t.m_topWidth, u - q * t.m_topWidth,
                             b - q * t.m_baseWidth};
  m_forceField.m_polygon.setPoints(points, 4);
  BoundingBox2 bounds = BoundingBox2::empty();
  for (const Vector2& p : points) bounds.addPoint(p);
  m_forceField.m_polygonBounds = bounds;
  // The template's force direction is in the column's own axes: (1, 0) pushes along the flow and
  // (0, 1) across it, whatever way the column points.
  m_forceField.m_axis = c * t.m_forceDirection.x + e * t.m_forceDirection.y;
  m_forceField.m_target = (b + u) * 0.5f;
  m_forceField.m_rangeStart = b.length();
  m_forceField.m_rangeEnd = r + b.length();
  // The falloff is the part of the reach before the fade begins: a reach of 8 with a fade of 2
  // gives 0.75. A reach no longer than the fade gives 0.01, which is also the lower limit. Without
  // a fade length the template's falloff stays.
  if (t.m_fadeLength != 0.0f)
    m_forceField.m_falloff = r > t.m_fadeLength ? std::max(0.01f, 1.0f - t.m_fadeLength / r) : 0.01f;
}

void Tav_GeyserPlatformAIComponent::collidePolygon(PhysContactList& contacts, std::uint32_t mask) {
  PhysWorld* world = PhysWorld::instance();
  // A polygon with fewer than three points has not been built, so the contact list stays as the
  // caller made it, and the callers' loops find nothing.
  if (world == nullptr || m_actor == nullptr || m_forceField.m_polygon.getCount() < 3) return;
  // The polygon is relative to the actor, so its position and angle go along with it.
  const Vector2 p = m_actor->getPos().xy();
  world->collidePhantoms(p, p, &m_forceField.m_polygon, mask, contacts, m_actor->getAngle(),
                         m_actor->getPos().z);
}

// Stores the tunnel's world ends for the info query, then pushes the actors that have just come
// in. The contacts of the last update tell who is new.
void Tav_GeyserPlatformAIComponent::updateTunnel() {
  const LocalBase base = localBase();
  const float r = reach();
  const Vector2 p = m_actor->getPos().xy();
  const float ra = m_actor->getAngle();
  m_tunnelStart = p + base.point.rotated(ra);
  m_tunnelEnd = p + (base.point + Vector2(std::cos(base.angle), std::sin(base.angle)) * r).rotated(ra);
  BounceStim stim;
  stim.setSender(m_actor->getHandle());
  stim.m_bounceType = impulseKindNumber(Tav_HeroImpulseKind::WindTunnel);
  // The base angle is relative to the actor, so the actor's own angle is added to get a world
  // direction.
  stim.m_direction = Vector2(std::cos(base.angle + ra), std::sin(base.angle + ra));
  stim.m_factor = 1.0f;
  PhysContactList contacts;
  collidePolygon(contacts, kPhantomMask);
  std::vector<ObjectHandle> seen;
  seen.reserve(32);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const ObjectHandle handle(contacts.m_contacts[i].m_ownerId);
    if (handle == m_actor->getHandle()) continue;
    Actor* actor = resolveActorHandle(handle);
    // An actor may own several touching shapes, so one already seen in this update is skipped.
    if (actor == nullptr || std::find(seen.begin(), seen.end(), handle) != seen.end()) continue;
    // the push comes once, as the actor enters
    if (std::find(m_tunnelContacts.begin(), m_tunnelContacts.end(), handle) == m_tunnelContacts.end())
      actor->onEvent(&stim);
    if (seen.size() < 32) seen.push_back(handle);
  }
  // This update's contacts replace the old list. An actor that left is forgotten and gets a new
  // push when it comes back.
  m_tunnelContacts = std::move(seen);
}

void Tav_GeyserPlatformAIComponent::updateWindStims() {
  // A closed geyser has a reach of 0, so it sends no gusts while the column shrinks.
  if (reach() < 1e-5f) return;
  WindStim wind;
  wind.setSender(m_actor->getHandle());
  PhysContactList contacts;
  collidePolygon(contacts, kWindPhantomMask);
  // one gust per actor and update, however many of its shapes the column touches
  ObjectHandle blown[PhysContactList::kCapacity];
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const ObjectHandle handle(contacts.m_contacts[i].m_ownerId);
    if (handle == m_actor->getHandle() || std::find(blown, blown + count, handle) != blown + count) continue;
    Actor* actor = resolveActorHandle(handle);
    if (actor == nullptr) continue;
    // A contact adds at most one entry, which is why an array of the contact list's capacity is
    // large enough.
    blown[count++] = handle;
    actor->onEvent(&wind);
  }
}

// Sends touching actors to the target polyline. Unlike the tunnel's push, the event is repeated on
// each update in which the contact lasts.
void Tav_GeyserPlatformAIComponent::updateRiderCatcher() {
  PolyLine* target = targetPolyline();
  if (target == nullptr) return;
  PhysContactList contacts;
  collidePolygon(contacts, kPhantomMask);
  Tav_EventJumpToPos jump(target->getHandle().value(), -1, 0.0f);
  jump.setSender(m_actor->getHandle());
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const ObjectHandle handle(contacts.m_contacts[i].m_ownerId);
    if (handle == m_actor->getHandle()) continue;
    Actor* actor = resolveActorHandle(handle);
    if (actor == nullptr) continue;
    actor->onEvent(&jump);
    // The handle is kept once, however often the actor is caught, so releaseRiders sends it a
    // single event per close.
    if (std::find(m_riders.begin(), m_riders.end(), handle) == m_riders.end()) m_riders.push_back(handle);
  }
}

// Builds the outline in actor space and queues one stim per update, which carries the actor's
// position, angle and depth to place it.
void Tav_GeyserPlatformAIComponent::updateHurting() {
  StimsManager* stims = StimsManager::instance();
  if (stims == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const LocalBase base = localBase();
  const float r = reach();
  // Half the width scale, because the base and top widths are full widths and the corners lie on
  // either side of the axis.
  const float k = widthScale() * 0.5f;
  const Vector2 b = base.point;
  // the column's shape in its own direction, turned to the base angle
  const Vector2 local[4] = {Vector2(0.0f, k * t.m_baseWidth), Vector2(r, k * t.m_topWidth),
                            Vector2(r, -k * t.m_topWidth), Vector2(0.0f, -k * t.m_baseWidth)};
  Vector2 points[4];
  for (int i = 0; i < 4; ++i) points[i] = b + local[i].rotated(base.angle);
  m_hitShape.setPoints(points, 4);
  HitStim* stim = stims->requestPunchStim(&m_hitShape);
  // an empty pool drops this update's stim
  if (stim == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  stim->setSender(m_actor->getHandle());
  if (auto* punch = dynamic_cast<PunchStim*>(stim))
    punch->m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
  stim->m_level = 0;
  stim->m_angleRad = m_actor->getAngle();
  stim->m_depth = pos.z;
  stim->m_position = pos.xy();
  // The previous position equals the current one, so the stim itself describes no movement.
  stim->m_previousPosition = pos.xy();
  stim->m_direction = Vector2(std::cos(base.angle), std::sin(base.angle));
  stim->m_faction = static_cast<std::int32_t>(t.m_faction);
  stims->queueStim(stim);
}

// Moves the region quads along with the column. When it is closed or has no reach they keep their
// last corners.
void Tav_GeyserPlatformAIComponent::updateRegions() {
  if (m_isOpen == 0) return;
  const float r = reach();
  if (r == 0.0f) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const LocalBase base = localBase();
  const Vector2 p = m_actor->getPos().xy();
  const float ra = m_actor->getAngle();
  const Vector2 h = p + base.point.rotated(ra);
  const Vector2 tip = p + (base.point + Vector2(std::cos(base.angle), std::sin(base.angle)) * r).rotated(ra);
  const Vector2 axis = tip - h;
  const float length = axis.length();
  // An axis too short to normalise gives a zero direction instead of a division by almost nothing.
  const Vector2 w = length >= 1e-5f ? axis / length : Vector2();
  const Vector2 m(-w.y, w.x);
  // The quad has one width all along, taken from the wider end. With widths 2 and 3 and scale 1
  // the half width is 1.5, and a width margin of 0.5 makes the region 4 wide.
  const float h0 = std::max(t.m_baseWidth, t.m_topWidth) * widthScale() * 0.5f;
  for (std::size_t i = 0; i < m_regionPolylines.size() && i < t.m_regions.size(); ++i) {
    PolyLine* polyline = m_regionPolylines[i].get();
    if (polyline == nullptr) continue;
    const float bw = h0 + t.m_regions[i].m_widthMargin;
    const float a = t.m_regions[i].m_lengthMargin;
    // The length margin moves the base corners back and the tip corners forward, so the region
    // grows by twice the margin in length.
    const Vector2 corners[4] = {h + m * bw - w * a, tip + m * bw + w * a, tip - m * bw + w * a,
                                h - m * bw - w * a};
    for (std::uint32_t j = 0; j < 4; ++j) polyline->points().setPointPosition(corners[j], j);
    // The edges follow from the points, so they are recomputed after all four have moved and
    // before the polyline is updated.
    polyline->points().recomputeEdges();
    polyline->update();
  }
}

void Tav_GeyserPlatformAIComponent::updateTop(float dt) {
  if (m_platform == nullptr) return;
  // Nobody can stand on a closing column: the platform goes at once, not when the length reaches
  // 0. The activity tests limit both calls to actual changes.
  if (m_isOpen == 0) {
    if (m_platform->isActive()) m_platform->deactivate();
    return;
  }
  if (!m_platform->isActive()) m_platform->activate();
  // The platform is centred on the segment's end and runs along its normal, which for a lengthwise
  // column means across the tip.
  const Vector2 half = m_segmentNormal * (geyserTemplate().m_platformWidth * 0.5f);
  const Vector2 points[2] = {m_segmentEnd - half, m_segmentEnd + half};
  m_platform->setPoints(points, 2);
  m_platform->update(dt);
}

// Stands in for the platform on geysers whose top is a polyline moved by a bone.
void Tav_GeyserPlatformAIComponent::updateStretchedBone() {
  if (m_animLight == nullptr || m_stretchBoneIndex == -1 || m_actor == nullptr) return;
  const AnimBoneState* state = m_animLight->getBoneState(m_stretchBoneIndex);
  if (state == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const float scaleX = t.m_ignoreActorScale != 0 ? 1.0f : m_actor->getScale().x;
  // A negative offset can outweigh a short column, and the lower limit of 0 keeps it from
  // shrinking the bone.
  const float x = std::max(0.0f, m_displayedLength * t.m_stretchScale + t.m_stretchOffset);
  // the posed state is this frame's: the stretch is added on top of the animation's scale
  auto* posed = const_cast<AnimBoneState*>(state);
  // Dividing by the actor's x scale takes that scale out of the stretch: 6 at scale 2 adds 3. A
  // scale of 0 adds the value undivided.
  posed->m_localScale.x += scaleX != 0.0f ? x / scaleX : x;
}

void Tav_GeyserPlatformAIComponent::updateTimers(float dt) {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  // A timer of 0 means that no opening is pending. Clamping to 0 makes the equality test below
  // reliable, and open runs once because the next update no longer enters here.
  if (m_reopenTimer > 0.0f) {
    m_reopenTimer = std::max(0.0f, m_reopenTimer - dt);
    if (m_reopenTimer == 0.0f) open();
  }
  // An auto-close time of 0 or less leaves the geyser open until something else closes it.
  if (t.m_autoCloseTime > 0.0f && m_isOpen != 0) {
    m_openTime += dt;
    if (m_openTime > t.m_autoCloseTime) releaseRiders();
  }
}

// The order carries the data: the length first, then the segment and polygon made from it, then
// the contact tests and shapes that read them.
void Tav_GeyserPlatformAIComponent::update(float dt) {
  GraphicComponent::update(dt);
  if (m_actor == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  expireInsideActors();
  updateLength(dt);
  updateColumnSegment();
  if (hasPolygonMode()) updateWindPolygon();
  if (isWindField()) updateWindStims();
  if (isWindTunnel()) updateTunnel();
  if (isRiderCatcher()) updateRiderCatcher();
  if (t.m_hurts != 0) updateHurting();
  updateRegions();
  // The platform and the stretched bone exclude each other, as they do in someoneStandsOnTop.
  if (t.m_hasPlatform != 0) {
    updateTop(dt);
  } else {
    updateStretchedBone();
  }
  updateFx();
  // The timers run after the effects, so a geyser they open or close starts to grow or shrink in
  // the next update.
  updateTimers(dt);
  growBox();
}

}  // namespace ORV
