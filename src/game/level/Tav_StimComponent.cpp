/*
 * Turns a moving shape into a stream of punch stims and keeps its actor registered with the AI
 * data between activation and deactivation. Each update lets the base class place the shape, tests
 * the sweep against the camera if the template asks for it, then fills a stim from the template
 * and queues it. The position saved at the end of one update is the start of the next sweep, so
 * each path out of update after the sweep is set up must store it.
 */
#include "game/level/Tav_StimComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/StimsManager.h"
#include "game/events/PunchStim.h"

namespace ORV {

namespace {

struct EnumLabel {
  std::int32_t value;
  const char* name;
};

// Values 17 and 18 have no label here.
constexpr EnumLabel kFactionLabels[] = {
    {-1, "Faction_None"}, {0, "Faction_0"},   {1, "Faction_1"},   {2, "Faction_2"},   {3, "Faction_3"},
    {4, "Faction_4"},     {5, "Faction_5"},   {6, "Faction_6"},   {7, "Faction_7"},   {8, "Faction_8"},
    {9, "Faction_9"},     {10, "Faction_10"}, {11, "Faction_11"}, {12, "Faction_12"}, {13, "Faction_13"},
    {14, "Faction_14"},   {15, "Faction_15"}, {16, "Faction_16"}, {19, "Faction_19"}, {20, "Faction_20"},
    {21, "Faction_21"},   {22, "Faction_22"}};

constexpr EnumLabel kHitKindLabels[] = {
    {-1, "HitKind_None"}, {0, "HitKind_KnockBack"}, {1, "HitKind_Uppercut"}, {3, "HitKind_3"},
    {4, "HitKind_Push"},  {5, "HitKind_5"},         {6, "HitKind_Blast"},    {7, "HitKind_7"}};

}  // namespace

void Tav_StimComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ShapeComponent_Template::serializeFields(s, flags);
  s.serializeEnumBegin("faction", m_faction);
  for (const EnumLabel& label : kFactionLabels) s.serializeEnumLabel(label.value, label.name);
  s.serializeEnumEnd();
  s.serializeI32("useFixedAngle", m_useFixedAngle);
  s.serializeAngle("fixedAngle", m_fixedAngle);
  s.serializeAngle("angleOffset", m_angleOffset);
  s.serializeEnumBegin("hitKind", m_hitKind);
  for (const EnumLabel& label : kHitKindLabels) s.serializeEnumLabel(label.value, label.name);
  s.serializeEnumEnd();
  s.serializeU32("level", m_level);
  s.serializeI32("radial", m_radial);
  s.serializeI32("extraFlag", m_extraFlag);
  s.serializeI32("registerWithAI", m_registerWithAI);
  s.serializeI32("onlyWhenVisible", m_onlyWhenVisible);
  s.serializeI32("stimExtra", m_stimExtra);
}

ActorComponent* Tav_StimComponent_Template::createComponent() const { return new Tav_StimComponent(); }

ClassId Tav_StimComponent_Template::getComponentClassId() const { return Tav_StimComponent::kClassId; }

// Withdraws an actor that is still registered; after an earlier deactivation m_registered is false
// and the call does nothing.
Tav_StimComponent::~Tav_StimComponent() { onDeactivated(); }

const Tav_StimComponent_Template* Tav_StimComponent::stimTemplate() const {
  return dynamic_cast<const Tav_StimComponent_Template*>(m_template);
}

void Tav_StimComponent::onOwnerLoaded(LoadMode mode) {
  ShapeComponent::onOwnerLoaded(mode);
  // Copied per instance so that setFixedAngle can turn one component without touching the shared
  // template; loading the owner again puts the template's angle back.
  if (const Tav_StimComponent_Template* t = stimTemplate()) m_fixedAngle = t->m_fixedAngle;
}

void Tav_StimComponent::onActivated() {
  // The flag lets repeated activations add the actor only once, and is what onDeactivated and
  // onDepthChanged check before they touch the AI data.
  if (m_registered || m_actor == nullptr) return;
  m_registered = true;
  const Tav_StimComponent_Template* t = stimTemplate();
  if (t != nullptr && t->m_registerWithAI != 0) m_aiData.add(*m_actor, t->m_faction);
}

void Tav_StimComponent::onDeactivated() {
  if (!m_registered) return;
  m_registered = false;
  if (m_actor != nullptr) m_aiData.remove(*m_actor);
}

void Tav_StimComponent::onDepthChanged(float oldZ, float newZ) {
  if (m_registered && m_actor != nullptr) m_aiData.moveDepth(*m_actor, oldZ, newZ);
}

void Tav_StimComponent::update(float dt) {
  ShapeComponent::update(dt);
  const Tav_StimComponent_Template* t = stimTemplate();
  if (m_currentShape == nullptr || m_actor == nullptr || t == nullptr) return;
  const Vector2 p = m_shapePosition;
  // the first update sweeps from the shape's own position
  const Vector2 q = m_previousPos == Vector2(0.0f, 0.0f) ? p : m_previousPos;
  const Vector3 pos = m_actor->getPos();
  if (t->m_onlyWhenVisible != 0) {
    BoundingBox2 box = BoundingBox2::empty();
    m_currentShape->computeSweptBounds(p, q, box, m_actor->getAngle());
    // The box is doubled about its centre, so stims start a little before the shape itself comes
    // into view. A sweep from (0, 0) to (2, 1) has centre (1, 0.5) and half size (1, 0.5), and is
    // tested as (-1, -0.5) to (3, 1.5).
    const Vector2 centre = (box.min + box.max) * 0.5f;
    const Vector2 half = (box.max - box.min) * 0.5f;
    m_sweptBox = BoundingBox2(centre - half * 2.0f, centre + half * 2.0f);
    IPickableHost* host = actorServices().host;
    // Without a host there is no camera to ask, and the stim is sent as if in view.
    if (host != nullptr && !host->isBoxVisibleInCamera(m_sweptBox, pos.z)) {
      m_previousPos = p;
      return;
    }
  }
  StimsManager* stims = StimsManager::instance();
  HitStim* stim = stims != nullptr ? stims->requestPunchStim(m_currentShape) : nullptr;
  if (stim != nullptr) {
    // A fixed angle is used as it is: neither the actor's angle nor angleOffset is added.
    // Otherwise an actor at 90 degrees with no offset punches along (0, 1).
    const float a = t->m_useFixedAngle != 0 ? m_fixedAngle : m_actor->getAngle() + t->m_angleOffset;
    stim->m_position = p;
    stim->m_previousPosition = q;
    stim->setSender(m_actor->getHandle());
    stim->m_depth = pos.z;
    stim->m_angleRad = m_actor->getAngle();
    stim->m_faction = t->m_faction;
    stim->m_level = t->m_level;
    stim->m_direction = Vector2(std::cos(a), std::sin(a));
    stim->m_hitPosition = Vector3(p.x, p.y, pos.z);
    if (auto* punch = dynamic_cast<PunchStim*>(stim)) {
      punch->m_hitType = t->m_hitKind;
      punch->m_radialDirection = t->m_radial;
      punch->m_ignoreWhileReacting = static_cast<std::uint32_t>(t->m_stimExtra);
    }
    stims->queueStim(stim);
  }
  // Stored even when no stim could be had, so the next sweep covers one update's movement and not
  // the whole gap.
  m_previousPos = p;
}

}  // namespace ORV
