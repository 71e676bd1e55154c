/*
 * Grows and retracts a tree of Bezier branches and keeps their collision, spawned actors, sound
 * input and drawn strip in step with the growth. buildTree turns the nodes of each branch into a
 * designed curve; update then moves the growth, poses the nodes, rebuilds the animated curve and
 * measures how much of it has grown. The state machine runs after the branches and sets the
 * direction they take in the next update. Distances run along the animated curve, while growth
 * speed and node widths refer back to the designed one. draw lays out its strip from what update
 * left.
 */
#include "game/level/Tav_BezierTreeAIComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/BaseCurveParams.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "engine/templates/TemplateDatabase.h"
#include "game/level/Tav_PlatformAIComponent.h"

namespace ORV {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Passed for both the designed and the animated curve, so that their lengths are measured alike
// and can be compared.
constexpr std::uint32_t kSamplesPerSegment = 10;
const NameId kOpen = NameId::fromCString("open");
const NameId kClose = NameId::fromCString("close");

// The derivative of the cubic, not normalised: at t = 0 it is three times the first control edge,
// so it is zero where the first two controls coincide. Callers pass it through unit for that
// reason.
Vector3 segmentTangent(const BezierSegment& s, float t) {
  const float u = 1.0f - t;
  return (s.controls[1] - s.controls[0]) * (3.0f * u * u) + (s.controls[2] - s.controls[1]) * (6.0f * u * t) +
         (s.controls[3] - s.controls[2]) * (3.0f * t * t);
}

// A vector too short to have a direction becomes (0, 1) instead of being divided by almost
// nothing.
Vector2 unit(Vector2 v) {
  const float length = v.length();
  return length > 1e-6f ? v / length : Vector2(0.0f, 1.0f);
}

/// The point and unit tangent at a distance along the curve; beyond its ends
/// the curve goes on straight along the end tangents.
void pointAt(const BezierCurve& curve, float distance, Vector2& point, Vector2& tangent) {
  // A curve with a single point has no segments, so any distance gives that point, or the origin
  // when there are no points either.
  if (curve.segments.empty()) {
    point = curve.points.empty() ? Vector2() : curve.points.front().position.xy();
    tangent = Vector2(0.0f, 1.0f);
    return;
  }
  if (distance <= 0.0f) {
    const BezierSegment& first = curve.segments.front();
    tangent = unit(segmentTangent(first, 0.0f).xy());
    // The distance is zero or negative here, so adding it along the tangent steps back: -2 lands 2
    // units before the start.
    point = first.controls[0].xy() + tangent * distance;
    return;
  }
  if (distance >= curve.totalLength) {
    const BezierSegment& last = curve.segments.back();
    tangent = unit(segmentTangent(last, 1.0f).xy());
    // A tip offset on a fully grown branch ends up here: on a curve of length 10, a distance of 12
    // lies 2 units past the end.
    point = last.controls[3].xy() + tangent * (distance - curve.totalLength);
    return;
  }
  std::uint32_t segment = 0;
  std::uint32_t sample = 0;
  curve.findSegmentAt(segment, sample, distance);
  // A distance for which no segment is found is put on the last one, which keeps the index valid.
  if (segment == BezierSegment::kNotFound) segment = static_cast<std::uint32_t>(curve.segments.size() - 1);
  const BezierSegment& s = curve.segments[segment];
  float t = s.parameterAtDistance(distance);
  if (t < 0.0f) t = 1.0f;
  point = s.pointAt(t).xy();
  tangent = unit(segmentTangent(s, t).xy());
}

/// The part of a segment between two distances along the curve (within the segment).
void partBetween(const BezierSegment& s, float from, float to, BezierSegment& out) {
  // Tells the four cuts apart. For a segment that starts at 10 and is 5 long, 10 to 15 copies it
  // whole, 10 to 12 takes its left part, 13 to 15 its right part and 11 to 13 a piece from the
  // inside.
  const bool atStart = from <= s.startDistance;
  const bool atEnd = to >= s.startDistance + s.length;
  if (atStart && atEnd) {
    out = s;
  } else if (atStart) {
    s.leftPartAt(to, out);
  } else if (atEnd) {
    s.rightPartAt(from, out);
  } else {
    s.extractBetweenDistances(from, to, out);
  }
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

/// Cuts at most this many repeats of the body's cell into a branch's strip.
constexpr int kMaxBodyRepeats = 256;

}  // namespace

// ============================================================================
// [SECTION] strip
// ============================================================================

float bezierTreeTaper(float distance, float length, float startTaper, float endTaper, float start,
                      float middle, float end) {
  // Negative tapers count as none. Tapers that do not fit shrink in proportion: 4 and 2 on a
  // length of 3 have a share of 0.5, so they become 2 and 1 and meet with no middle left.
  float st = std::max(0.0f, startTaper);
  float et = std::max(0.0f, endTaper);
  const float total = st + et;
  if (total > length) {
    const float share = length > 0.0f ? length / total : 0.0f;
    st *= share;
    et *= share;
  }
  // Distances outside the strip take the value of the nearer end.
  const float d = std::clamp(distance, 0.0f, std::max(0.0f, length));
  if (st > 0.0f && d < st) return lerp(start, middle, d / st);
  // With a length of 10 and an end taper of 4, distance 7 is 1 unit into the taper, a quarter of
  // the way from middle to end.
  if (et > 0.0f && d > length - et) return lerp(middle, end, (d - (length - et)) / et);
  // A taper of 0 leaves its end value unused: the middle value then reaches right up to that end.
  return middle;
}

// Collects the distances where something changes (curve knots, taper ends, cap borders, body
// repeats), sorts them and makes one piece for each gap between neighbours. Within a piece the
// width, the alpha and the texture coordinates then run straight from one end to the other, so two
// values of each are enough. The knots need not be sorted or lie inside the grown length.
void BezierTreeStripLayout::layout(float grown, const std::vector<float>& knots,
                                   std::vector<BezierTreeStripPiece>& out) const {
  out.clear();
  // Written as a negated comparison so that a NaN length is turned away too.
  if (!(grown >= 0.00001f)) return;
  std::vector<float> cuts{0.0f, grown};
  cuts.insert(cuts.end(), knots.begin(), knots.end());
  // where the tapers end (shortened as the taper function shortens them)
  float st = std::max(0.0f, startTaper);
  float et = std::max(0.0f, endTaper);
  if (st + et > grown) {
    const float share = grown / (st + et);
    st *= share;
    et *= share;
  }
  cuts.push_back(st);
  cuts.push_back(grown - et);
  // the caps: the tip cap over the base cap where both do not fit
  const bool capped = uvMode >= 1;
  // The tip cap takes its length first and the base cap gets what remains. With 5 grown, a tip cap
  // of 3 and a base cap of 4, the tip starts at 2 and the base is cut off at 2, leaving no body.
  const float tipStart = capped ? std::max(0.0f, grown - tipCapLength) : grown;
  const float baseEnd = uvMode == 2 ? std::min(baseCapLength, tipStart) : 0.0f;
  cuts.push_back(tipStart);
  cuts.push_back(baseEnd);
  // A repeat of 0 or less would divide by zero or run the texture backwards.
  const float r = repeat > 0.0f ? repeat : 1.0f;
  // Measured from the tip, the texture travels with the growing end; measured from the base, it
  // stays where it is. With 6 grown, a repeat of 2 and no scroll, distance 4 gives u = -1 from the
  // tip and 2 from the base.
  const auto uAt = [&](float d) { return (fromTip ? (d - grown) / r : d / r) - scroll; };
  if (capped && tipStart > baseEnd) {
    // the body's cell starts again at every whole repeat
    const float offset = uAt(0.0f);
    // Finds the first whole u at or after the base cap; the loop then solves uAt for the distance.
    // With a repeat of 2 from the base, a scroll of 0.25 and no base cap, the offset is -0.25, and
    // the cuts fall at 0.5, 2.5, 4.5 and so on.
    const float first = std::ceil(uAt(baseEnd));
    for (int m = 0; m < kMaxBodyRepeats; ++m) {
      const float d = (first + static_cast<float>(m) - offset) * r;
      // The negation also ends the loop on a NaN distance.
      if (!(d < tipStart)) break;
      cuts.push_back(d);
    }
  }
  // Knots on the part that has not grown yet are pushed onto the end, where they make empty gaps
  // that are skipped below.
  for (float& cut : cuts) cut = std::clamp(cut, 0.0f, grown);
  std::sort(cuts.begin(), cuts.end());

  const auto across = [](const UVRect& cell, BezierTreeStripPiece& piece) {
    piece.vFrom = cell.top;
    piece.vTo = cell.bottom;
  };
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const float a = cuts[i];
    const float b = cuts[i + 1];
    // Equal cuts are ordinary here: a missing taper or cap puts a second cut at an end of the
    // strip.
    if (b - a <= 0.00001f) continue;
    BezierTreeStripPiece piece;
    piece.from = a;
    piece.to = b;
    // The middle decides which part a piece belongs to. Its ends lie on the borders themselves,
    // where rounding could send them either way.
    const float middle = (a + b) * 0.5f;
    if (!capped) {
      piece.uFrom = uAt(a);
      piece.uTo = uAt(b);
    } else if (middle > tipStart) {
      const float w = tipCap.right - tipCap.left;
      // Counted back from the tip, so the right edge of the cell stays on the grown end. A branch
      // shorter than its cap loses the left of the cell: with 2 grown and a cap of 4, the piece
      // starts halfway across it.
      piece.uFrom = tipCap.right - (grown - a) / tipCapLength * w;
      piece.uTo = tipCap.right - (grown - b) / tipCapLength * w;
      across(tipCap, piece);
    } else if (middle < baseEnd) {
      const float w = baseCap.right - baseCap.left;
      // Counted from the base, so a base cap cut short by the tip cap loses the right of its cell.
      piece.uFrom = baseCap.left + a / baseCapLength * w;
      piece.uTo = baseCap.left + b / baseCapLength * w;
      across(baseCap, piece);
    } else {
      // The whole part of u is the repeat the piece lies in, and taking it off leaves a place
      // inside the cell. A piece from u = 3.5 to 4 has its middle in repeat 3 and covers the right
      // half; taking the floor at its far end would give 4, the next repeat.
      const float cell = std::floor(uAt(middle));
      const float w = body.right - body.left;
      piece.uFrom = body.left + (uAt(a) - cell) * w;
      piece.uTo = body.left + (uAt(b) - cell) * w;
      across(body, piece);
    }
    // The tapers are laid on the grown length, so the end taper moves along with the tip while the
    // branch grows.
    piece.widthFrom = bezierTreeTaper(a, grown, startTaper, endTaper, startWidth, width, endWidth);
    piece.widthTo = bezierTreeTaper(b, grown, startTaper, endTaper, startWidth, width, endWidth);
    piece.alphaFrom =
        std::clamp(bezierTreeTaper(a, grown, startTaper, endTaper, startAlpha, alpha, endAlpha), 0.0f, 1.0f);
    piece.alphaTo =
        std::clamp(bezierTreeTaper(b, grown, startTaper, endTaper, startAlpha, alpha, endAlpha), 0.0f, 1.0f);
    out.push_back(piece);
  }
}

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_BezierTreeAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(s, flags);
  s.serializeI32("startAtActor", m_startAtActor);
  s.serializeI32("tipFullWidth", m_tipFullWidth);
  s.serializeNameId("rootBone", m_rootBone);
  s.serializeFilePath("polylineMaterial", m_polylineMaterial);
  // These numbers reach the component through m_polylineModeOverride, and polylineMode casts them
  // to the enum, so labels and enum values must keep agreeing.
  s.serializeEnumBegin("polylineMode", m_polylineMode);
  s.serializeEnumLabel(0, "PolylineMode_None");
  s.serializeEnumLabel(1, "PolylineMode_Left");
  s.serializeEnumLabel(2, "PolylineMode_Right");
  s.serializeEnumLabel(3, "PolylineMode_Outline");
  s.serializeEnumEnd();
  s.serializeF32("startTaperLength", m_startTaperLength);
  s.serializeF32("endTaperLength", m_endTaperLength);
  s.serializeF32("startWidth", m_startWidth);
  s.serializeF32("middleWidth", m_middleWidth);
  s.serializeF32("endWidth", m_endWidth);
  s.serializeF32("polylineStartOffset", m_polylineStartOffset);
  s.serializeF32("polylineEndOffset", m_polylineEndOffset);
  s.serializeF32("polylineSpacing", m_polylineSpacing);
  if (s.openGroup("drawParams")) {
    m_drawParams.serialize(s, flags);
    s.closeGroup();
  }
  s.serializeU32("tipCapUV", m_tipCapUV);
  s.serializeU32("baseCapUV", m_baseCapUV);
  s.serializeF32("baseCapLength", m_baseCapLength);
  s.serializeU32("bodyUV", m_bodyUV);
  s.serializeF32("tipCapLength", m_tipCapLength);
  s.serializeI32("uvScaleWithLength", m_uvScaleWithLength);
  s.serializeI32("uvFromTip", m_uvFromTip);
  s.serializeF32("uvScrollSpeed", m_uvScrollSpeed);
  serializeTweenSetEntries(s, "nodeTweens", m_nodeTweens, flags);
  s.serializeFilePath("tipActorPath", m_tipActorPath);
  s.serializeF32("tipOffset", m_tipOffset);
  // The order of these records matters at run time: the component keeps its spawn entries in a
  // list with the same indices.
  serializeContainer(
      s, "nodeActors", m_nodeActors,
      [](CSerializerObject& e, BezierTreeNodeActor& record) {
        if (!e.openGroup("VAL")) return;
        e.serializeNameId("id", record.m_id);
        e.serializeFilePath("actorPath", record.m_actorPath);
        e.serializeI32("scaleWithBranch", record.m_scaleWithBranch);
        e.serializeVector3("offset", record.m_offset);
        e.serializeAngle("angleOffset", record.m_angleOffset);
        e.closeGroup();
      },
      24);
  s.serializeNameId("growFx", m_growFx);
  if (s.openGroup("controller")) {
    m_controller.serializeFields(s, flags);
    s.closeGroup();
  }
  s.serializeI32("collisionOnlyWhenGrown", m_collisionOnlyWhenGrown);
}

void Tav_BezierTreeAIComponent_Template::onTemplateLoaded() {
  GraphicComponent_Template::onTemplateLoaded();
  // a spacing of 0 or less would ask for endless collision points
  if (m_polylineSpacing <= 0.0f) m_polylineSpacing = 1.0f;
  // The spacing has to be corrected before its inverse is taken, as buildBranch works with the
  // inverse to count the collision samples.
  m_invPolylineSpacing = 1.0f / m_polylineSpacing;
  m_controller.onTemplateLoaded();
  computeTweenSetEntryTotals(m_nodeTweens);
}

ActorComponent* Tav_BezierTreeAIComponent_Template::createComponent() const {
  return new Tav_BezierTreeAIComponent();
}

ClassId Tav_BezierTreeAIComponent_Template::getComponentClassId() const {
  return Tav_BezierTreeAIComponent::kClassId;
}

// The result points into m_nodeActors, and buildBranch turns it back into an index. An invalid id
// finds nothing, and of two records with the same id the first one wins.
const BezierTreeNodeActor* Tav_BezierTreeAIComponent_Template::findNodeActor(NameId id) const {
  if (!id.isValid()) return nullptr;
  for (const BezierTreeNodeActor& record : m_nodeActors) {
    if (record.m_id == id) return &record;
  }
  return nullptr;
}

// ============================================================================
// [SECTION] branches
// ============================================================================

void BezierTreeNode::serialize(CSerializerObject& s) {
  // The designed values are what is streamed. World position, current width, tween state and
  // spawned actor are worked out again by buildBranch and updateNodes.
  s.serializeVector3("position", m_position);
  s.serializeAngle("angle", m_angle);
  s.serializeF32("width", m_width);
  s.serializeF32("tangentLength", m_tangentLength);
  s.serializeNameId("tweenName", m_tweenName);
  s.serializeF32("tweenOffset", m_tweenOffset);
  s.serializeNameId("actorId", m_actorId);
}

BezierTreeBranch::BezierTreeBranch() = default;
BezierTreeBranch::~BezierTreeBranch() { release(); }
BezierTreeBranch::BezierTreeBranch(BezierTreeBranch&&) noexcept = default;
BezierTreeBranch& BezierTreeBranch::operator=(BezierTreeBranch&&) noexcept = default;

void BezierTreeBranch::serialize(CSerializerObject& s) {
  serializeContainer(
      s, "nodes", m_nodes,
      [](CSerializerObject& e, BezierTreeNode& node) {
        if (!e.openGroup("VAL")) return;
        node.serialize(e);
        e.closeGroup();
      },
      24);
}

// Takes the branch back to its unbuilt state but keeps its nodes, so that buildBranch can start
// again from them. The spawned actors are reached through handles, since one may have gone in the
// meantime, and clearing the handles lets the next build spawn new ones. With m_built at 0, update
// and drawBranch pass the branch over.
void BezierTreeBranch::release() {
  m_polyline.reset();
  for (BezierTreeNode& node : m_nodes) {
    if (Actor* spawned = resolveActorHandle(node.m_spawned)) spawned->requestDestroy();
    node.m_spawned = ObjectHandle(0u);
  }
  if (Actor* tip = resolveActorHandle(m_tipActor)) tip->requestDestroy();
  m_tipActor = ObjectHandle(0u);
  m_designed.clear();
  m_animated.clear();
  m_built = 0;
}

// ============================================================================
// [SECTION] component: life cycle
// ============================================================================

Tav_BezierTreeAIComponent::Tav_BezierTreeAIComponent() = default;

Tav_BezierTreeAIComponent::~Tav_BezierTreeAIComponent() {
  // The branches go first, so that their spawned actors are asked to go before the spawn entries
  // they came from are given back.
  m_branches.clear();
  if (m_actor != nullptr && m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  // The sound component may hold this object as its updater, set in onPostResourcesReady, and must
  // not keep the pointer once the object is gone.
  if (m_sound != nullptr) m_sound->setSoundInputUpdater(nullptr);
  if (m_tipEntry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(m_tipEntry);
  for (std::uint32_t& entry : m_nodeEntries) {
    if (entry != SpawnPool::kNoEntry) SpawnPool::releaseHandle(entry);
  }
}

// A missing template, or one of another class, gives a shared set of default values, so callers
// can use the reference without a test.
const Tav_BezierTreeAIComponent_Template& Tav_BezierTreeAIComponent::treeTemplate() const {
  static const Tav_BezierTreeAIComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_BezierTreeAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

// Numbers outside 0 to 3 read as None. That includes -1, which stands for the template's mode
// until onOwnerLoaded has replaced it.
BezierTreePolylineMode Tav_BezierTreeAIComponent::polylineMode() const {
  const std::int32_t mode = m_polylineModeOverride;
  return mode >= 0 && mode <= 3 ? static_cast<BezierTreePolylineMode>(mode) : BezierTreePolylineMode::None;
}

void Tav_BezierTreeAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent::serializeFields(s, flags);
  // Without the initial-values flag, nothing of the tree itself is streamed.
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  s.serializeI32("startGrown", m_startGrown);
  s.serializeF32("growSpeed", m_growSpeed);
  s.serializeEnumBegin("polylineModeOverride", m_polylineModeOverride);
  s.serializeEnumLabel(-1, "PolylineMode_Template");
  s.serializeEnumLabel(0, "PolylineMode_None");
  s.serializeEnumLabel(1, "PolylineMode_Left");
  s.serializeEnumLabel(2, "PolylineMode_Right");
  s.serializeEnumLabel(3, "PolylineMode_Outline");
  s.serializeEnumEnd();
  s.serializeU32("mirror", m_mirror);
  serializeContainer(
      s, "branches", m_branches,
      [](CSerializerObject& e, BezierTreeBranch& branch) {
        if (!e.openGroup("VAL")) return;
        branch.serialize(e);
        e.closeGroup();
      },
      4);
  // new branches read into a running tree: rebuilt from scratch
  if (s.isReading() && (flags & SerializeFlags::kCheckpointLoad) == 0 && m_built != 0 && m_actor != nullptr) {
    for (BezierTreeBranch& branch : m_branches) branch.release();
    // buildTree ends in a reset, so the growth and the state also go back to what m_startGrown
    // asks for.
    buildTree();
  }
}

// Looks up the actor's other components, each of which may be missing, and asks for the texture
// and the spawn entries. This has to come before onPostResourcesReady, which builds the branches
// and spawns from those entries.
void Tav_BezierTreeAIComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  m_fx = dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent());
  m_sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent());
  if (m_polylineModeOverride == -1) m_polylineModeOverride = t.m_polylineMode;
  if (polylineMode() != BezierTreePolylineMode::None) m_actor->setUpdateGroup(0);
  if (!t.m_polylineMaterial.isEmpty()) {
    if (TemplateDatabase* database = TemplateDatabase::instance())
      database->requestTemplate(t.m_polylineMaterial, m_actor->getResourceGroup());
  }
  if (!t.m_tipActorPath.isEmpty()) SpawnPool::registerForActor(m_actor, m_tipEntry, t.m_tipActorPath);
  // One entry for each template record at the same index. A record without a path keeps kNoEntry,
  // for which spawnAt returns null.
  m_nodeEntries.assign(t.m_nodeActors.size(), SpawnPool::kNoEntry);
  for (std::size_t i = 0; i < t.m_nodeActors.size(); ++i) {
    if (!t.m_nodeActors[i].m_actorPath.isEmpty())
      SpawnPool::registerForActor(m_actor, m_nodeEntries[i], t.m_nodeActors[i].m_actorPath);
  }
  // the strip: its texture, its colours
  BezierChainParams draw = t.m_drawParams;
  // The colours go into a copy, as the template is shared. Note the crossing: the secondary colour
  // becomes the strip's colour and the primary one its blend.
  draw.colour = getSecondaryColor();
  draw.colourBlend = getPrimaryColor();
  m_drawParams = draw;
  m_textureEntry = 0;
  if (!draw.texturePath.isEmpty()) {
    // The entry is kept so that the destructor can remove the resource from the actor.
    m_textureEntry = m_actor->addResource(ResourceType::kTexture, draw.texturePath);
    if (ResourceManager* resources = ResourceManager::instance())
      resources->findResource(m_texture, draw.texturePath.getNameId(), ResourceType::kTexture);
  }
  // the controller
  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(EventGeneric::kClassId, this);
  m_playerDetector =
      dynamic_cast<PlayerDetectorComponent*>(m_actor->findComponent(PlayerDetectorComponent::kClassId));
  m_softCollision.init(&t.m_controller.m_softCollision, this);
  // FLT_MAX counts as not set. Any other speed of the component, even 0, wins over the template's.
  if (m_growSpeed == FLT_MAX) m_growSpeed = t.m_controller.m_growSpeed;
}

void Tav_BezierTreeAIComponent::onPostResourcesReady() {
  GraphicComponent::onPostResourcesReady();
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  // An index of -1 makes rootPoint fall back to the actor's position.
  m_rootBoneIndex =
      m_animLight != nullptr && t.m_rootBone.isValid() ? m_animLight->getBoneIndex(t.m_rootBone) : -1;
  // 0xFFFFFFFF stands for an input that has not been found. The component becomes the updater just
  // when the input exists, and a later call does not look for it again.
  if (m_sound != nullptr && m_soundInputIndex == 0xFFFFFFFFu) {
    m_soundInputIndex = m_sound->findInput(kSoundInput);
    if (m_soundInputIndex != 0xFFFFFFFFu) m_sound->setSoundInputUpdater(this);
  }
  setUpStrip();
  // The root bone's index must be known by now, because the designed curve may start at that bone.
  buildTree();
}

void Tav_BezierTreeAIComponent::onActivated() {
  GraphicComponent::onActivated();
  for (BezierTreeBranch& branch : m_branches) {
    if (Actor* tip = resolveActorHandle(branch.m_tipActor)) setAlwaysActiveInScene(tip, true);
  }
}

void Tav_BezierTreeAIComponent::onDeactivated() {
  GraphicComponent::onDeactivated();
  for (BezierTreeBranch& branch : m_branches) {
    // onActivated does not switch it back on; updateCollision does so in a later update if enough
    // of the branch has grown.
    if (branch.m_polyline != nullptr) branch.m_polyline->deactivate();
    if (Actor* tip = resolveActorHandle(branch.m_tipActor)) setAlwaysActiveInScene(tip, false);
  }
}

// ============================================================================
// [SECTION] building
// ============================================================================

Tav_BezierTreeAIComponent::Frame Tav_BezierTreeAIComponent::treeFrame() const {
  Frame frame;
  if (m_actor == nullptr) return frame;
  frame.position = m_actor->getBoundOrInitialPosition();
  frame.angle = m_actor->getBoundOrInitialAngle();
  // Kept as a factor of -1 or 1, so that toWorld can multiply it into x.
  frame.flip = m_actor->getStartFlipped() != 0 ? -1.0f : 1.0f;
  return frame;
}

// Mirrors, then rotates, then moves, and the order counts because the mirror belongs to the tree's
// own frame. With flip -1, a quarter turn and the tree at (10, 0), the local point (2, 0) becomes
// (-2, 0), then (0, -2), and lands at (10, -2).
Vector3 Tav_BezierTreeAIComponent::toWorld(const Frame& frame, const Vector3& local) const {
  const float x = local.x * frame.flip;
  const float c = std::cos(frame.angle);
  const float s = std::sin(frame.angle);
  return Vector3(frame.position.x + c * x - s * local.y, frame.position.y + s * x + c * local.y,
                 frame.position.z + local.z);
}

// Mirroring in x turns an angle a into pi - a: a tangent at 30 degrees comes out at 150 before the
// frame's own angle is added.
float Tav_BezierTreeAIComponent::nodeWorldAngle(const Frame& frame, float angle) const {
  return frame.angle + (frame.flip < 0.0f ? kPi - angle : angle);
}

// The bone's position is returned as it is, without the frame's rotation or flip. update asks for
// it again each time, so a branch that starts at the actor follows the bone.
Vector3 Tav_BezierTreeAIComponent::rootPoint(const Frame& frame) const {
  if (m_animLight != nullptr && m_rootBoneIndex >= 0) {
    Vector3 bone;
    if (m_animLight->getBonePosition3D(m_rootBoneIndex, bone, false)) return bone;
  }
  return frame.position;
}

// A curve needs two points. With m_startAtActor the root supplies one of them, so a single node is
// enough.
bool Tav_BezierTreeAIComponent::hasEnoughNodes(const BezierTreeBranch& branch) const {
  return branch.m_nodes.size() >= (treeTemplate().m_startAtActor != 0 ? 1u : 2u);
}

// n counts steps, so one side has n + 1 points. For n = 4, an outline takes 9 points along the
// centre line and back, 10 with a pointed tip (4 + 1 + 4, and 1 to close it) and 11 otherwise (5 +
// 5 + 1). The counts must match what updateCollision puts into the array, which is not resized
// there.
std::uint32_t Tav_BezierTreeAIComponent::collisionPointCount(BezierTreePolylineMode mode, std::uint32_t n,
                                                             bool centreLine, bool pointedTip) {
  switch (mode) {
    case BezierTreePolylineMode::None:
      return 0;
    case BezierTreePolylineMode::Left:
    case BezierTreePolylineMode::Right:
      return n + 1;
    case BezierTreePolylineMode::Outline:
      if (centreLine) return 2 * n + 1;
      return pointedTip ? 2 * n + 2 : 2 * n + 3;
  }
  return 0;
}

Actor* Tav_BezierTreeAIComponent::spawnAt(std::uint32_t entry, const Vector3& position, float angle) {
  if (entry == SpawnPool::kNoEntry || m_actor == nullptr) return nullptr;
  return SpawnPool::instantiate(entry, dynamic_cast<Scene*>(m_actor->getSceneObject()), position, angle);
}

void Tav_BezierTreeAIComponent::buildTree() {
  if (m_actor == nullptr) return;
  const Frame frame = treeFrame();
  for (BezierTreeBranch& branch : m_branches) buildBranch(branch, frame);
  m_built = 1;
  // Comes after the branches are built, since it multiplies by the animated length and draws
  // speeds from the inverse designed length.
  reset(m_startGrown != 0);
  for (BezierTreeBranch& branch : m_branches) drawSpeed(branch);
  // A tree that starts grown gets its full box at once instead of waiting for the first update.
  if (m_state == kGrownIdle) growBoundingBox();
}

// Makes a curve from the root, if the template wants it, and the nodes' present world pose. The
// designed curve and the animated one both come from here, so they have the same points in the
// same order, and point i belongs to m_widths[i].
void Tav_BezierTreeAIComponent::buildCurve(BezierTreeBranch& branch, BezierCurve& curve,
                                           const Vector3& root) const {
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  curve.points.clear();
  if (t.m_startAtActor != 0) {
    BezierPoint point;
    point.position = root;
    // The root's tangent runs along world y with a length of 1, whatever the actor's angle, so the
    // branch sets out in that direction.
    point.inTangent = root - Vector3(0.0f, 1.0f, 0.0f);
    point.outTangent = root + Vector3(0.0f, 1.0f, 0.0f);
    curve.points.push_back(point);
  }
  for (const BezierTreeNode& node : branch.m_nodes) {
    const Vector3 direction(std::cos(node.m_worldAngle), std::sin(node.m_worldAngle), 0.0f);
    BezierPoint point;
    point.position = node.m_worldPosition;
    // Both tangent points lie on one line through the node at equal distances, which lets the
    // curve pass the node without a kink.
    point.inTangent = node.m_worldPosition - direction * node.m_tangentLength;
    point.outTangent = node.m_worldPosition + direction * node.m_tangentLength;
    curve.points.push_back(point);
  }
  curve.rebuildSegments(kSamplesPerSegment);
}

void Tav_BezierTreeAIComponent::buildBranch(BezierTreeBranch& branch, const Frame& frame) {
  if (!hasEnoughNodes(branch)) return;
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  // Overwrites the node's own width, so it must come before the widths are copied and the tip is
  // judged.
  if (t.m_tipFullWidth != 0) branch.m_nodes.back().m_width = 1.0f;
  branch.m_widths.clear();
  // The root counts as a point of width 1 and shifts the nodes' widths up by one place.
  // updateNodes makes the same shift through firstWidth.
  if (t.m_startAtActor != 0) branch.m_widths.push_back(1.0f);
  for (const BezierTreeNode& node : branch.m_nodes) branch.m_widths.push_back(node.m_width);
  // Decided once, from the designed widths. The point count below and the outline in
  // updateCollision both depend on this flag, so it must not change between builds, even if a
  // tween thins the tip.
  branch.m_pointedTip = branch.m_widths.back() < 0.2f ? 1u : 0u;

  for (BezierTreeNode& node : branch.m_nodes) {
    node.m_worldPosition = toWorld(frame, node.m_position);
    node.m_worldAngle = nodeWorldAngle(frame, node.m_angle);
    node.m_currentWidth = node.m_width;
    // 0xFFFFFFFF fails the range check below, so a node without a tween name gets no entry and
    // stays at its designed place.
    const std::uint32_t tween =
        node.m_tweenName.isValid() ? findTweenSetEntry(t.m_nodeTweens, node.m_tweenName) : 0xFFFFFFFFu;
    node.m_tween = TweenSetPlayer();
    node.m_tween.m_entry = tween < t.m_nodeTweens.size() ? &t.m_nodeTweens[tween] : nullptr;
    // Starting at an offset lets nodes that share a tween move out of step with each other.
    node.m_tween.m_timeSec = node.m_tweenOffset;
    node.m_nodeActor = t.findNodeActor(node.m_actorId);
    // An actor that is still there from an earlier build is kept, not spawned a second time.
    if (node.m_nodeActor == nullptr || resolveActorHandle(node.m_spawned) != nullptr) continue;
    // The record lies in the template's vector, so the pointer difference is its index, which is
    // also the index of its spawn entry.
    const std::size_t index = static_cast<std::size_t>(node.m_nodeActor - t.m_nodeActors.data());
    if (Actor* spawned =
            spawnAt(m_nodeEntries[index], node.m_worldPosition, frame.angle + node.m_angle + kPi * 0.5f))
      node.m_spawned = spawned->getHandle();
  }
  if (resolveActorHandle(branch.m_tipActor) == nullptr) {
    const BezierTreeNode& last = branch.m_nodes.back();
    if (Actor* tip = spawnAt(m_tipEntry, last.m_worldPosition, frame.angle + last.m_angle + kPi * 0.5f))
      branch.m_tipActor = tip->getHandle();
  }

  // Needs the world positions set in the loop above. No tween has moved them yet, so this length
  // is a fixed measure, while the animated length changes as the nodes sway.
  buildCurve(branch, branch.m_designed, rootPoint(frame));
  const float designed = branch.m_designed.totalLength;
  // A curve without length gets 0 here, and with it a growth speed of 0, instead of a division by
  // zero.
  branch.m_invDesignedLength = designed > 1e-6f ? 1.0f / designed : 0.0f;

  const BezierTreePolylineMode mode = polylineMode();
  if (mode != BezierTreePolylineMode::None) {
    if (branch.m_polyline == nullptr) {
      branch.m_polyline = std::make_unique<ProceduralPolyline>();
      branch.m_polyline->create(m_actor, this, false);
      if (!t.m_polylineMaterial.isEmpty()) branch.m_polyline->setGameMaterial(t.m_polylineMaterial);
    }
    // A designed length of 10 with offsets of 1 at both ends and a spacing of 2 gives (10 - 1 - 1)
    // * 0.5 = 4 steps. The count stays the same while the branch grows, so the steps lengthen with
    // it.
    const float usable =
        (designed - t.m_polylineStartOffset - t.m_polylineEndOffset) * t.m_invPolylineSpacing;
    // The comparison comes before the cast because offsets longer than the branch make the value
    // negative, and a negative float has no defined conversion to an unsigned number.
    branch.m_samples = std::max<std::uint32_t>(1u, usable > 1.0f ? static_cast<std::uint32_t>(usable) : 1u);
    // Sized here once for each build; updateCollision fills these places again and again.
    branch.m_collisionPoints.assign(
        collisionPointCount(mode, branch.m_samples, t.m_middleWidth == 0.0f, branch.m_pointedTip != 0),
        Vector2());
    branch.m_polyline->setPoints(branch.m_collisionPoints);
  }
  // Until the first update the animated curve equals the designed one, which gives reset a length
  // to work with.
  branch.m_animated = branch.m_designed;
  branch.m_built = 1;
}

void Tav_BezierTreeAIComponent::drawSpeed(BezierTreeBranch& branch) {
  // the platform tree reads its extra float and leaves it: here it is the speed randomness
  const float r = params().m_extraFloat;
  const float u = nextEngineRandomFloat();
  // Spreads the speed around m_growSpeed: with r = 0.25, u = 0 gives 0.75 times the speed, 0.5
  // gives 1 and 1 gives 1.25. The inverse length turns units per second into a share of the
  // branch: a speed of 5 on a length of 10 gives 0.5, so 2 seconds for the whole way.
  branch.m_speed = m_growSpeed * ((1.0f - r) + 2.0f * r * u) * branch.m_invDesignedLength;
}

// ============================================================================
// [SECTION] update
// ============================================================================

float Tav_BezierTreeAIComponent::easedGrowth(float x, bool growing, bool symmetric) {
  static const LogisticParams kCurve;
  if (!symmetric) return kCurve.evaluate(x);
  // Symmetric easing uses one half of the curve for each direction and stretches it back to the
  // full range. A growth of 0.4 is looked up at 0.7 while growing, and at 0.2 while retracting.
  return growing ? 2.0f * kCurve.evaluate(x * 0.5f + 0.5f) - 1.0f : 2.0f * kCurve.evaluate(x * 0.5f);
}

void Tav_BezierTreeAIComponent::growBranch(BezierTreeBranch& branch, float dt) {
  const bool growing = branch.m_retracting == 0;
  // Computed but not stored yet: the platform on the tip may still hold the branch back below.
  const float x = std::clamp(branch.m_growth + (growing ? dt : -dt) * branch.m_speed, 0.0f, 1.0f);
  if (Actor* tip = resolveActorHandle(branch.m_tipActor)) {
    const Tav_PlatformTreeComponent_Template& p = params();
    auto* platform =
        dynamic_cast<Tav_PlatformAIComponent*>(tip->findComponent(Tav_PlatformAIComponent::kClassId));
    // a vacuumed platform has left its branch, which goes on without it
    if (platform != nullptr && !platform->isVacuumed()) {
      // the platform's stage follows the eased growth, and a platform busy with its stage holds the
      // branch. Pulled in, it first folds down below its top stage: it may not be moved while it shows
      // stage 2, and a held branch would never shorten enough to take it down there
      const float eased = easedGrowth(x, growing, p.m_symmetricEase != 0);
      const float value = growing ? eased : std::min(eased, std::nextafter(p.m_stageLimits[3], 0.0f));
      platform->setStageFromValue(growing, false, p.m_stageLimits, value);
      // Leaves m_growth as it was, so the branch stands still and the same step is tried again in
      // the next update.
      if (!platform->canBeMoved(growing)) return;
    }
    if (x <= 0.0f) {
      tip->pause();
    } else {
      tip->unpause();
    }
  }
  branch.m_growth = x;
}

void Tav_BezierTreeAIComponent::updateNodes(BezierTreeBranch& branch, const Frame& frame, float dt) {
  const std::size_t firstWidth = treeTemplate().m_startAtActor != 0 ? 1 : 0;
  for (std::size_t i = 0; i < branch.m_nodes.size(); ++i) {
    BezierTreeNode& node = branch.m_nodes[i];
    // Starts from the designed position and width at each update, so the tween's offsets do not
    // add up over time.
    Vector3 local = node.m_position;
    node.m_currentWidth = node.m_width;
    if (node.m_tween.m_entry != nullptr) {
      // the tween moves the node in its own frame: x along its angle, y across it
      node.m_tween.evaluate(dt);
      const TweenTransform& pose = node.m_tween.m_pose;
      local = local + tweenRotateXY(pose.position, std::sin(node.m_angle), std::cos(node.m_angle));
      node.m_currentWidth = node.m_width * pose.scale.y;
    }
    // widthAt reads this list, so collision and drawing both follow a width changed by the tween.
    if (firstWidth + i < branch.m_widths.size()) branch.m_widths[firstWidth + i] = node.m_currentWidth;
    node.m_worldPosition = toWorld(frame, local);
    node.m_worldAngle = nodeWorldAngle(frame, node.m_angle);
    Actor* spawned = resolveActorHandle(node.m_spawned);
    if (spawned == nullptr || node.m_nodeActor == nullptr) continue;
    const BezierTreeNodeActor& record = *node.m_nodeActor;
    const float c = std::cos(node.m_worldAngle);
    const float s = std::sin(node.m_worldAngle);
    // The offset shrinks and grows with the node and then turns with it. Without a flip, at a
    // world angle of 90 degrees and a width of 0.5, an offset of (2, 0) becomes (1, 0) and then
    // (0, 1).
    const float ox = record.m_offset.x * node.m_currentWidth * frame.flip;
    const float oy = record.m_offset.y * node.m_currentWidth;
    spawned->setPositionRespectingBind(
        node.m_worldPosition +
        Vector3(c * ox - s * oy, s * ox + c * oy, record.m_offset.z * node.m_currentWidth));
    spawned->setAngleRespectingBind(frame.angle + node.m_angle + record.m_angleOffset);
    // Taken from the initial scale; from the current one, the width would be multiplied in again
    // at each update.
    if (record.m_scaleWithBranch != 0) spawned->setScale(spawned->getInitialScale() * node.m_currentWidth);
  }
}

// This is the profile of the collision, from the template's own taper and width fields. The drawn
// strip takes its tapers and widths from m_drawParams instead.
float Tav_BezierTreeAIComponent::profileAt(float distance, float grownLength) const {
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  return bezierTreeTaper(distance, grownLength, t.m_startTaperLength, t.m_endTaperLength, t.m_startWidth,
                         t.m_middleWidth, t.m_endWidth);
}

float Tav_BezierTreeAIComponent::widthAt(const BezierTreeBranch& branch, float distance) const {
  const BezierCurve& designed = branch.m_designed;
  if (branch.m_widths.empty()) return 1.0f;
  if (designed.segments.empty()) return branch.m_widths.front();
  // the animated distance taken at the same share of the designed curve
  const float animated = branch.m_animated.totalLength;
  // If the designed curve is 10 long and the animated one 12, distance 6 is looked up at 5,
  // halfway along both.
  const float d = animated > 1e-6f ? distance * designed.totalLength / animated : distance;
  // There should be one width more than there are segments. The smaller count keeps both lists
  // within bounds when they differ.
  const std::size_t count = std::min(branch.m_widths.size(), designed.segments.size() + 1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const BezierSegment& s = designed.segments[i];
    if (d <= s.startDistance + s.length || i + 2 == count) {
      // Blends between the widths at the two ends of the segment: from 1 to 0.5, a third of the
      // way along gives about 0.83. The last segment also takes distances past its end, where the
      // clamp holds the final width.
      const float share = s.length > 1e-6f ? std::clamp((d - s.startDistance) / s.length, 0.0f, 1.0f) : 1.0f;
      return branch.m_widths[i] + (branch.m_widths[i + 1] - branch.m_widths[i]) * share;
    }
  }
  return branch.m_widths.back();
}

void Tav_BezierTreeAIComponent::updateCollision(BezierTreeBranch& branch) {
  ProceduralPolyline* polyline = branch.m_polyline.get();
  if (polyline == nullptr || branch.m_collisionPoints.empty()) return;
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  const std::uint32_t n = branch.m_samples;
  const float length = branch.m_grownLength - t.m_polylineStartOffset - t.m_polylineEndOffset;
  // A branch needs at least 0.1 units for each step to have collision: with 10 steps that is a
  // length of 1 between the offsets. A young branch, whose length can still be negative here, is
  // turned off as well.
  if (m_collisionDisabled != 0 || length < 0.1f * static_cast<float>(n)) {
    polyline->deactivate();
    return;
  }
  polyline->activate();
  const bool centre = t.m_middleWidth == 0.0f;
  // the centre and the half width of every sample, start to end
  std::vector<Vector2> centres(n + 1);
  std::vector<Vector2> normals(n + 1);
  std::vector<float> halves(n + 1);
  for (std::uint32_t i = 0; i <= n; ++i) {
    // The last sample is taken straight from the end, so rounding in the division cannot move it.
    const float d = i < n ? t.m_polylineStartOffset + static_cast<float>(i) * length / static_cast<float>(n)
                          : branch.m_grownLength - t.m_polylineEndOffset;
    Vector2 tangent;
    pointAt(branch.m_animated, d, centres[i], tangent);
    // The tangent turned a quarter counterclockwise, so in side a sign of 1 is the left of the
    // growing direction and -1 the right.
    normals[i] = Vector2(-tangent.y, tangent.x);
    // Profile and node width multiply to the full width, of which each side gets half: 2 times 0.5
    // is 1, so 0.5 to either side.
    halves[i] = profileAt(d, branch.m_grownLength) * widthAt(branch, d) * 0.5f;
  }
  const auto side = [&](std::uint32_t i, float sign) { return centres[i] + normals[i] * (halves[i] * sign); };
  std::vector<Vector2>& out = branch.m_collisionPoints;
  std::size_t k = 0;
  // Points beyond the size set in buildBranch are dropped, not written past the end.
  const auto put = [&](Vector2 p) {
    if (k < out.size()) out[k++] = p;
  };
  switch (polylineMode()) {
    case BezierTreePolylineMode::None:
      break;
    case BezierTreePolylineMode::Left:
      for (std::uint32_t i = 0; i <= n; ++i) put(side(i, 1.0f));
      break;
    case BezierTreePolylineMode::Right:
      // Runs from tip to base, against the left side's direction, so the branch itself lies on the
      // same hand of the line in both modes. The index is unsigned, hence the countdown that tests
      // before it decrements.
      for (std::uint32_t i = n + 1; i-- > 0;) put(side(i, -1.0f));
      break;
    case BezierTreePolylineMode::Outline:
      if (centre) {
        // With no middle width the outline is the centre line to the tip and back, with the tip
        // put once: for n = 2, samples 0, 1, 2, 1, 0.
        for (std::uint32_t i = 0; i <= n; ++i) put(centres[i]);
        for (std::uint32_t i = n; i-- > 0;) put(centres[i]);
      } else if (branch.m_pointedTip != 0) {
        // The sides meet in a single point at the tip, and the first point is repeated to close
        // the outline. For n = 2 that is left 0, left 1, centre 2, right 1, right 0, left 0.
        for (std::uint32_t i = 0; i < n; ++i) put(side(i, 1.0f));
        put(centres[n]);
        for (std::uint32_t i = n; i-- > 0;) put(side(i, -1.0f));
        put(out[0]);
      } else {
        for (std::uint32_t i = 0; i <= n; ++i) put(side(i, 1.0f));
        for (std::uint32_t i = n + 1; i-- > 0;) put(side(i, -1.0f));
        put(out[0]);
      }
      break;
  }
  polyline->setPoints(out);
  polyline->update(0.0f);
}

void Tav_BezierTreeAIComponent::placeTipActor(BezierTreeBranch& branch) {
  Actor* tip = resolveActorHandle(branch.m_tipActor);
  if (tip == nullptr) return;
  Vector2 point;
  Vector2 tangent;
  // The offset is measured along the curve. On a half-grown branch the tip therefore runs ahead on
  // the curve still to come, and past its end it goes on straight.
  pointAt(branch.m_animated, branch.m_grownLength + treeTemplate().m_tipOffset, point, tangent);
  tip->setPositionRespectingBind(Vector3(point.x, point.y, tip->getPos().z));
  tip->setAngleRespectingBind(signedAngleBetween(tangent, Vector2(1.0f, 0.0f)) - kPi * 0.5f);
}

void Tav_BezierTreeAIComponent::updateGrowFx(BezierTreeBranch& branch) {
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  if (m_fx == nullptr || !t.m_growFx.isValid()) return;
  const bool playing = branch.m_fxRow != FXControllerComponent::kNoRow;
  // Uses the same limits of 0.99 and 0.01 by which updateController calls a branch finished. A
  // branch held back by its platform still counts as moving.
  const bool moving = branch.m_retracting != 0 ? branch.m_growth > 0.01f : branch.m_growth < 0.99f;
  if (moving && !playing) {
    branch.m_fxRow = m_fx->playFxDefault(t.m_growFx);
  } else if (!moving && playing) {
    m_fx->stopFx(branch.m_fxRow, false);
    branch.m_fxRow = FXControllerComponent::kNoRow;
  }
}

void Tav_BezierTreeAIComponent::update(float dt) {
  GraphicComponent::update(dt);
  // Too few nodes in the first branch stop the whole update, the state machine included. Another
  // branch with too few nodes stays unbuilt and is merely skipped in the loop.
  if (m_actor == nullptr || m_branches.empty() || !hasEnoughNodes(m_branches.front())) return;
  const Frame frame = treeFrame();
  const Vector3 root = rootPoint(frame);
  const float firstBefore = m_branches.front().m_growth;
  for (BezierTreeBranch& branch : m_branches) {
    if (branch.m_built == 0) continue;
    // The steps of this loop depend on one another: the nodes' pose shapes the curve, the curve
    // and the growth give the grown length, and collision and tip actor both read the last two.
    growBranch(branch, dt);
    updateNodes(branch, frame, dt);
    buildCurve(branch, branch.m_animated, root);
    branch.m_grownLength = branch.m_animated.totalLength * branch.m_growth;
    updateCollision(branch);
    placeTipActor(branch);
  }
  // Sees the growth reached in this update. A direction it changes takes effect in the next one.
  updateController(dt);
  m_softCollision.update();
  for (BezierTreeBranch& branch : m_branches) updateGrowFx(branch);
  // what the sound hears: how fast the first branch's end moves, in units per second
  const BezierTreeBranch& first = m_branches.front();
  const float designed = first.m_invDesignedLength > 0.0f ? 1.0f / first.m_invDesignedLength : 0.0f;
  // Growing from 0.5 to 0.52 on a designed length of 10 in 0.1 seconds gives 0.2 / 0.1 = 2. A dt
  // of 0 gives silence instead of a division by zero.
  m_soundValue = dt > 0.0f ? std::fabs(first.m_growth - firstBefore) * designed / dt : 0.0f;
  // Counted in texture repeats, since the strip's layout subtracts it straight from u.
  m_scrollTime += treeTemplate().m_uvScrollSpeed * dt;
  growBoundingBox();
}

void Tav_BezierTreeAIComponent::updateSoundInput() {
  if (m_sound == nullptr || m_soundInputIndex == 0xFFFFFFFFu) return;
  // The index was looked up at set-up, so it is checked against the present list before it is
  // used.
  if (m_soundInputIndex < m_sound->getInputs().size())
    m_sound->getInputs()[m_soundInputIndex].setFloat(m_soundValue);
}

void Tav_BezierTreeAIComponent::growBoundingBox() {
  if (m_actor == nullptr || m_branches.empty() || m_branches.front().m_nodes.empty()) return;
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  // The box starts at a real point of the tree; starting at the origin would stretch it all the
  // way there.
  const Vector2 start = m_branches.front().m_nodes.front().m_worldPosition.xy();
  BoundingBox2 box{start, start};
  const auto grow = [&box](Vector2 p) {
    box.min.x = std::min(box.min.x, p.x);
    box.min.y = std::min(box.min.y, p.y);
    box.max.x = std::max(box.max.x, p.x);
    box.max.y = std::max(box.max.y, p.y);
  };
  const float half = std::max(t.m_drawParams.width, t.m_middleWidth) * 0.5f;
  for (const BezierTreeBranch& branch : m_branches) {
    // The whole animated curve goes into the box, including the part that has not grown yet.
    const BezierCurve& curve = branch.m_animated;
    for (std::size_t i = 0; i < curve.segments.size(); ++i) {
      const BezierSegment& s = curve.segments[i];
      const float w0 = i < branch.m_widths.size() ? branch.m_widths[i] : 1.0f;
      const float w1 = i + 1 < branch.m_widths.size() ? branch.m_widths[i + 1] : w0;
      const float reach = std::max(w0, w1) * half;
      const float ts[4] = {0.0f, 0.34f, 0.68f, 1.0f};
      // The end of a segment is the start of the next, so the fourth sample is taken just for the
      // last segment.
      const int count = i + 1 == curve.segments.size() ? 4 : 3;
      for (int k = 0; k < count; ++k) {
        const Vector2 p = s.pointAt(ts[k]).xy();
        const Vector2 tangent = unit(segmentTangent(s, ts[k]).xy());
        const Vector2 normal(-tangent.y, tangent.x);
        grow(p + normal * reach);
        grow(p - normal * reach);
      }
    }
    if (const Actor* tip = resolveActorHandle(branch.m_tipActor)) {
      const BoundingBox2 tipBox = tip->getWorldBox();
      if (!tipBox.isEmpty()) {
        grow(tipBox.min);
        grow(tipBox.max);
      }
    }
  }
  m_actor->growBoundingBoxToWorldBox(box);
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

void Tav_BezierTreeAIComponent::setUpStrip() {
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  // Works its way up as far as the texture allows: 0 repeats the plain texture, 1 has cells for
  // tip cap and body, and 2 adds the base cap. Whatever is missing stops it at the mode reached so
  // far.
  m_strip.uvMode = 0;
  const auto* texture = dynamic_cast<const Texture*>(m_texture.get());
  const UVAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr;
  if (atlas == nullptr) return;
  const auto tip = static_cast<std::int32_t>(t.m_tipCapUV);
  const auto body = static_cast<std::int32_t>(t.m_bodyUV);
  const auto base = static_cast<std::int32_t>(t.m_baseCapUV);
  // A cap length must be above 0 because the layout divides by it.
  if (!atlas->hasCell(tip) || !atlas->hasCell(body) || !(t.m_tipCapLength > 0.0f)) return;
  m_strip.uvMode = 1;
  m_strip.tipCap = atlas->getUV(tip);
  m_strip.body = atlas->getUV(body);
  if (!atlas->hasCell(base) || !(t.m_baseCapLength > 0.0f)) return;
  m_strip.uvMode = 2;
  m_strip.baseCap = atlas->getUV(base);
}

void Tav_BezierTreeAIComponent::draw() {
  if (m_actor == nullptr || m_texture.get() == nullptr) return;
  auto* texture = dynamic_cast<Texture*>(m_texture.get());
  if (texture == nullptr) return;
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  m_strip.tipCapLength = t.m_tipCapLength;
  m_strip.baseCapLength = t.m_baseCapLength;
  m_strip.fromTip = t.m_uvFromTip != 0;
  m_strip.scroll = m_scrollTime;
  m_strip.startTaper = m_drawParams.startTaper;
  m_strip.endTaper = m_drawParams.endTaper;
  m_strip.startWidth = m_drawParams.startWidth;
  m_strip.width = m_drawParams.width;
  m_strip.endWidth = m_drawParams.endWidth;
  m_strip.startAlpha = m_drawParams.startAlpha;
  m_strip.alpha = m_drawParams.alpha;
  m_strip.endAlpha = m_drawParams.endAlpha;
  // Either mirror alone turns the texture over across the branch; both together cancel out.
  const bool flipV = m_actor->isFlipped() != (m_mirror != 0);
  for (BezierTreeBranch& branch : m_branches) drawBranch(branch, *texture, flipV);
}

void Tav_BezierTreeAIComponent::drawBranch(BezierTreeBranch& branch, Texture& texture, bool flipV) {
  const Tav_BezierTreeAIComponent_Template& t = treeTemplate();
  const BezierCurve& curve = branch.m_animated;
  const float grown = branch.m_grownLength;
  if (branch.m_built == 0 || grown < 0.00001f || curve.segments.empty()) return;
  const float designed = branch.m_invDesignedLength > 0.0f ? 1.0f / branch.m_invDesignedLength : 0.0f;
  float repeat = m_drawParams.uLength > 0.0f ? m_drawParams.uLength : 1.0f;
  // Stretching the repeat with the curve keeps the number of repeats steady: a repeat of 2 on a
  // designed length of 10 becomes 2.4 when the curve is 12 long, which is 5 repeats both times.
  if (t.m_uvScaleWithLength != 0 && designed > 0.0f) repeat *= curve.totalLength / designed;
  m_strip.repeat = repeat;
  m_knots.clear();
  // The segment borders become cuts in the layout, so no piece spans two segments and partBetween
  // can take each one from a single segment.
  for (std::size_t j = 1; j < curve.segments.size(); ++j) m_knots.push_back(curve.segments[j].startDistance);
  m_strip.layout(grown, m_knots, m_pieces);
  // The list of patches grows to the largest number of pieces needed so far and is reused after
  // that.
  while (branch.m_patches.size() < m_pieces.size())
    branch.m_patches.push_back(std::make_unique<BezierPatch>());
  std::size_t segment = 0;
  for (std::size_t i = 0; i < m_pieces.size(); ++i) {
    const BezierTreeStripPiece& piece = m_pieces[i];
    const float middle = (piece.from + piece.to) * 0.5f;
    // The pieces come in order along the branch, so the search goes on from the last segment and
    // does not start over.
    while (segment + 1 < curve.segments.size() && curve.segments[segment + 1].startDistance <= middle)
      ++segment;
    BezierSegment part;
    partBetween(curve.segments[segment], piece.from, piece.to, part);
    BezierPatchParams p;
    for (int k = 0; k < 4; ++k) p.points[k] = part.controls[k].xy();
    p.uvRect[0] = piece.uFrom;
    p.uvRect[2] = piece.uTo;
    p.uvRect[1] = flipV ? piece.vTo : piece.vFrom;
    p.uvRect[3] = flipV ? piece.vFrom : piece.vTo;
    // The strip's width times the node width at the same distance. Neighbouring pieces evaluate
    // both at their shared cut, so their edges meet without a step.
    p.width0 = p.widthStart = piece.widthFrom * widthAt(branch, piece.from);
    p.width1 = p.widthEnd = piece.widthTo * widthAt(branch, piece.to);
    const ColorRGBA& colour = m_drawParams.colour;
    p.colour0 = ColorRGBA(colour.r, colour.g, colour.b, piece.alphaFrom);
    p.colour1 = ColorRGBA(colour.r, colour.g, colour.b, piece.alphaTo);
    p.alphaStart = piece.alphaFrom;
    p.alphaEnd = piece.alphaTo;
    p.colourBlend = m_drawParams.colourBlend;
    p.texture = &texture;
    p.z = m_actor->getPos().z;
    p.uvMode = m_drawParams.uvMode;
    branch.m_patches[i]->build(p);
  }
}

// ============================================================================
// [SECTION] growth controller
// ============================================================================

void Tav_BezierTreeAIComponent::reset(bool grown) {
  m_state = kNone;
  for (BezierTreeBranch& branch : m_branches) {
    branch.m_growth = grown ? 1.0f : 0.0f;
    // The direction points at the end the branch is already at, so the clamp in growBranch keeps
    // it there.
    branch.m_retracting = grown ? 0u : 1u;
    branch.m_grownLength = branch.m_animated.totalLength * branch.m_growth;
    drawSpeed(branch);
  }
  enterState(grown ? kGrownIdle : kRetractedIdle);
}

void Tav_BezierTreeAIComponent::playAnim(NameId anim) {
  // An animation the template does not name leaves the current one playing.
  if (m_animLight != nullptr && anim.isValid()) m_animLight->setAnim(anim, -1);
}

bool Tav_BezierTreeAIComponent::animFinished() const { return isAnimationFinished(m_animLight, m_animated); }

void Tav_BezierTreeAIComponent::setPolylinesEnabled(bool enabled) {
  // Without this template flag the states do not touch the collision, and the grown length alone
  // decides. With it, the polylines are switched off when a retraction starts and on again when
  // growing starts.
  if (treeTemplate().m_collisionOnlyWhenGrown == 0) return;
  m_collisionDisabled = enabled ? 0u : 1u;
}

void Tav_BezierTreeAIComponent::sendDisableCollision(bool disable) {
  if (m_actor == nullptr) return;
  // Remembers what was sent last, so the actor gets the event on a change and not each time a
  // state asks for the same thing.
  if (disable == (m_collisionOffSent != 0)) return;
  EventDisableCollision event;
  event.setSender(m_actor->getHandle());
  event.m_disable = disable ? 1 : 0;
  m_actor->onEvent(&event);
  m_collisionOffSent = disable ? 1u : 0u;
}

void Tav_BezierTreeAIComponent::enterState(std::int32_t state) {
  const Tav_PlatformTreeComponent_Template& p = params();
  // Stored before the switch, because some cases call enterState again, and the state set by that
  // inner call has to be the one that stays.
  m_state = state;
  switch (state) {
    case kGrownIdle:
      playAnim(p.m_animOpenIdle);
      sendDisableCollision(false);
      setPolylinesEnabled(true);
      break;
    case kGrownReaction:
      playAnim(p.m_animOpenReact);
      break;
    case kRetractedIdle:
      playAnim(p.m_animClosedIdle);
      sendDisableCollision(false);
      setPolylinesEnabled(false);
      break;
    case kRetractedReaction:
      playAnim(p.m_animClosedReact);
      break;
    case kStartGrowing:
    case kStartRetracting: {
      const bool growing = state == kStartGrowing;
      // The collision is taken away for the whole move and given back on entering one of the two
      // idle states.
      sendDisableCollision(true);
      setPolylinesEnabled(growing);
      // growBranch goes by this flag and not by the state, so the branches already move while the
      // start animation is still playing.
      for (BezierTreeBranch& branch : m_branches) branch.m_retracting = growing ? 0u : 1u;
      // Without a start animation there is nothing to wait for, so the tree goes straight on to
      // the moving state. The end animation is handled the same way below.
      if (!p.m_animStart.isValid() || m_animLight == nullptr) {
        enterState(growing ? kGrowing : kRetracting);
        return;
      }
      playAnim(p.m_animStart);
      break;
    }
    case kGrowing:
    case kRetracting:
      playAnim(p.m_animGrowing);
      break;
    case kGrownWaiting:
    case kRetractedWaiting:
      m_timer = 0.0f;
      break;
    case kEndGrowing:
    case kEndRetracting:
      if (!p.m_animEnd.isValid() || m_animLight == nullptr) {
        enterState(state == kEndGrowing ? kGrownIdle : kRetractedIdle);
        return;
      }
      playAnim(p.m_animEnd);
      break;
    default:
      break;
  }
}

void Tav_BezierTreeAIComponent::updateController(float dt) {
  const Tav_PlatformTreeComponent_Template& p = params();
  std::uint32_t players = m_lastPlayerCount;
  if (m_playerDetector != nullptr) players = m_playerDetector->getDetected().size();
  // A reaction needs the number to rise: going from 1 to 2 players counts, staying at 2 or
  // dropping to 1 does not. Without a detector the number stays the same, so nobody arrives.
  const bool arrived = players > m_lastPlayerCount;
  m_lastPlayerCount = players;
  const bool detecting = p.m_reactToPlayers != 0 && m_playerDetector != nullptr;
  // Unbuilt branches are passed over, since they never grow and would hold the state forever. If
  // no branch is built, the answer is true.
  const auto all = [this](auto test) {
    for (const BezierTreeBranch& branch : m_branches) {
      if (branch.m_built != 0 && !test(branch)) return false;
    }
    return true;
  };
  switch (m_state) {
    case kGrownIdle:
      if (detecting && arrived) enterState(kGrownReaction);
      break;
    case kRetractedIdle:
      if (detecting && arrived) enterState(kRetractedReaction);
      break;
    case kGrownReaction:
      if (animFinished()) enterState(kGrownIdle);
      break;
    case kRetractedReaction:
      if (animFinished()) enterState(kRetractedIdle);
      break;
    case kStartGrowing:
      if (animFinished()) enterState(kGrowing);
      break;
    case kStartRetracting:
      if (animFinished()) enterState(kRetracting);
      break;
    case kGrowing:
      // Waits for the slowest branch, as the speeds differ. The branches keep moving toward their
      // full length during the wait that follows.
      if (all([](const BezierTreeBranch& b) { return b.m_growth >= 0.99f; })) enterState(kGrownWaiting);
      break;
    case kRetracting:
      if (all([](const BezierTreeBranch& b) { return b.m_growth <= 0.01f; })) enterState(kRetractedWaiting);
      break;
    case kGrownWaiting:
      m_timer += dt;
      // The timer was set to 0 on entering the state, so with a wait of 0 the state still lasts
      // until the next update with a dt above 0.
      if (m_timer > p.m_openWait) enterState(kEndGrowing);
      break;
    case kRetractedWaiting:
      m_timer += dt;
      if (m_timer > p.m_closeWait) enterState(kEndRetracting);
      break;
    case kEndGrowing:
      if (animFinished()) enterState(kGrownIdle);
      break;
    case kEndRetracting:
      if (animFinished()) enterState(kRetractedIdle);
      break;
    default:
      break;
  }
}

// Returning true keeps the event from the soft collision, as onEvent stops there.
bool Tav_BezierTreeAIComponent::onControllerEvent(Event* event) {
  // The moving and waiting states are in neither of these two lists, so an open or close that
  // comes during a move is dropped, not kept for later. The two resets do not ask and work in any
  // state.
  const auto canGrow = [this] {
    return m_state == kNone || m_state == kRetractedIdle || m_state == kRetractedReaction;
  };
  const auto canRetract = [this] {
    return m_state == kNone || m_state == kGrownIdle || m_state == kGrownReaction;
  };
  if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == kResetGrown) {
      reset(true);
    } else if (generic->m_id == kResetRetracted) {
      reset(false);
    } else if (generic->m_id == kOpen) {
      if (canGrow()) enterState(kStartGrowing);
    } else if (generic->m_id == kClose) {
      if (canRetract()) enterState(kStartRetracting);
    } else {
      return false;
    }
    return true;
  }
  if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    // A trigger being switched off is used up without any effect.
    if (!trigger->isActivated()) return true;
    // a trigger toggles; one that arrives while the branches move is ignored
    if (canGrow()) {
      enterState(kStartGrowing);
    } else if (m_state == kGrownIdle || m_state == kGrownReaction) {
      enterState(kStartRetracting);
    }
    return true;
  }
  return false;
}

void Tav_BezierTreeAIComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (event == nullptr) return;
  // The polylines get the event first, even one that the controller then keeps for itself.
  for (BezierTreeBranch& branch : m_branches) {
    if (branch.m_polyline != nullptr) branch.m_polyline->onEvent(event);
  }
  if (onControllerEvent(event)) return;
  m_softCollision.onEvent(event);
}

}  // namespace ORV
