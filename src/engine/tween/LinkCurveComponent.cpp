/*
 * Draws textured strips along cubic curves from an actor to the actors it links to. Each draw
 * first brings the per-child curves in line with the current links, then works out where every
 * strip starts, builds its end tangent and hands the finished parameters to the child's own patch.
 * The base component supplies the texture, the scroll time and the conversion from end points and
 * tangents to patch parameters; the link component adds child order, alpha and partial growth.
 * Curves and progress are both keyed by the child's handle value but live by different rules: a
 * curve goes when its child gets no strip, a progress value when the child is no longer linked.
 */
#include "engine/tween/LinkCurveComponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

// ============================================================================
// [SECTION] patch curve
// ============================================================================

void PatchCurveComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(serializer, flags);
  serializer.serializeFilePath("texture", m_texture);
  serializer.serializeF32("width", m_width);
  serializer.serializeF32("tileLength", m_tileLength);
  serializer.serializeF32("scrollSpeed", m_scrollSpeed);
  serializer.serializeF32("depthOffset", m_depthOffset);
  serializer.serializeF32("segmentLength", m_segmentLength);
  serializer.serializeNameId("startBone", m_startBone);
  serializer.serializeNameId("endBone", m_endBone);
  serializer.serializeF32("endTangentBlend", m_endTangentBlend);
  serializer.serializeI32("reverseTexture", m_reverseTexture);
}

ActorComponent* PatchCurveComponent_Template::createComponent() const { return new PatchCurveComponent(); }

ClassId PatchCurveComponent_Template::getComponentClassId() const { return PatchCurveComponent::kClassId; }

void PatchCurveComponent_Template::onTemplateLoaded() {
  GraphicComponent_Template::onTemplateLoaded();
  // A length of 0.1 gives 10 rows per unit. Zero or less gives 0, which buildParams takes as the
  // sign to leave the patch's default row limit alone.
  m_inverseSegmentLength = m_segmentLength > 0.0f ? 1.0f / m_segmentLength : 0.0f;
}

PatchCurveComponent::~PatchCurveComponent() {
  if (m_actor != nullptr && m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
}

const PatchCurveComponent_Template* PatchCurveComponent::getPatchTemplate() const {
  return dynamic_cast<const PatchCurveComponent_Template*>(m_template);
}

void PatchCurveComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  const PatchCurveComponent_Template* data = getPatchTemplate();
  // A texture entry that is already held ends the load here, so loading twice does not add the
  // resource a second time; the destructor removes just the one entry.
  if (data == nullptr || data->m_texture.isEmpty() || m_textureEntry != 0) return;
  m_textureEntry = m_actor->addResource(ResourceType::kTexture, data->m_texture);
  if (ResourceManager* resources = ResourceManager::instance())
    resources->findResource(m_texture, data->m_texture.getNameId(), ResourceType::kTexture);
}

void PatchCurveComponent::update(float dt) {
  GraphicComponent::update(dt);
  m_timeSec += dt;
}

// Three cases fall back to the actor's position: no light animation, a bone index of -1, and a
// bone whose position cannot be read. Callers therefore get a usable point in each case.
Vector2 PatchCurveComponent::bonePoint(Actor& actor, NameId bone) {
  if (auto* anim = dynamic_cast<AnimLightComponent*>(actor.getAnimLightComponent())) {
    const std::int32_t index = anim->getBoneIndex(bone);
    Vector2 point;
    if (index != -1 && anim->getBonePosition(index, point, false)) return point;
  }
  return actor.getPos().xy();
}

Vector2 PatchCurveComponent::getUpDirection(const Actor& owner) {
  const float a = owner.getAngle();
  return Vector2(-std::sin(a), std::cos(a));
}

Vector2 PatchCurveComponent::getStartPoint(Actor& owner) const {
  const PatchCurveComponent_Template* data = getPatchTemplate();
  return bonePoint(owner, data != nullptr ? data->m_startBone : NameId::fromCString("SnapPoint"));
}

// Both tangents point away from their end point into the strip, so endTangent looks back towards
// the start, not onwards. Ends no more than 1e-5 apart are refused before anything is written to
// params. A missing texture does not make this fail; drawCurve and draw test for it themselves.
bool PatchCurveComponent::buildParams(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent,
                                      float alpha, BezierPatchParams& params) const {
  const PatchCurveComponent_Template* data = getPatchTemplate();
  if (data == nullptr || m_actor == nullptr) return false;
  const float length = (end - start).length();
  if (length <= 1e-5f) return false;
  // Repeats come from the straight distance between the ends, not from the curve's length. With
  // length 4, tile length 2, scroll speed 0.5 and 3 seconds, repeats is 2 and offset -1.5, so u
  // runs from -1.5 to 0.5, or from -3.5 to -1.5 when the texture is reversed.
  const float repeats = data->m_tileLength != 0.0f ? length / data->m_tileLength : 1.0f;
  const float offset = data->m_scrollSpeed != 0.0f ? -(data->m_scrollSpeed * m_timeSec) : 0.0f;
  params.uvRect[0] = data->m_reverseTexture != 0 ? offset - repeats : offset;
  params.uvRect[1] = 0.0f;
  params.uvRect[2] = data->m_reverseTexture != 0 ? offset : offset + repeats;
  params.uvRect[3] = 1.0f;
  params.points[0] = start;
  // Each handle lies half the end-to-end distance out along its tangent, so the bulge grows with
  // the strip. A tangent shorter than one pulls its handle in by the same share.
  params.points[1] = start + startTangent * (length * 0.5f);
  params.points[2] = end + endTangent * (length * 0.5f);
  params.points[3] = end;
  params.width0 = params.width1 = data->m_width;
  params.z = m_actor->getPos().z + data->m_depthOffset;
  // The given alpha scales the secondary colour at both ends alike; the primary colour goes in
  // unscaled as the blend colour.
  ColorRGBA ends = getSecondaryColor();
  ends.a *= alpha;
  params.colour0 = params.colour1 = ends;
  params.colourBlend = getPrimaryColor();
  // Ten chords estimate the curve's length, which is enough for choosing a row count. The product
  // is cut to a whole number: length 2.55 at 10 rows per unit gives 25 rows.
  if (data->m_inverseSegmentLength > 0.0f) {
    float curveLength = 0.0f;
    Vector2 previous = params.points[0];
    for (int i = 1; i <= 10; ++i) {
      const float t = float(i) * 0.1f;
      const float v = 1.0f - t;
      const Vector2 point = params.points[0] * (v * v * v) + params.points[1] * (3.0f * v * v * t) +
                            params.points[2] * (3.0f * v * t * t) + params.points[3] * (t * t * t);
      curveLength += (point - previous).length();
      previous = point;
    }
    // the strip draws at least one step of the shared grid
    const auto subdivisions = static_cast<std::uint32_t>(curveLength * data->m_inverseSegmentLength);
    params.rowLimit = subdivisions > 0 ? subdivisions : 1;
  }
  params.texture = dynamic_cast<Texture*>(m_texture.get());
  return true;
}

void PatchCurveComponent::drawCurve(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent,
                                    BezierPatch& patch, float alpha) {
  if (m_texture.get() == nullptr) return;
  BezierPatchParams params;
  if (buildParams(start, startTangent, end, endTangent, alpha, params)) patch.build(params);
}

// ============================================================================
// [SECTION] link curve
// ============================================================================

void LinkCurveComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  PatchCurveComponent_Template::serializeFields(serializer, flags);
  serializer.serializeI32("chained", m_chained);
}

ActorComponent* LinkCurveComponent_Template::createComponent() const { return new LinkCurveComponent(); }

ClassId LinkCurveComponent_Template::getComponentClassId() const { return LinkCurveComponent::kClassId; }

LinkCurveComponent::LinkCurveComponent() = default;
LinkCurveComponent::~LinkCurveComponent() = default;

void LinkCurveComponent::onOwnerLoaded(LoadMode mode) {
  PatchCurveComponent::onOwnerLoaded(mode);
  // With no link component m_link stays null; refreshCurves then counts no children and empties
  // both maps.
  m_link = m_actor != nullptr ? dynamic_cast<LinkComponent*>(m_actor->getLinkComponent()) : nullptr;
}

void LinkCurveComponent::update(float dt) {
  PatchCurveComponent::update(dt);
  if (m_link != nullptr) fitBoundingBoxToLinkedChildren(*m_link);
}

// Reaches just the curves refreshCurves has already made: an alpha given before the child's first
// strip is dropped. A curve that is removed and made again starts back at alpha 1.
void LinkCurveComponent::setChildAlpha(const Actor& child, float alpha) {
  auto found = m_curves.find(child.getHandle().value());
  if (found != m_curves.end()) found->second.alpha = alpha;
}

float LinkCurveComponent::getChildAlpha(const Actor& child) const {
  auto found = m_curves.find(child.getHandle().value());
  return found != m_curves.end() ? found->second.alpha : -1.0f;
}

// Unlike alpha, this is stored before any curve exists, because the stored value is what lets a
// tagged child have one. The next refreshCurves erases it if the child is not linked by then.
void LinkCurveComponent::setChildProgress(const Actor& child, float progress) {
  m_progress[child.getHandle().value()] = std::clamp(progress, 0.0f, 1.0f);
}

float LinkCurveComponent::getChildProgress(const Actor& child) const {
  auto found = m_progress.find(child.getHandle().value());
  return found != m_progress.end() ? found->second : 1.0f;
}

std::uint32_t LinkCurveComponent::refreshCurves(Actor* (&children)[kMaxChildren]) {
  std::uint32_t count = 0;
  std::vector<std::uint32_t> linked;
  if (m_link != nullptr) {
    for (LinkChildEntry& entry : m_link->children()) {
      auto* child = dynamic_cast<Actor*>(m_link->resolveChild(entry));
      if (child == nullptr) continue;
      const std::uint32_t handle = child->getHandle().value();
      // Recorded ahead of the two skips below, so a linked child that gets no strip still keeps
      // its progress value.
      linked.push_back(handle);
      // more children than the list holds get no curve
      if (count == kMaxChildren) continue;
      // What counts is that a progress value exists, not how big it is: a tagged child at progress
      // 0 takes a place in the list and owns a curve, though draw shows nothing for it yet.
      if (entry.hasTag(kNoCurveTag) && m_progress.count(handle) == 0) continue;
      children[count++] = child;
    }
  }
  // Compared with the list of children that get a strip, so a child that is still linked but
  // passed over loses its curve and, with it, its alpha.
  for (auto it = m_curves.begin(); it != m_curves.end();) {
    bool kept = false;
    for (std::uint32_t i = 0; i < count && !kept; ++i) kept = children[i]->getHandle().value() == it->first;
    it = kept ? std::next(it) : m_curves.erase(it);
  }
  for (auto it = m_progress.begin(); it != m_progress.end();)
    it = std::find(linked.begin(), linked.end(), it->first) != linked.end() ? std::next(it)
                                                                            : m_progress.erase(it);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Indexing makes a missing entry, while an existing one keeps its alpha and patch from frame
    // to frame. draw dereferences the patch unchecked, so every listed child must have one by the
    // end of this loop.
    ChildCurve& curve = m_curves[children[i]->getHandle().value()];
    if (curve.patch == nullptr) curve.patch = std::make_unique<BezierPatch>();
  }
  return count;
}

std::uint32_t LinkCurveComponent::strips(Actor* (&children)[kMaxChildren], Vector2 (&from)[kMaxChildren],
                                         Vector2 (&fromTangent)[kMaxChildren]) {
  const std::uint32_t count = refreshCurves(children);
  const PatchCurveComponent_Template* data = getPatchTemplate();
  if (data == nullptr || m_actor == nullptr) return 0;
  const auto* linkData = dynamic_cast<const LinkCurveComponent_Template*>(data);
  const bool chained = linkData != nullptr && linkData->m_chained != 0;
  // Without chaining, this point and direction are shared by every strip. With chaining, they
  // serve the first strip and are then moved along from child to child.
  Vector2 start = bonePoint(*m_actor, data->m_startBone);
  Vector2 startTangent = getUpDirection(*m_actor);
  if (chained) {
    // Every distance is taken from the owner's start, not from the child before. Children at 3, 1
    // and 2 along a line are ordered 1, 2, 3, giving strips 0 to 1, 1 to 2 and 2 to 3. The stable
    // sort leaves children at equal distances in link order, so their strips do not swap between
    // frames.
    std::stable_sort(children, children + count, [&](Actor* a, Actor* b) {
      return (bonePoint(*a, data->m_endBone) - start).lengthSquared() <
             (bonePoint(*b, data->m_endBone) - start).lengthSquared();
    });
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    from[i] = start;
    fromTangent[i] = startTangent;
    const Vector2 end = bonePoint(*children[i], data->m_endBone);
    // chained: the next strip leaves this child the way this one arrived
    if (chained && (end - start).lengthSquared() > 1e-10f) {
      // The new direction is the straight line from the old start to this child. A child within
      // 1e-5 of the start fails the test above, which avoids dividing by nearly nothing and leaves
      // start and direction for the next child.
      startTangent = (end - start) * (1.0f / (end - start).length());
      start = end;
    }
  }
  return count;
}

void LinkCurveComponent::draw() {
  if (m_texture.get() == nullptr || m_actor == nullptr) return;
  Actor* children[kMaxChildren];
  Vector2 starts[kMaxChildren];
  Vector2 startTangents[kMaxChildren];
  // This call refreshes the curves as well, so the lookups in the loop below find entries that
  // already have a patch.
  const std::uint32_t count = strips(children, starts, startTangents);
  const PatchCurveComponent_Template* data = getPatchTemplate();
  if (data == nullptr) return;
  const float blend = data->m_endTangentBlend;
  for (std::uint32_t i = 0; i < count; ++i) {
    Actor& child = *children[i];
    ChildCurve& curve = m_curves[child.getHandle().value()];
    const float progress = getChildProgress(child);
    // A hidden child is passed over after the starts are worked out, so in a chain the next strip
    // still leaves from it.
    if (curve.alpha == 0.0f || progress <= 0.0f) continue;
    const Vector2 from = starts[i];
    const Vector2 fromTangent = startTangents[i];
    const Vector2 end = bonePoint(child, data->m_endBone);
    const Vector2 back = from - end;
    const float backLength = back.length();
    const Vector2 backDirection = backLength > 1e-5f ? back * (1.0f / backLength) : Vector2(0.0f, 0.0f);
    // Blend 0 points straight back to the start and 1 points down from the child. The mix is not
    // brought back to unit length: for a child at angle 0, four units to the right, blend 0.5
    // gives (-0.5, -0.5), about 0.71 long, so buildParams sets that handle about 1.41 out instead
    // of 2.
    const Vector2 endTangent = backDirection * (1.0f - blend) - getUpDirection(child) * blend;
    if (progress >= 1.0f) {
      drawCurve(from, fromTangent, end, endTangent, *curve.patch, curve.alpha);
      continue;
    }
    // A partly grown strip is built whole and then cut, so its visible part keeps the shape it
    // will have when complete.
    BezierPatchParams params;
    if (!buildParams(from, fromTangent, end, endTangent, curve.alpha, params)) continue;
    cutParams(params, progress);
    curve.patch->build(params);
  }
}

void LinkCurveComponent::cutParams(BezierPatchParams& params, float share) {
  const float t = std::clamp(share, 0.0f, 1.0f);
  // de Casteljau: the first part of the cubic, up to t, is a cubic of its own
  const Vector2* p = params.points;
  // p points into params.points, so all the intermediate points are worked out before any is
  // written back. For control points 0, 1, 2, 3 on a line and t = 0.5, the result is 0, 0.5, 1,
  // 1.5.
  const Vector2 p01 = p[0] + (p[1] - p[0]) * t;
  const Vector2 p12 = p[1] + (p[2] - p[1]) * t;
  const Vector2 p23 = p[2] + (p[3] - p[2]) * t;
  const Vector2 p012 = p01 + (p12 - p01) * t;
  const Vector2 p123 = p12 + (p23 - p12) * t;
  const Vector2 end = p012 + (p123 - p012) * t;
  params.points[1] = p01;
  params.points[2] = p012;
  params.points[3] = end;
  // the texture stays where it lies on the whole strip: the cut shows its first part
  params.uvRect[2] = params.uvRect[0] + (params.uvRect[2] - params.uvRect[0]) * t;
  // The default limit means buildParams set no row count, and it is left alone. Otherwise rows
  // shrink with the share to keep their spacing: 25 rows at 0.5 become 12, and a tiny share still
  // keeps one.
  if (params.rowLimit != BezierPatchParams().rowLimit) {
    const auto rows = static_cast<std::uint32_t>(float(params.rowLimit) * t);
    params.rowLimit = rows > 0 ? rows : 1;
  }
}

}  // namespace ORV
