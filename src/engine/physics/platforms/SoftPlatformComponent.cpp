/*
 * Drives a mass-spring body from an actor's skeleton, then bends that skeleton to follow the body.
 * onOwnerLoaded creates the body and registers for animation and teleport events, and
 * buildSoftPlatform fills it from the template's points and links once a pose can be had. From
 * then on update refreshes rest lengths, updates the body, pins the fixed particles and re-poses
 * the bones, in that order. Template points, m_pointBones and particles are matched by one shared
 * index, while m_boneChain has an order of its own, parents before children. Bones move fixed
 * particles; free particles move bones.
 */
#include "engine/physics/platforms/SoftPlatformComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysConstraint.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

namespace {

/// (cos a * v.x + sin a * v.y, cos a * v.y - sin a * v.x): the bones' own rotation.
Vector2 turn(Vector2 v, float a) {
  // With y up, a positive angle turns clockwise: (1, 0) turned by pi/2 gives (0, -1). Turning by
  // -a undoes turning by a, which the re-pose relies on to get in and out of a parent's frame.
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x + s * v.y, c * v.y - s * v.x};
}

/// The angle of v from the x axis with the sign of its y (a zero y counts as
/// negative); a vector not longer than 1e-5 gives -pi/2.
float signedAngle(Vector2 v) {
  const float length = v.length();
  if (length <= 1e-5f) return -std::numbers::pi_v<float> * 0.5f;
  // Rounding can push the ratio just past 1 or -1, where acos would return NaN, hence the clamp.
  const float a = std::acos(std::clamp(v.x / length, -1.0f, 1.0f));
  // For example (0, -2) gives acos(0) = pi/2 and, as y is not positive, -pi/2. The zero-y rule
  // shows on the negative x axis: (-1, 0) gives -pi, not pi.
  return v.y > 0.0f ? a : -a;
}

bool endsWithStar(const std::string& name) { return !name.empty() && name.back() == '*'; }

// The skeleton is searched by the name without the marker, so "rope*" and "rope" both lead to the
// bone "rope"; the marker only selects its tip.
NameId boneNameOf(const std::string& name) {
  return NameId::fromStdString(endsWithStar(name) ? std::string_view(name).substr(0, name.size() - 1)
                                                  : std::string_view(name));
}

}  // namespace

// ---- template ---------------------------------------------------------------------------------

void SoftPlatformComponent_Template::SoftPlatformPointDesc::serialize(CSerializerObject& s, std::uint32_t) {
  // The order of these calls is the order of the stream, not that of the struct's members: fixed
  // comes before the two multipliers although it is declared after them. Reordering the calls
  // would misread existing data.
  s.serializeStdString("name", m_boneName);
  s.serializeI32("fixed", m_fixed);
  s.serializeF32("gravityMultiplier", m_gravityMultiplier);
  s.serializeF32("forceFieldMultiplier", m_forceFieldMultiplier);
  s.serializeI32("angleFromBone", m_angleFromBone);
  s.serializeAngle("angleOffset", m_angleOffset);
}

void SoftPlatformComponent_Template::SoftPlatformLinkDesc::serialize(CSerializerObject& s, std::uint32_t) {
  s.serializeStdString("first", m_first);
  s.serializeStdString("second", m_second);
  s.serializeAngle("angleMin", m_angleMin);
  s.serializeAngle("angleMax", m_angleMax);
  s.serializeF32("lengthMin", m_lengthMin);
  s.serializeF32("lengthMax", m_lengthMax);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
  s.serializeI32("angleLimited", m_angleLimited);
  s.serializeI32("lengthLimited", m_lengthLimited);
}

void SoftPlatformComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  // Links refer to points by name and are resolved only in buildSoftPlatform, so reading them
  // needs no lookup into the points.
  serializeObjectContainer(s, "points", m_points, flags, 24);
  serializeObjectContainer(s, "links", m_links, flags, 40);
  s.serializeF32("weightFactor", m_weightFactor);
  s.serializeF32("landingFactor", m_landingFactor);
  s.serializeF32("hitFactor", m_hitFactor);
  s.serializeF32("impulseFactor", m_impulseFactor);
  s.serializeF32("phantomPushFactor", m_phantomPushFactor);
  s.serializeFilePath("gameMaterial", m_gameMaterial);
  s.serializeI32("makePolyline", m_makePolyline);
}

ActorComponent* SoftPlatformComponent_Template::createComponent() const {
  return new SoftPlatformComponent();
}

ClassId SoftPlatformComponent_Template::getComponentClassId() const {
  return SoftPlatformComponent::kClassId;
}

// ---- component --------------------------------------------------------------------------------

SoftPlatformComponent::SoftPlatformComponent() = default;

SoftPlatformComponent::~SoftPlatformComponent() {
  m_pointBones.clear();
  m_boneChain.clear();
  // The body's destructor detaches its actors and leaves its owner, which it holds as a raw
  // pointer, so the actor must still exist when this runs.
  m_softPlatform.reset();
}

const SoftPlatformComponent_Template* SoftPlatformComponent::softTemplate() const {
  // The cast gives null both when no template is set and when it is of another type, so callers
  // test the result before using it.
  return dynamic_cast<const SoftPlatformComponent_Template*>(m_template);
}

std::unique_ptr<SoftPlatform> SoftPlatformComponent::createSoftPlatform() {
  // Derived components can override this to supply another kind of body. The result is still
  // empty: onOwnerLoaded gives it an owner, and buildSoftPlatform later calls init on it.
  return std::make_unique<SoftPlatform>();
}

void SoftPlatformComponent::onOwnerLoaded(LoadMode) {
  if (m_actor == nullptr) return;
  const SoftPlatformComponent_Template* tpl = softTemplate();
  // A template without a material still holds a default path, so the comparison with a default
  // FilePath's id keeps an empty request from being made.
  if (tpl != nullptr && tpl->m_gameMaterial.getNameId() != FilePath().getNameId()) {
    if (TemplateDatabase* database = TemplateDatabase::instance())
      database->requestTemplate(tpl->m_gameMaterial, m_actor->getResourceGroup());
  }
  m_animComponent = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  // From here on the pose belongs to this component: without the flag, the animation's tracks
  // would replace the local values that reposeFromParticles writes.
  if (m_animComponent != nullptr) m_animComponent->m_externallyPosed = 1;
  m_softPlatform = createSoftPlatform();
  m_softPlatform->setOwner(m_actor);
  m_actor->setUpdateGroup(0);
  // The flag keeps a second load from registering this listener twice, which would handle an event
  // more than once.
  if (m_registered == 0) {
    m_actor->registerEventListener(EventAnimUpdated::kClassId, this);
    m_actor->registerEventListener(EventTeleport::kClassId, this);
    m_registered = 1;
  }
}

void SoftPlatformComponent::onActorClearComponents() {
  // the animation component may go first: nothing reads it from here on
  m_animComponent = nullptr;
}

void SoftPlatformComponent::onPostResourcesReady() {
  // Resources may be reported ready more than once; the body is built only the first time, so its
  // particles are not thrown back to their starting places.
  if (m_built == 0) buildSoftPlatform();
}

void SoftPlatformComponent::onActivated() {
  if (m_softPlatform != nullptr) m_softPlatform->setActive(true);
}

void SoftPlatformComponent::onDeactivated() {
  if (m_softPlatform != nullptr) m_softPlatform->setActive(false);
}

void SoftPlatformComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  if (event->isKindOf(EventAnimUpdated::kClassId)) onAnimUpdated();
  // Only noted here and handled in the next update that finds a built body, where the pose and the
  // particles can be changed together. A teleport that arrives before the build therefore waits.
  if (event->isKindOf(EventTeleport::kClassId)) m_teleported = 1;
  if (m_built != 0 && m_softPlatform != nullptr) m_softPlatform->onEvent(event);
}

AnimPose* SoftPlatformComponent::posedPose() const {
  if (m_animComponent == nullptr) return nullptr;
  AnimMeshInstance* instance = m_animComponent->getInstance();
  if (instance == nullptr) return nullptr;
  AnimPose& pose = instance->getPose();
  AnimSkeleton* skeleton = pose.getSkeleton();
  // Fewer bone states than skeleton bones means the pose has not been blended yet. Passing this
  // test lets callers index the states with any bone index of the skeleton.
  if (skeleton == nullptr || pose.m_current.m_bones.size() < std::size_t(skeleton->getBoneCount()))
    return nullptr;
  return &pose;
}

bool SoftPlatformComponent::pointBonePosition(std::uint32_t point, Vector2& out) const {
  // A false result means that the point has no usable bone position: buildSoftPlatform then falls
  // back to the previous point, and the per-frame methods skip the particle.
  if (point >= m_pointBones.size() || m_animComponent == nullptr) return false;
  const SoftPointBone& entry = m_pointBones[point];
  if (entry.m_bone == kNone) return false;
  const AnimPose* pose = posedPose();
  if (pose == nullptr || entry.m_bone >= pose->m_current.m_bones.size()) return false;
  return m_animComponent->getBonePosition(std::int32_t(entry.m_bone), out, entry.m_end != 0);
}

void SoftPlatformComponent::buildSoftPlatform() {
  const SoftPlatformComponent_Template* tpl = softTemplate();
  // Without a template, an actor or a body nothing is marked as pending, so update does not retry;
  // only a missing pose defers the build.
  if (tpl == nullptr || m_actor == nullptr || m_softPlatform == nullptr) return;
  // Seed the pose from the animation's tracks: the externally posed flag keeps
  // them out of every later pose, so this is the only animated pose the body sees.
  AnimPose* pose = nullptr;
  if (m_animComponent != nullptr) {
    AnimMeshInstance* instance = m_animComponent->getInstance();
    if (instance != nullptr && instance->getPose().getSkeleton() != nullptr &&
        !instance->getPose().m_blendList.empty()) {
      AnimPose& seed = instance->getPose();
      seed.m_externallyPosed = 0;
      blendAnimPose(seed);
      seed.m_externallyPosed = 1;
      // Blending may still leave the pose without a full set of bones, so it is checked again
      // before the build is allowed to go on.
      pose = posedPose();
    }
    if (pose == nullptr) {
      // not posed yet: built by the first update that has a pose
      m_buildPending = 1;
      return;
    }
  }
  m_buildPending = 0;
  m_built = 1;
  // One entry per template point, found or not. onAnimUpdated indexes this list with a bound taken
  // from the template's points, so the two sizes must stay equal.
  m_pointBones.assign(tpl->m_points.size(), SoftPointBone());

  SoftPlatformInitData data;
  data.m_depth = m_actor->getPos().z;
  data.m_weightFactor = tpl->m_weightFactor;
  data.m_landingFactor = tpl->m_landingFactor;
  data.m_hitFactor = tpl->m_hitFactor;
  data.m_impulseFactor = tpl->m_impulseFactor;
  data.m_phantomPushFactor = tpl->m_phantomPushFactor;
  data.m_gameMaterial = tpl->m_gameMaterial.getNameId();
  data.m_makePolyline = std::uint32_t(tpl->m_makePolyline);

  Vector2 previous(0.0f, 0.0f);
  for (std::size_t i = 0; i < tpl->m_points.size(); ++i) {
    const auto& point = tpl->m_points[i];
    SoftPointBone& bone = m_pointBones[i];
    bone.m_name = NameId::fromStdString(point.m_boneName);
    bone.m_end = endsWithStar(point.m_boneName) ? 1u : 0u;
    const std::int32_t index =
        m_animComponent != nullptr ? m_animComponent->getBoneIndex(boneNameOf(point.m_boneName)) : -1;
    // Must be set before the position is asked for below, because pointBonePosition reads this
    // very entry.
    bone.m_bone = index >= 0 ? std::uint32_t(index) : kNone;
    SoftPlatformParticleDesc particle;
    Vector2 position;
    // A point whose bone is missing is stacked on the one before it, or on (0, 0) if it is the
    // first, instead of being skipped. Skipping it would shift the index of the later particles
    // against the template's points.
    particle.m_position = pointBonePosition(std::uint32_t(i), position) ? position : previous;
    previous = particle.m_position;
    particle.m_fixed = point.m_fixed != 0 ? 1u : 0u;
    particle.m_gravityMultiplier = point.m_gravityMultiplier;
    particle.m_forceFieldMultiplier = point.m_forceFieldMultiplier;
    data.m_particles.push_back(particle);
  }
  // Names are compared with their star, so "rope" and "rope*" are two different points even though
  // they share a bone. If a name occurs twice the first point wins; an unknown name puts kNone
  // into the link.
  const auto pointIndex = [&](const std::string& name) {
    const NameId id = NameId::fromStdString(name);
    const std::uint32_t end = endsWithStar(name) ? 1u : 0u;
    for (std::size_t i = 0; i < m_pointBones.size(); ++i) {
      if (m_pointBones[i].m_name == id && m_pointBones[i].m_end == end) return std::uint32_t(i);
    }
    return kNone;
  };
  for (const auto& link : tpl->m_links) {
    SoftPlatformLinkDesc desc;
    desc.m_first = pointIndex(link.m_first);
    desc.m_second = pointIndex(link.m_second);
    desc.m_angleMin = link.m_angleMin;
    desc.m_angleMax = link.m_angleMax;
    desc.m_lengthMin = link.m_lengthMin;
    desc.m_lengthMax = link.m_lengthMax;
    desc.m_stiffness = link.m_stiffness;
    desc.m_damping = link.m_damping;
    desc.m_angleLimited = std::uint32_t(link.m_angleLimited);
    desc.m_lengthLimited = std::uint32_t(link.m_lengthLimited);
    data.m_links.push_back(desc);
  }
  m_softPlatform->init(data);
  m_boneChain.clear();
  // A body built without an animation has no chain. update makes one later if a pose turns up.
  if (pose != nullptr) buildBoneChain(*pose);
}

void SoftPlatformComponent::buildBoneChain(AnimPose& pose) {
  AnimSkeleton* skeleton = pose.getSkeleton();
  if (skeleton == nullptr) return;
  const std::size_t count = std::size_t(skeleton->getBoneCount());
  // Holds three states: kNone for a bone not visited yet, kNone - 1 for one being visited, and
  // otherwise the bone's index in m_boneChain.
  std::vector<std::uint32_t> entryOfBone(count, kNone);
  // Visits the parent before adding the bone, whatever the skeleton's numbering. If bone 0 has
  // parent 2 and bone 2 is a root, visit(0) first adds bone 2 as entry 0 and then bone 0 as entry
  // 1 with parent 0. The lambda receives itself as an argument because it cannot name itself.
  const auto visit = [&](auto&& self, std::size_t bone) -> void {
    if (entryOfBone[bone] != kNone) return;
    const AnimBone* record = skeleton->getBone(std::int32_t(bone));
    std::uint32_t parent = kNone;
    // A parent that is missing, out of range or the bone itself leaves the bone as a root.
    if (record != nullptr && record->m_parent != nullptr && record->m_parent->m_index >= 0 &&
        std::size_t(record->m_parent->m_index) < count && record->m_parent->m_index != std::int32_t(bone)) {
      const std::size_t parentBone = std::size_t(record->m_parent->m_index);
      entryOfBone[bone] = kNone - 1;  // being visited: a broken cycle makes a root
      self(self, parentBone);
      // If bones 0 and 1 name each other as parent, visit(0) calls visit(1), which finds bone 0
      // still being visited and becomes a root; bone 0 then hangs from it. The recursion ends and
      // parents still come first.
      parent = entryOfBone[parentBone] < kNone - 1 ? entryOfBone[parentBone] : kNone;
    }
    SoftBoneEntry entry;
    entry.m_bone = std::uint32_t(bone);
    entry.m_parent = parent;
    for (std::size_t i = 0; i < m_pointBones.size(); ++i) {
      // Only a point at the bone's start claims the bone, and the first one wins. A bone named by
      // none keeps kNone and simply follows its parent in the re-pose.
      if (m_pointBones[i].m_bone == bone && m_pointBones[i].m_end == 0) {
        entry.m_point = std::uint32_t(i);
        break;
      }
    }
    entryOfBone[bone] = std::uint32_t(m_boneChain.size());
    m_boneChain.push_back(entry);
  };
  for (std::size_t bone = 0; bone < count; ++bone) visit(visit, bone);
}

void SoftPlatformComponent::update(float dt) {
  // Retried each frame until the animation can supply a pose.
  if (m_built == 0 && m_buildPending != 0) buildSoftPlatform();
  if (m_built == 0 || m_softPlatform == nullptr || m_actor == nullptr) return;
  AnimPose* pose = posedPose();
  if (pose != nullptr && m_boneChain.empty() && !m_pointBones.empty()) buildBoneChain(*pose);
  if (m_teleported != 0) {
    // Without a pose there is nothing to place the particles on, so only the depth is brought up
    // to date; the request is dropped either way.
    if (pose != nullptr) {
      pinFixedParticles();
      reposeFromParticles(*pose);
      placeOnBones();
    }
    m_softPlatform->setDepth(false, m_actor->getPos().z);
    m_teleported = 0;
  }
  // Done before the body's update so that it works with the lengths of the current pose.
  if (pose != nullptr) followAnimatedLengths();
  m_softPlatform->update(dt);
  if (pose != nullptr) {
    // Pinning comes before the re-pose, which reads particle positions to aim the bones, including
    // those aimed at a fixed particle.
    pinFixedParticles();
    reposeFromParticles(*pose);
  }
}

void SoftPlatformComponent::placeOnBones() {
  const auto& particles = m_softPlatform->getParticles();
  const float z = m_actor->getPos().z;
  for (std::uint32_t i = 0; i < particles.size() && i < m_pointBones.size(); ++i) {
    Vector2 position;
    if (particles[i].m_body == nullptr || !pointBonePosition(i, position)) continue;
    particles[i].m_body->setPosition(Vector3(position.x, position.y, z));
    // The jump must not live on as movement, so whatever motion the particle had is cleared after
    // it is placed.
    particles[i].m_body->resetMotion();
  }
}

void SoftPlatformComponent::followAnimatedLengths() {
  const SoftPlatformComponent_Template* tpl = softTemplate();
  // the bone of a free particle is posed from that particle (the re-pose), so measuring it would
  // measure the body itself: each step's stretch would become the spring's rest and a hanging
  // chain would creep down for ever. Only links between pinned points follow the animation.
  const auto pinned = [&](std::uint32_t point) {
    return tpl != nullptr && point < tpl->m_points.size() && tpl->m_points[point].m_fixed != 0;
  };
  for (const SoftPlatformLink& link : m_softPlatform->getLinks()) {
    Vector2 a, b;
    if (link.m_constraint == nullptr || !pinned(link.m_first) || !pinned(link.m_second) ||
        !pointBonePosition(link.m_first, a) || !pointBonePosition(link.m_second, b))
      continue;
    link.m_constraint->m_restLength = (b - a).length();
  }
}

void SoftPlatformComponent::pinFixedParticles() {
  const SoftPlatformComponent_Template* tpl = softTemplate();
  const auto& particles = m_softPlatform->getParticles();
  for (std::uint32_t i = 0; i < particles.size() && tpl != nullptr && i < tpl->m_points.size(); ++i) {
    Vector2 position;
    // Free particles are left to the simulation. A fixed one whose bone cannot be found stays
    // where it is.
    if (tpl->m_points[i].m_fixed == 0 || particles[i].m_body == nullptr || !pointBonePosition(i, position))
      continue;
    particles[i].m_body->moveTo(position);
  }
}

void SoftPlatformComponent::reposeFromParticles(AnimPose& pose) {
  const SoftPlatformComponent_Template* tpl = softTemplate();
  if (tpl == nullptr || m_boneChain.empty()) return;
  std::vector<AnimBoneState>& bones = pose.m_current.m_bones;
  const auto& particles = m_softPlatform->getParticles();
  const Vector3 origin3 = m_actor->getPos();
  const Vector2 origin(origin3.x, origin3.y);
  const float r = m_actor->getAngle();
  // The x scale serves both axes, and a zero scale is replaced by 1 because toLocal divides by it.
  const float scale = m_actor->getScale().x != 0.0f ? m_actor->getScale().x : 1.0f;
  const float c = std::cos(r), s = std::sin(r);
  // actor-local position of a world point; the bone frame's y is the actor's negated
  const auto toLocal = [&](Vector2 w) {
    const Vector2 d = w - origin;
    // Undoes the actor's rotation, flips y and removes the scale. With no rotation, scale 2 and
    // the actor at (10, 0), the world point (14, 2) has d = (4, 2) and becomes (2, -1).
    return Vector2((d.x * c + d.y * s) / scale, -(d.x * -s + d.y * c) / scale);
  };
  const auto particleLocal = [&](std::uint32_t index) {
    const PhysBody* body = index < particles.size() ? particles[index].m_body : nullptr;
    return body != nullptr ? toLocal(body->getPos()) : Vector2();
  };
  // A single pass is enough because parents come first: the tip and angle read from a parent entry
  // were already worked out in this frame.
  for (SoftBoneEntry& entry : m_boneChain) {
    if (entry.m_bone >= bones.size()) continue;
    AnimBoneState& b = bones[entry.m_bone];
    const bool root = entry.m_parent == kNone;
    const SoftBoneEntry* parent = root ? nullptr : &m_boneChain[entry.m_parent];
    const Vector2 parentTip = parent != nullptr ? Vector2(parent->m_x, parent->m_y) : Vector2();
    const float pa = parent != nullptr ? parent->m_angle : 0.0f;
    const bool hasParticle = entry.m_point != kNone && entry.m_point < particles.size() &&
                             particles[entry.m_point].m_body != nullptr;
    const bool fixed =
        hasParticle && entry.m_point < tpl->m_points.size() && tpl->m_points[entry.m_point].m_fixed != 0;
    const bool end = hasParticle && m_pointBones[entry.m_point].m_end != 0;
    const float length = b.m_localScale.x * b.m_length;
    // o is the bone's start in the actor's frame, and q is the same point relative to the parent's
    // tip, in the parent's frame.
    Vector2 o, q;
    if (root) {
      // A root stays at the actor's origin even when a point names it; its particle can still give
      // it an angle through a link.
      o = Vector2();
      q = Vector2();
    } else if (!hasParticle || fixed) {
      // Bones without a particle, and those of fixed particles, keep the local position the pose
      // already has and are carried along by their parent.
      o = parentTip + turn(b.m_localPosition, pa);
      q = b.m_localPosition;
      if (fixed && end) {
        const Vector2 along(length * std::cos(b.m_localAngle), -length * std::sin(b.m_localAngle));
        o += along;
        q += along;
      }
    } else {
      o = particleLocal(entry.m_point);
      // The inverse of the placement used for bones without a free particle. With the parent's tip
      // at (3, 0), pa = pi/2 and o = (3, -2), the difference (0, -2) turned by -pi/2 gives q = (2,
      // 0), two units straight along the parent.
      q = turn(o - parentTip, -pa);
      if (end) {
        if (b.m_length > 0.0f) b.m_localScale.x = (b.m_localPosition - q).length() / b.m_length;
      } else {
        b.m_localPosition = q;
      }
    }
    float angle;
    const std::uint32_t firstLink =
        hasParticle ? particles[entry.m_point].m_firstLink : SoftPlatformParticle::kNoLink;
    // A bone whose particle starts a link points at that link's second particle. Other bones keep
    // their local angle and add it to the parent's.
    if (firstLink != SoftPlatformParticle::kNoLink && firstLink < m_softPlatform->getLinks().size()) {
      const Vector2 n = particleLocal(m_softPlatform->getLinks()[firstLink].m_second);
      const Vector2 nInParent = turn(n - parentTip, -pa);
      // With both ends on one spot there is no direction, and signedAngle would answer with its
      // -pi/2 fallback, so the angle is set to zero instead.
      if (nInParent.x == q.x && nInParent.y == q.y) {
        b.m_localAngle = 0.0f;
        angle = 0.0f;
      } else {
        // The signs are flipped because signedAngle grows counterclockwise while bone angles grow
        // clockwise: a target straight below gives -pi/2 and so a bone angle of pi/2.
        b.m_localAngle = -signedAngle(nInParent - q);
        angle = -signedAngle(n - o);
      }
    } else {
      angle = root ? b.m_localAngle : pa + b.m_localAngle;
    }
    const float tipLength = b.m_localScale.x * b.m_length;
    // Children start from this tip. With o = (1, 1), a local x scale of 2, a length of 1.5 and an
    // angle of pi/2, the tip length is 3 and the tip lies at (1, -2).
    entry.m_x = o.x + tipLength * std::cos(angle);
    entry.m_y = o.y - tipLength * std::sin(angle);
    entry.m_angle = angle;
  }
  // the pose keeps these local values (externally posed): place the world bones from them now
  blendAnimPose(pose);
}

void SoftPlatformComponent::onAnimUpdated() {
  if (m_built == 0 || m_softPlatform == nullptr || m_actor == nullptr) return;
  const SoftPlatformComponent_Template* tpl = softTemplate();
  AnimPose* pose = posedPose();
  if (tpl == nullptr || pose == nullptr) return;
  // posedPose returns a pose only if it has a skeleton, so the pointer needs no test of its own.
  AnimSkeleton* skeleton = pose->getSkeleton();
  const auto& particles = m_softPlatform->getParticles();
  const auto& links = m_softPlatform->getLinks();
  for (std::uint32_t i = 0; i < particles.size() && i < tpl->m_points.size(); ++i) {
    PhysBody* body = particles[i].m_body;
    if (body == nullptr) continue;
    const std::uint32_t bone = m_pointBones[i].m_bone;
    // The bone gives the angle only if the point asks for it and its bone was found; otherwise the
    // links that end at the particle decide.
    if (tpl->m_points[i].m_angleFromBone != 0 && bone != kNone && bone < pose->m_current.m_bones.size()) {
      const AnimBone* record = skeleton->getBone(std::int32_t(bone));
      float parentAngle = 0.0f;
      if (record != nullptr && record->m_parent != nullptr && record->m_parent->m_index >= 0 &&
          std::size_t(record->m_parent->m_index) < pose->m_current.m_bones.size())
        parentAngle = pose->m_current.m_bones[std::size_t(record->m_parent->m_index)].m_localAngle;
      // Adds the point's offset, the local angle of the bone's parent (zero for a root) and the
      // actor's angle.
      body->setAngle(tpl->m_points[i].m_angleOffset + parentAngle + m_actor->getAngle());
      continue;
    }
    float sum = 0.0f;
    std::uint32_t count = 0;
    for (const SoftPlatformLink& link : links) {
      if (link.m_second != i || link.m_first >= particles.size() || particles[link.m_first].m_body == nullptr)
        continue;
      sum += signedAngle(body->getPos() - particles[link.m_first].m_body->getPos());
      ++count;
    }
    // The mean direction of the links arriving at this particle: two links at 0.2 and 0.4 give
    // 0.3. A particle at which no link ends, such as the head of a chain, keeps its angle, and the
    // test also avoids dividing by zero.
    if (count > 0) body->setAngle(sum / float(count));
  }
}

}  // namespace ORV
