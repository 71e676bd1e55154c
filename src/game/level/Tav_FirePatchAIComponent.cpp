/*
 * Runs a fire along the actor's Bezier curve, drawn as overlapping animated tiles, and hurts what
 * touches it. Two distances along the curve drive it: m_front, up to which it has spread, and
 * m_back, up to which it has gone out. Events call light() and putOut(), which set these and the
 * state; update() moves them, and the tiles compare their start with them to ignite or die. draw()
 * builds the visible patches and then the hit area, which the next update() uses in hurt(). Tiles
 * are built on first activation, after onOwnerLoaded() has found the curve and layers.
 */
#include "game/level/Tav_FirePatchAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/PhysContact.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/render/BezierCurve.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/tween/BezierCurveComponent.h"
#include "framework/device/DeviceMgr.h"
#include "game/level/Tav_HazardStrip.h"

namespace ORV {

namespace {

/// Bodies of the collision polylines.
constexpr std::uint32_t kBodyMask = 2;
/// Depth step between consecutive drawn tiles.
constexpr float kTileDepthStep = 0.00001f;

const NameId kOpen = NameId::fromCString("open");
const NameId kClose = NameId::fromCString("close");

// Derivative of the cubic by its parameter, not by distance. Its length varies along the segment;
// sampleCurve() normalises it for the tangent and also hands out the raw length, which drawTile()
// uses as a weight.
Vector3 derivativeAt(const BezierSegment& segment, float t) {
  const float u = 1.0f - t;
  const Vector3* c = segment.controls;
  return (c[1] - c[0]) * (3.0f * u * u) + (c[2] - c[1]) * (6.0f * u * t) + (c[3] - c[2]) * (3.0f * t * t);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_FirePatchAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(s, flags);
  s.serializeF32("tileLength", m_tileLength);
  s.serializeF32("tileWidth", m_tileWidth);
  s.serializeF32("tileSpacing", m_tileSpacing);
  s.serializeF32("reservedFloat", m_reservedFloat);
  s.serializeF32("offsetMin", m_offsetMin);
  s.serializeF32("offsetMax", m_offsetMax);
  s.serializeF32("sizeMin", m_sizeMin);
  s.serializeF32("sizeMax", m_sizeMax);
  s.serializeU32("framePeriodMin", m_framePeriodMin);
  s.serializeU32("framePeriodMax", m_framePeriodMax);
  s.serializeF32("spreadSpeed", m_spreadSpeed);
  s.serializeU32("igniteFrameStart", m_igniteFrameStart);
  s.serializeU32("igniteFrameEnd", m_igniteFrameEnd);
  s.serializeU32("burnFrameStart", m_burnFrameStart);
  s.serializeU32("burnFrameEnd", m_burnFrameEnd);
  s.serializeU32("reservedFrame", m_reservedFrame);
  s.serializeU32("extinguishFrameEnd", m_extinguishFrameEnd);
  s.serializeU32("frontReservedFrame", m_frontReservedFrame);
  s.serializeU32("frontIgniteFrameEnd", m_frontIgniteFrameEnd);
  s.serializeU32("frontBurnFrameStart", m_frontBurnFrameStart);
  s.serializeU32("frontBurnFrameEnd", m_frontBurnFrameEnd);
  s.serializeU32("frontExtinguishFrameStart", m_frontExtinguishFrameStart);
  s.serializeU32("frontExtinguishFrameEnd", m_frontExtinguishFrameEnd);
  s.serializeI32("hasFrontLayer", m_hasFrontLayer);
  s.serializeF32("frontLength", m_frontLength);
  s.serializeF32("frontOffset", m_frontOffset);
  s.serializeFilePath("texture", m_texture);
  s.serializeFilePath("frontTexture", m_frontTexture);
  s.serializeF32("subdivisionLength", m_subdivisionLength);
  s.serializeU32("faction", m_faction);
  s.serializeF32("hitStep", m_hitStep);
  s.serializeF32("hitWidth", m_hitWidth);
  s.serializeF32("hitFrontMargin", m_hitFrontMargin);
  s.serializeF32("backMargin", m_backMargin);
  s.serializeU32("flipMode", m_flipMode);
  s.serializeF32("zOffset", m_zOffset);
  s.serializeNameId("igniteMarker", m_igniteMarker);
  s.serializeNameId("extinguishMarker", m_extinguishMarker);
  s.serializeI32("extinguishable", m_extinguishable);
  s.serializeI32("stopSpreadWhenExtinguishing", m_stopSpreadWhenExtinguishing);
  s.serializeI32("cullTiles", m_cullTiles);
}

ActorComponent* Tav_FirePatchAIComponent_Template::createComponent() const {
  return new Tav_FirePatchAIComponent();
}

ClassId Tav_FirePatchAIComponent_Template::getComponentClassId() const {
  return Tav_FirePatchAIComponent::kClassId;
}

// ============================================================================
// [SECTION] life cycle and events
// ============================================================================

Tav_FirePatchAIComponent::Tav_FirePatchAIComponent() = default;

Tav_FirePatchAIComponent::~Tav_FirePatchAIComponent() {
  if (m_actor == nullptr) return;
  // An entry of 0 means that the layer never added a texture, so there is nothing to give back.
  if (m_mainLayer.entry != 0) m_actor->removeResource(m_mainLayer.entry);
  if (m_frontLayerData.entry != 0) m_actor->removeResource(m_frontLayerData.entry);
}

const Tav_FirePatchAIComponent_Template& Tav_FirePatchAIComponent::fireTemplate() const {
  static const Tav_FirePatchAIComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_FirePatchAIComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_FirePatchAIComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  m_actor->registerEventListener(EventGeneric::kClassId, this);
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, this);
  // Without this registration a hit does not reach onEvent() as a reason to go out, so the
  // template flag is checked here and not in the handler.
  if (t.m_extinguishable != 0) m_actor->registerEventListener(EventHitSuccessful::kClassId, this);
  m_curve = dynamic_cast<BezierCurveComponent*>(m_actor->findComponent(BezierCurveComponent::kClassId));
  const auto addTexture = [this](Layer& layer, const FilePath& path) {
    // A layer that already has its entry is skipped, so a repeated load does not add the texture
    // again while the destructor removes it once.
    if (path.isEmpty() || layer.entry != 0) return;
    layer.entry = m_actor->addResource(ResourceType::kTexture, path);
    if (ResourceManager* resources = ResourceManager::instance())
      resources->findResource(layer.texture, path.getNameId(), ResourceType::kTexture);
  };
  addTexture(m_mainLayer, t.m_texture);
  addTexture(m_frontLayerData, t.m_frontTexture);
  // Patch rows per unit of length; 0 means that drawTile() sets no row limit. A subdivision length
  // of 0.25 gives 4.
  m_density = t.m_subdivisionLength > 0.0f ? 1.0f / t.m_subdivisionLength : 0.0f;
  m_frontLayer = t.m_hasFrontLayer != 0;
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::findSingleton();
  // below tier 2 the tiles are always culled
  const int tier = device != nullptr ? device->getDeviceTier() : 3;
  m_cull = tier >= 2 ? t.m_cullTiles : 1;
}

void Tav_FirePatchAIComponent::onActivated() {
  if (!m_built) buildTiles();
}

void Tav_FirePatchAIComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == kClose) {
      putOut();
    } else if (generic->m_id == kOpen) {
      light();
    }
  } else if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    // The ignite marker is tested first and the extinguish marker must differ from it, so a
    // template naming the same marker for both only lights the fire.
    if (t.m_igniteMarker.isValid() && marker->m_name == t.m_igniteMarker) {
      light();
    } else if (t.m_extinguishMarker.isValid() && t.m_extinguishMarker != t.m_igniteMarker &&
               marker->m_name == t.m_extinguishMarker) {
      putOut();
    }
  } else if (dynamic_cast<EventHitSuccessful*>(event) != nullptr) {
    putOut();
  }
}

void Tav_FirePatchAIComponent::light() {
  // Only a fire that is fully out can be lit. One that is still going out ignores the call, which
  // keeps m_front and m_back from jumping under tiles that are still alight.
  if (m_state != kOut) return;
  // With a front layer the fire starts that layer's length before the curve. The far edge of the
  // leading band is then at 0 and the leading flames run in ahead of the main fire.
  m_front = m_frontLayer ? -fireTemplate().m_frontLength : 0.0f;
  m_back = 0.0f;
  m_state = kSpreading;
}

void Tav_FirePatchAIComponent::putOut() {
  if (m_state != kSpreading && m_state != kBurning) return;
  // The same lead as in light(): with a front length of 2 and a speed of 4, half a second passes
  // before m_back reaches the start of the curve.
  m_back = m_frontLayer ? -fireTemplate().m_frontLength : 0.0f;
  m_state = kGoingOut;
}

const BezierCurve* Tav_FirePatchAIComponent::getCurve() const {
  return m_curve != nullptr ? &m_curve->m_curve : nullptr;
}

// ============================================================================
// [SECTION] curve
// ============================================================================

Vector2 Tav_FirePatchAIComponent::toWorld(Vector2 local) const {
  if (m_actor == nullptr) return local;
  // The mirroring is applied in local space, before the rotation. For a flipped actor at (5, 2)
  // with angle 0, local (1, 3) becomes (4, 5).
  const float h = m_actor->isFlipped() ? -1.0f : 1.0f;
  return m_actor->getPos().xy() + Vector2(h * local.x, local.y).rotated(m_actor->getAngle());
}

// Gives the local point and unit tangent at a distance along the curve, clamped to its ends. It
// returns false only without a curve or segments, and then leaves the outputs untouched. The three
// pointers are optional.
bool Tav_FirePatchAIComponent::sampleCurve(float distance, Vector2& point, Vector2& tangent,
                                           std::uint32_t* segment, float* parameter,
                                           float* derivativeLength) const {
  const BezierCurve* curve = getCurve();
  if (curve == nullptr || curve->segments.empty()) return false;
  std::uint32_t index = 0;
  std::uint32_t sample = 0;
  const float d = std::clamp(distance, 0.0f, curve->totalLength);
  curve->findSegmentAt(index, sample, d);
  // When the search yields no usable index, the last segment is taken. In the same way, a negative
  // parameter below is read as the end of the segment.
  if (index == BezierSegment::kNotFound || index >= curve->segments.size())
    index = std::uint32_t(curve->segments.size() - 1);
  const BezierSegment& seg = curve->segments[index];
  float t = seg.parameterAtDistance(d);
  if (t < 0.0f) t = 1.0f;
  const Vector3 p = seg.pointAt(t);
  const Vector3 dp = derivativeAt(seg, t);
  const float length = std::sqrt(dp.x * dp.x + dp.y * dp.y);
  point = Vector2(p.x, p.y);
  // a zero derivative gives a zero tangent
  tangent = length > 0.0f ? Vector2(dp.x / length, dp.y / length) : Vector2();
  if (segment != nullptr) *segment = index;
  if (parameter != nullptr) *parameter = t;
  if (derivativeLength != nullptr) *derivativeLength = length;
  return true;
}

// ============================================================================
// [SECTION] tiles
// ============================================================================

void Tav_FirePatchAIComponent::buildTiles() {
  const BezierCurve* curve = getCurve();
  // Set before the checks, so onActivated() calls this once even if no tiles come out of it.
  m_built = true;
  if (curve == nullptr) return;
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  const float lc = curve->totalLength;
  // A curve no longer than one tile gets no tiles at all.
  if (lc <= t.m_tileLength) return;
  m_tiles.clear();
  m_frontTiles.clear();
  float start = 0.0f;
  // Starts advance by the spacing, whatever the tile lengths, so tiles overlap where they are
  // longer than it. With a curve of 10, full-size tiles of 3 and a spacing of 2, the starts are 0,
  // 2, 4, 6 and then 8, which would end at 11 and is moved back to 7. The spacing must be above 0,
  // because only a growing start ends the loop.
  for (std::uint32_t i = 0;; ++i) {
    Tile tile;
    if (i > 0) start += t.m_tileSpacing;
    tile.start = start;
    float size = 1.0f;
    if (i == 0) {
      tile.offset = t.m_offsetMin;
    } else {
      // Offset, size and period draw from the engine's shared random sequence in this order.
      // Adding or moving a draw changes the values of whatever draws after it.
      tile.offset = t.m_offsetMin + (t.m_offsetMax - t.m_offsetMin) * nextEngineRandomFloat();
      size = t.m_sizeMin + (t.m_sizeMax - t.m_sizeMin) * nextEngineRandomFloat();
      // A tile whose random size would reach the end of the curve returns to full size, so the
      // closing tile is never a shrunken or enlarged one.
      if (!(start + t.m_tileLength * size < lc)) size = 1.0f;
    }
    // Both ends are included: for 2 to 4 the remainder by 3 gives 0, 1 or 2, so the period is 2, 3
    // or 4. The minimum must not exceed the maximum, as the difference is unsigned.
    tile.period =
        t.m_framePeriodMin == t.m_framePeriodMax
            ? t.m_framePeriodMin
            : t.m_framePeriodMin + nextEngineRandomU32() % (t.m_framePeriodMax - t.m_framePeriodMin + 1);
    tile.length = t.m_tileLength * size;
    tile.width = t.m_tileWidth * size;
    // Mode 2 mirrors all tiles, mode 0 every other one beginning with the first, and other values
    // none.
    tile.mirrored = (t.m_flipMode == 2 || (t.m_flipMode == 0 && i % 2 == 0)) ? 1 : 0;
    const bool last = !(tile.start + tile.length < lc);
    // the last tile ends exactly at the curve's end, even when it overlaps the one before
    if (last) tile.start = lc - tile.length;
    Vector2 a, b, ta, tb;
    sampleCurve(tile.start, a, ta);
    sampleCurve(tile.start + tile.length, b, tb);
    tile.box = BoundingBox2::empty();
    tile.box.addPoint(toWorld(a));
    tile.box.addPoint(toWorld(b));
    tile.patch = std::make_unique<BezierPatch>();
    if (m_frontLayer) {
      // The leading flame runs on the same geometry but has its own state, frame and patch, so the
      // fields are copied one by one. A new field that describes the geometry has to be added here
      // too.
      Tile twin;
      twin.start = tile.start;
      twin.length = tile.length;
      twin.width = tile.width;
      twin.offset = tile.offset;
      twin.mirrored = tile.mirrored;
      twin.period = tile.period;
      twin.box = tile.box;
      twin.patch = std::make_unique<BezierPatch>();
      m_frontTiles.push_back(std::move(twin));
    }
    m_tiles.push_back(std::move(tile));
    if (last) break;
  }
}

namespace {

/// Whether a tile with period ticks on this update (a period of 0 ticks only on count 0).
bool ticks(std::uint32_t count, std::uint32_t period) {
  // The separate case for 0 avoids a remainder by zero. Otherwise a tile with period 3 ticks on
  // counts 3, 6, 9 and so on.
  return period == 0 ? count == 0 : count % period == 0;
}

}  // namespace

// Changes of state caused by m_front and m_back are checked on each update, while the frame
// advances only when the tile's period is due. Tiles of different periods therefore flicker out of
// step but still follow the fire's edge at once.
void Tav_FirePatchAIComponent::animateMainTiles() {
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  for (Tile& tile : m_tiles) {
    const bool due = ticks(m_updateCount, tile.period);
    const float s = tile.start;
    if (tile.state == kTileOut) {
      // A tile lights when the fire has passed its start and the extinguished part has not. With a
      // front at 3 and a back at 0, tiles starting at 0 and 2 light and one at 4 waits.
      if (!(m_front > s && m_back <= s)) continue;
      // A tile that is still igniting is not put out by m_back. It becomes burning first and is
      // caught by the next check below.
      tile.state = kTileIgniting;
    } else if (tile.state == kTileBurning && m_back > s) {
      // it goes out from the frame it shows
      tile.state = kTileGoingOut;
    }
    if (!due) continue;
    ++tile.frame;
    switch (tile.state) {
      case kTileIgniting:
        if (tile.frame >= t.m_igniteFrameEnd - t.m_igniteFrameStart) {
          tile.state = kTileBurning;
          if (tile.frame >= t.m_burnFrameEnd) tile.frame = t.m_burnFrameStart;
        } else if (tile.frame >= t.m_igniteFrameEnd) {
          tile.frame = t.m_igniteFrameStart;
        }
        break;
      case kTileBurning:
        // The end frame is exclusive: with a range of 8 to 16, frame 15 is followed by 8.
        if (tile.frame >= t.m_burnFrameEnd) tile.frame = t.m_burnFrameStart;
        break;
      case kTileGoingOut:
        // The frame counts on from the one shown when the tile began to go out. From frame 10 with
        // an end of 24, that takes 14 due ticks. Frame 0 is restored so that a later ignition
        // starts from the beginning.
        if (tile.frame >= t.m_extinguishFrameEnd) {
          tile.frame = 0;
          tile.state = kTileOut;
        }
        break;
      default:
        break;
    }
  }
}

void Tav_FirePatchAIComponent::animateFrontTiles() {
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  // The leading flames live in a band around the front. With a front at 3, an offset of 0.5 and a
  // length of 2 it runs from 3.5 to 5, so a tile starting at 4 lights now and begins to die once
  // the front has passed 3.5.
  const float lo = m_front + t.m_frontOffset;
  const float hi = m_front + t.m_frontLength;
  for (Tile& tile : m_frontTiles) {
    const bool due = ticks(m_updateCount, tile.period);
    const float s = tile.start;
    if (tile.state == kTileOut) {
      if (!(hi > s && lo <= s)) continue;
      // Unlike the main tiles, these can be put out while still igniting, since the band may pass
      // before the ignition frames are through.
      tile.state = kTileIgniting;
    } else if ((tile.state == kTileIgniting || tile.state == kTileBurning) && lo > s) {
      // the fire front has passed: the leading flame dies from its own first frame
      tile.frame = t.m_frontExtinguishFrameStart;
      tile.state = kTileGoingOut;
    }
    if (!due) continue;
    ++tile.frame;
    switch (tile.state) {
      case kTileIgniting:
        if (tile.frame >= t.m_frontIgniteFrameEnd) {
          tile.state = kTileBurning;
          if (tile.frame >= t.m_frontBurnFrameEnd) tile.frame = t.m_frontBurnFrameStart;
        }
        break;
      case kTileBurning:
        if (tile.frame >= t.m_frontBurnFrameEnd) tile.frame = t.m_frontBurnFrameStart;
        break;
      case kTileGoingOut:
        if (tile.frame >= t.m_frontExtinguishFrameEnd) {
          tile.frame = 0;
          tile.state = kTileOut;
        }
        break;
      default:
        break;
    }
  }
}

// ============================================================================
// [SECTION] update
// ============================================================================

void Tav_FirePatchAIComponent::growBox() {
  const BezierCurve* curve = getCurve();
  if (m_actor == nullptr || curve == nullptr) return;
  BoundingBox2 box = BoundingBox2::empty();
  box.addPoint(m_actor->getPos().xy());
  for (const BezierSegment& seg : curve->segments) {
    // A Bezier curve stays within the hull of its control points, so boxing those covers it
    // without sampling.
    for (const Vector3& c : seg.controls) box.addPoint(toWorld(Vector2(c.x, c.y)));
  }
  m_actor->growBoundingBoxToWorldBox(box);
}

void Tav_FirePatchAIComponent::update(float dt) {
  GraphicComponent::update(dt);
  growBox();
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  const BezierCurve* curve = getCurve();
  const float lc = curve != nullptr ? curve->totalLength : 0.0f;
  const float step = t.m_spreadSpeed * dt;
  if (m_state == kSpreading) {
    m_front += step;
    // The comparison is strict: with a length of 10 and steps of 1, reaching 10 still counts as
    // spreading, and the next step is cut back to 10 and switches to burning.
    if (m_front > lc) {
      m_front = lc;
      m_state = kBurning;
    }
  } else if (m_state == kGoingOut) {
    // Unless the template stops it, the fire keeps spreading at its far end while it dies from the
    // start. Both edges move at the same speed, so the gap closes only once the front is held at
    // the end of the curve.
    if (t.m_stopSpreadWhenExtinguishing == 0) m_front = std::min(m_front + step, lc);
    m_back += step;
    if (m_back > m_front + t.m_backMargin) {
      m_state = kOut;
      // With both edges equal, no start can lie below the front and at or beyond the back, so no
      // main tile lights again. Tiles already burning still see m_back beyond their start and
      // finish going out.
      m_back = m_front;
    }
  }
  // Counted before the tiles are animated, so both layers see the same number in this update.
  ++m_updateCount;
  animateMainTiles();
  if (m_frontLayer) animateFrontTiles();
  // Uses the area left by the last draw(), not the edges moved just above.
  hurt();
}

void Tav_FirePatchAIComponent::hurt() {
  // Two points make a cross-section and two cross-sections the smallest quad, so fewer than four
  // points enclose nothing.
  if (m_actor == nullptr || m_hitPoints.size() < 4) return;
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  HazardStripPass pass;
  pass.pairs = &m_hitPoints;
  // toWorld() mirrors the points of a flipped actor, which reverses the order in which the quads
  // go round.
  pass.reverseWinding = m_actor->isFlipped();
  pass.faction = t.m_faction;
  bool touchedByPolyline = false;
  if (t.m_extinguishable != 0) {
    // The quads of the strip are also tested against collision polylines, so that one belonging to
    // another actor can smother the fire. Polylines without an owner, or owned by this actor, do
    // not count. After the first match the remaining quads skip the query.
    pass.onQuad = [this, &touchedByPolyline](PhysShapePolygon& quad) {
      PhysWorld* world = PhysWorld::instance();
      if (world == nullptr || touchedByPolyline) return;
      PhysContactList bodies;
      world->collideBodies(Vector2(), Vector2(), &quad, kBodyMask, bodies, 0.0f, m_actor->getPos().z);
      for (std::uint32_t i = 0; i < bodies.m_count; ++i) {
        auto* polyline =
            dynamic_cast<PolyLine*>(resolveLiveObject(ObjectHandle(bodies.m_contacts[i].m_ownerId)));
        if (polyline != nullptr && polyline->getOwner() != nullptr && polyline->getOwner() != m_actor) {
          touchedByPolyline = true;
          return;
        }
      }
    };
  }
  punchActorsAlongStrip(*m_actor, pass, m_hitShape);
  // Acted on only after the whole strip has been walked, so the state does not change while the
  // pass is running.
  if (touchedByPolyline) putOut();
}

// ============================================================================
// [SECTION] drawing and the hurting area
// ============================================================================

bool Tav_FirePatchAIComponent::isTileSeen(const Tile& tile) const {
  if (m_cull == 0) return true;
  // Without a host to ask, the tile counts as seen, so culling never hides the fire by default.
  IPickableHost* host = actorServices().host;
  return host == nullptr || host->isBoxVisibleInCamera(tile.box, m_actor->getPos().z);
}

void Tav_FirePatchAIComponent::draw() {
  const BezierCurve* curve = getCurve();
  if (m_actor == nullptr || curve == nullptr || curve->segments.empty() || curve->totalLength == 0.0f) return;
  float bias = 0.0f;
  for (Tile& tile : m_tiles) {
    if (tile.state == kTileOut) continue;
    // Each live tile takes its depth step before the visibility test, so its depth does not shift
    // when a neighbour leaves the view. The steps keep overlapping tiles from sharing one depth.
    bias -= kTileDepthStep;
    if (isTileSeen(tile)) drawTile(tile, m_mainLayer, bias);
  }
  if (m_frontLayer) {
    // The leading flames share one further step. After three live main tiles at -0.00001 to
    // -0.00003, they are all at -0.00004.
    bias -= kTileDepthStep;
    for (Tile& tile : m_frontTiles) {
      if (tile.state != kTileOut && isTileSeen(tile)) drawTile(tile, m_frontLayerData, bias);
    }
  }
  // The hit area is refreshed here, after the tiles, and covers the burning stretch whether or not
  // its tiles were in view.
  rebuildHitArea();
}

void Tav_FirePatchAIComponent::drawTile(Tile& tile, const Layer& layer, float bias) {
  const BezierCurve* curve = getCurve();
  const float lc = curve->totalLength;
  if (tile.start > lc || tile.start + tile.length > lc) return;
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  Vector2 a, b, ta, tb;
  std::uint32_t segA = 0, segB = 0;
  float pa = 0.0f, pb = 0.0f, da = 0.0f, db = 0.0f;
  if (!sampleCurve(tile.start, a, ta, &segA, &pa, &da) ||
      !sampleCurve(tile.start + tile.length, b, tb, &segB, &pb, &db))
    return;
  Vector2 c[4];
  if (segA == segB) {
    // the exact piece of the segment's cubic between the two parameters
    const BezierSegment& seg = curve->segments[segA];
    BezierSegment left, right, piece, rest;
    // Cutting at pa leaves a right part whose own parameter runs from 0 to 1 over what remains, so
    // pb has to be converted. For 0.25 and 0.75 the second cut is at 0.5 / 0.75, two thirds. At pa
    // = 1 nothing remains and the division is avoided.
    seg.split(pa, left, right);
    const float rel = pa < 1.0f ? (pb - pa) / (1.0f - pa) : 1.0f;
    right.split(rel, piece, rest);
    for (int i = 0; i < 4; ++i) c[i] = Vector2(piece.controls[i].x, piece.controls[i].y);
  } else {
    // A tile across a joint has no single cubic to cut from, so one is made from the end points
    // and tangents. The two handles together are as long as the tile, shared by the derivative
    // lengths: for length 3 with 2 and 4 they are 1 and 2. If both derivatives are zero, the
    // handles collapse onto the end points.
    const float sum = da + db;
    const float ka = sum > 0.0f ? tile.length * da / sum : 0.0f;
    const float kb = sum > 0.0f ? tile.length * db / sum : 0.0f;
    c[0] = a;
    c[1] = a + ta * ka;
    c[2] = b - tb * kb;
    c[3] = b;
  }
  float arc = 0.0f;
  Vector2 previous = c[0];
  // Estimates the length of the piece from ten chords, for the row count further down.
  for (int i = 1; i <= 10; ++i) {
    const float s = float(i) * 0.1f;
    const float u = 1.0f - s;
    const Vector2 p =
        c[0] * (u * u * u) + c[1] * (3.0f * u * u * s) + c[2] * (3.0f * u * s * s) + c[3] * (s * s * s);
    arc += (p - previous).length();
    previous = p;
  }
  const float o = tile.mirrored != 0 ? -tile.offset : tile.offset;
  if (o != 0.0f) {
    // The tangents turned a quarter turn give the normals. Both points of an end move by the same
    // amount, so the direction in which the tile leaves that end is kept.
    const Vector2 na(-ta.y, ta.x);
    const Vector2 nb(-tb.y, tb.x);
    c[0] += na * o;
    c[1] += na * o;
    c[2] += nb * o;
    c[3] += nb * o;
  }
  BezierPatchParams params;
  for (int i = 0; i < 4; ++i) params.points[i] = toWorld(c[i]);
  params.width0 = params.width1 = tile.width;
  auto* texture = dynamic_cast<Texture*>(layer.texture.get());
  params.texture = texture;
  params.z = m_actor->getPos().z + t.m_zOffset + bias;
  params.uvMode = 0;
  params.colour0 = params.colour1 = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
  params.colourBlend = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
  if (m_density > 0.0f) {
    const auto rows = static_cast<std::uint32_t>(arc * m_density);
    // The product is cut to a whole number but at least 1: at 4 rows per unit, a length of 3.1
    // gives 12 and one of 0.2 gives 1.
    params.rowLimit = rows > 0 ? rows : 1;
  }
  if (const UVAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr) {
    // The tile's frame is directly the index into the texture's atlas, so the template's frame
    // numbers must match the atlas layout.
    const UVRect r = atlas->getUV(static_cast<std::int32_t>(tile.frame));
    params.uvRect[0] = r.left;
    params.uvRect[1] = r.top;
    params.uvRect[2] = r.right;
    params.uvRect[3] = r.bottom;
    // A flipped actor already mirrors the strip across its length through toWorld(). The texture
    // is turned over when just one of the two applies, as both together cancel out.
    if ((tile.mirrored != 0) != m_actor->isFlipped()) std::swap(params.uvRect[1], params.uvRect[3]);
  }
  tile.patch->build(params);
}

void Tav_FirePatchAIComponent::rebuildHitArea() {
  // a fire that has hardly started keeps its previous area
  if (m_front < 1.0f) return;
  // Cleared before the state check, so a fire that is out leaves no area behind and hurt() stops
  // at its size test.
  m_hitPoints.clear();
  if (m_state == kOut) return;
  const Tav_FirePatchAIComponent_Template& t = fireTemplate();
  const BezierCurve* curve = getCurve();
  if (curve == nullptr) return;
  const float lc = curve->totalLength;
  const float f = m_front - t.m_hitFrontMargin;
  // The hurting stretch trails m_back by the margin, so the ground just extinguished still hurts a
  // little longer, and it never starts before the curve does.
  float c = std::max(m_back - t.m_backMargin, 0.0f);
  const float half = t.m_hitWidth * 0.5f;
  // a step of 0 or less would never reach the front
  const float step = t.m_hitStep > 0.0f ? t.m_hitStep : 1.0f;
  while (f >= 0.0f && f >= c && c <= lc) {
    Vector2 p, tangent;
    if (!sampleCurve(c, p, tangent)) break;
    // Half the width to either side, pushed as a pair. hurt() relies on this alternating order,
    // and a zero tangent puts both points in the same place.
    const Vector2 n = Vector2(-tangent.y, tangent.x) * half;
    m_hitPoints.push_back(toWorld(p + n));
    m_hitPoints.push_back(toWorld(p - n));
    // The last step is shortened to land on f, and once there the extra 1 ends the loop. From 0 to
    // 2.5 in steps of 1, the cross-sections are at 0, 1, 2 and 2.5, which makes eight points.
    c = c != f ? std::min(c + step, f) : c + 1.0f;
  }
}

}  // namespace ORV
