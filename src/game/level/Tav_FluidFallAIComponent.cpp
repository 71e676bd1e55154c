/*
 * Simulates and draws fluid streams that pour along the actor's curve, each one a span between a
 * tail and a head distance. Events start and stop the flow, and update() moves every stream
 * through waiting, falling, full and draining until it is dead and erased. draw() cuts the curve
 * down to the span, builds one patch per curve segment in it, and samples the outline and the
 * platform line. A later update() hurts actors and feeds the platform from those samples, so both
 * lag behind the latest movement. Several streams can exist at once, since a new one may start
 * while an older one still drains.
 */
#include "game/level/Tav_FluidFallAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/physics/platforms/ProceduralPolyline.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/tween/CurveComponent.h"
#include "game/level/Tav_HazardStrip.h"

namespace ORV {

namespace {

const NameId kOpen = NameId::fromCString("open");
const NameId kClose = NameId::fromCString("close");
constexpr std::uint32_t kNoRow = FXControllerComponent::kNoRow;

Vector2 cubicPoint(const Vector2 (&c)[4], float t) {
  const float u = 1.0f - t;
  return c[0] * (u * u * u) + c[1] * (3.0f * u * u * t) + c[2] * (3.0f * u * t * t) + c[3] * (t * t * t);
}

// Not of unit length, so sampleOutline() normalises it before use.
Vector2 cubicDerivative(const Vector2 (&c)[4], float t) {
  const float u = 1.0f - t;
  return (c[1] - c[0]) * (3.0f * u * u) + (c[2] - c[1]) * (6.0f * u * t) + (c[3] - c[2]) * (3.0f * t * t);
}

/// The piece of the cubic c between parameters t0 and t1 (two de Casteljau splits).
void cubicPiece(const Vector2 (&c)[4], float t0, float t1, Vector2 (&out)[4]) {
  // The point f at parameter t ends the left part and begins the right part, so the two halves
  // join exactly.
  const auto split = [](const Vector2(&in)[4], float t, Vector2(&left)[4], Vector2(&right)[4]) {
    const Vector2 a = in[0] + (in[1] - in[0]) * t;
    const Vector2 b = in[1] + (in[2] - in[1]) * t;
    const Vector2 c2 = in[2] + (in[3] - in[2]) * t;
    const Vector2 d = a + (b - a) * t;
    const Vector2 e = b + (c2 - b) * t;
    const Vector2 f = d + (e - d) * t;
    left[0] = in[0], left[1] = a, left[2] = d, left[3] = f;
    right[0] = f, right[1] = e, right[2] = c2, right[3] = in[3];
  };
  Vector2 left[4], right[4], rest[4];
  split(c, t0, left, right);
  // t1 has to be restated relative to what remains after the first split: for t0 = 0.25 and t1 =
  // 0.75 it becomes 0.5 / 0.75, about 0.667. With t0 at 1 nothing remains, and the test avoids a
  // division by zero.
  const float rel = t0 < 1.0f ? (t1 - t0) / (1.0f - t0) : 1.0f;
  split(right, rel, out, rest);
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void Tav_FluidFallAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent_Template::serializeFields(s, flags);
  s.serializeFilePath("texture", m_texture);
  s.serializeF32("uvLength", m_uvLength);
  s.serializeF32("subdivisionLength", m_subdivisionLength);
  s.serializeF32("hitStep", m_hitStep);
  s.serializeF32("hitWidthScale", m_hitWidthScale);
  s.serializeF32("fadeLength", m_fadeLength);
  s.serializeI32("hurts", m_hurts);
  s.serializeU32("faction", m_faction);
  s.serializeI32("delayedStart", m_delayedStart);
  s.serializeF32("startDelay", m_startDelay);
  s.serializeU32("atlasFramePeriod", m_atlasFramePeriod);
  s.serializeNameId("startFx", m_startFx);
  s.serializeNameId("headFx", m_headFx);
  s.serializeNameId("reservedFx", m_reservedFx);
  s.serializeNameId("splashFx", m_splashFx);
  s.serializeNameId("startFx2", m_startFx2);
  s.serializeI32("hasPlatform", m_hasPlatform);
  s.serializeF32("platformStep", m_platformStep);
  s.serializeFilePath("platformMaterial", m_platformMaterial);
  s.serializeF32("zOffset", m_zOffset);
  s.serializeI32("triggerIgnored", m_triggerIgnored);
}

ActorComponent* Tav_FluidFallAIComponent_Template::createComponent() const {
  return new Tav_FluidFallAIComponent();
}

ClassId Tav_FluidFallAIComponent_Template::getComponentClassId() const {
  return Tav_FluidFallAIComponent::kClassId;
}

void Tav_FluidFallAIComponent_Template::onTemplateLoaded() {
  GraphicComponent_Template::onTemplateLoaded();
  // Rows per unit of length, so a subdivision length of 0.5 gives 2. A density of 0 makes
  // drawStream() leave the patch's row limit untouched.
  m_density = m_subdivisionLength > 0.0f ? 1.0f / m_subdivisionLength : 0.0f;
}

// ============================================================================
// [SECTION] life cycle and events
// ============================================================================

Tav_FluidFallAIComponent::Stream::Stream() = default;
// Destroying the unique_ptr members needs the full patch and platform types, which the headers
// included here provide.
Tav_FluidFallAIComponent::Stream::~Stream() = default;

Tav_FluidFallAIComponent::~Tav_FluidFallAIComponent() {
  if (m_actor != nullptr) {
    m_aiData.remove(*m_actor);
    // onActorClearComponents() zeroes the entry after removing it, so the resource is not removed
    // a second time here.
    if (m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  }
}

// Falls back to a shared default template when none of the right type is set, so callers can use
// the result without a null check.
const Tav_FluidFallAIComponent_Template& Tav_FluidFallAIComponent::fallTemplate() const {
  static const Tav_FluidFallAIComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_FluidFallAIComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_FluidFallAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  GraphicComponent::serializeFields(s, flags);
  s.serializeEnumBegin("uvMode", m_uvMode);
  s.serializeEnumLabel(0, "UVMode_Distance");
  s.serializeEnumLabel(1, "UVMode_Even");
  s.serializeEnumEnd();
  // The fields below are handled if either flag is set; with neither, only the base fields and the
  // UV mode are.
  if ((flags & (SerializeFlags::kLiveEdit | SerializeFlags::kDataOrSnapshot)) == 0) return;
  s.serializeI32("startsFlowing", m_startsFlowing);
  s.serializeF32("startWidth", m_startWidth);
  s.serializeF32("width", m_width);
  s.serializeF32("speed", m_speed);
}

void Tav_FluidFallAIComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(EventGeneric::kClassId, this);
  // The first curve component found is used. This must come before any stream is made, because
  // newStream() sizes its patches from the curve.
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* curve = dynamic_cast<CurveComponent*>(component)) {
      m_curve = curve;
      break;
    }
  }
  m_fx = dynamic_cast<FXControllerComponent*>(m_actor->findFXControllerComponent());
  if (!t.m_platformMaterial.isEmpty()) {
    if (TemplateDatabase* database = TemplateDatabase::instance())
      database->requestTemplate(t.m_platformMaterial, m_actor->getResourceGroup());
  }
  // An entry of 0 means nothing is registered yet, so loading again does not add the texture
  // twice.
  if (!t.m_texture.isEmpty() && m_textureEntry == 0) {
    m_textureEntry = m_actor->addResource(ResourceType::kTexture, t.m_texture);
    if (ResourceManager* resources = ResourceManager::instance())
      resources->findResource(m_texture, t.m_texture.getNameId(), ResourceType::kTexture);
  }
  m_streams.clear();
  // addFullStream() sets m_flowing itself, so only the other branch has to write it.
  if (m_startsFlowing != 0) {
    addFullStream();
  } else {
    m_flowing = 0;
  }
}

void Tav_FluidFallAIComponent::onActivated() {
  if (m_actor != nullptr) m_aiData.add(*m_actor, static_cast<std::int32_t>(fallTemplate().m_faction));
}

void Tav_FluidFallAIComponent::onDeactivated() {
  if (m_actor != nullptr) m_aiData.remove(*m_actor);
}

void Tav_FluidFallAIComponent::onDepthChanged(float oldZ, float newZ) {
  if (m_actor != nullptr) m_aiData.moveDepth(*m_actor, oldZ, newZ);
}

void Tav_FluidFallAIComponent::onActorClearComponents() {
  if (m_actor != nullptr) {
    m_aiData.remove(*m_actor);
    if (m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  }
  m_textureEntry = 0;
  m_texture.reset();
  m_streams.clear();
}

void Tav_FluidFallAIComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (dynamic_cast<EventTrigger*>(event) != nullptr) {
    // A trigger toggles the flow, unless the template tells the component to ignore triggers.
    if (fallTemplate().m_triggerIgnored == 0) {
      if (m_flowing != 0) {
        stop();
      } else {
        start();
      }
    }
  } else if (auto* generic = dynamic_cast<EventGeneric*>(event)) {
    if (generic->m_id == kClose) {
      stop();
    } else if (generic->m_id == kFullStreamId) {
      // Unlike start(), this does not look at m_flowing, so it adds a full stream even beside one
      // that already flows.
      addFullStream();
    } else if (generic->m_id == kOpen) {
      start();
    }
  }
  // Runs after the handling above, so the platform of a stream created by this very event receives
  // the event too.
  if (fallTemplate().m_hasPlatform != 0) {
    for (auto& stream : m_streams) {
      if (stream->platform != nullptr) stream->platform->onEvent(event);
    }
  }
}

// ============================================================================
// [SECTION] streams
// ============================================================================

Tav_FluidFallAIComponent::Stream& Tav_FluidFallAIComponent::newStream() {
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  auto stream = std::make_unique<Stream>();
  // A curve of n points has n - 1 segments; with no curve or fewer than two points the stream gets
  // no patches.
  const std::size_t segments =
      m_curve != nullptr && m_curve->points().size() >= 2 ? m_curve->points().size() - 1 : 0;
  for (std::size_t i = 0; i < segments; ++i) {
    stream->patches.push_back(std::make_unique<BezierPatch>());
    // Only the first segment tapers, from the start width to the normal width; the others keep the
    // normal width throughout.
    stream->widths.push_back(i == 0 ? Vector2(m_startWidth, m_width) : Vector2(m_width, m_width));
  }
  if (t.m_hasPlatform != 0 && m_actor != nullptr) {
    stream->platform = std::make_unique<ProceduralPolyline>();
    stream->platform->create(m_actor, this, false);
    stream->platform->setGameMaterial(t.m_platformMaterial);
  }
  m_streams.push_back(std::move(stream));
  // The stream lives on the heap behind its unique_ptr, so this reference stays valid when
  // m_streams later reallocates.
  return *m_streams.back();
}

void Tav_FluidFallAIComponent::start() {
  // m_flowing drops to 0 as soon as stop() runs, not when the last stream has gone, so a restart
  // is possible while older streams are still draining.
  if (m_flowing != 0) return;
  Stream& stream = newStream();
  if (fallTemplate().m_delayedStart != 0) {
    enterWaiting(stream);
  } else {
    enterFalling(stream);
  }
  m_flowing = 1;
}

void Tav_FluidFallAIComponent::addFullStream() {
  m_flowing = 1;
  Stream& stream = newStream();
  const float length = m_curve != nullptr ? m_curve->getTotalLength() : 0.0f;
  // Head and scroll both start at the curve's end, as if the stream had just finished falling.
  stream.head = length;
  stream.scroll = length;
  stream.state = kFull;
}

void Tav_FluidFallAIComponent::stop() {
  if (m_flowing != 1) return;
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  // a speed of 0 never lets the tail move: the delay is then moot
  const float speed = m_speed != 0.0f ? m_speed : 1.0f;
  for (auto& stream : m_streams) {
    // Streams already draining keep their running delay instead of having it restarted.
    if (stream->state != kWaiting && stream->state != kFalling && stream->state != kFull) continue;
    stream->state = kDraining;
    const float shortfall =
        stream->drawnLength < t.m_fadeLength ? (t.m_fadeLength - stream->drawnLength) / speed : 0.0f;
    // The tail holds still for this long. The first part lets a short stream grow to one fade
    // length, the second fades the tail in place. With a fade length of 2, a speed of 4 and 1 unit
    // drawn, that is 0.25 + 0.5 = 0.75 seconds.
    stream->tailDelay = shortfall + t.m_fadeLength / speed;
  }
  m_flowing = 0;
}

void Tav_FluidFallAIComponent::playFx(Stream& stream, FxSlot slot, NameId fx) {
  // A slot holds one running effect, so a second request is ignored until stopFx() has cleared the
  // slot.
  if (m_fx == nullptr || !fx.isValid() || stream.fxRows[slot] != kNoRow || m_actor == nullptr) return;
  stream.fxRows[slot] = m_fx->playFxDefault(fx);
  // The actor's position is only a first placement; drawStream() moves the effect onto the curve.
  placeFx(stream, slot, m_actor->getPos());
}

void Tav_FluidFallAIComponent::stopFx(Stream& stream, FxSlot slot) {
  if (m_fx != nullptr && stream.fxRows[slot] != kNoRow) m_fx->stopFx(stream.fxRows[slot], false);
  // Cleared even without an effect controller, so the slot always reads as free afterwards.
  stream.fxRows[slot] = kNoRow;
}

void Tav_FluidFallAIComponent::placeFx(const Stream& stream, FxSlot slot, const Vector3& at) {
  if (m_fx != nullptr && stream.fxRows[slot] != kNoRow) m_fx->setFxPosition(stream.fxRows[slot], at);
}

void Tav_FluidFallAIComponent::enterWaiting(Stream& stream) {
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  stream.state = kWaiting;
  stream.waitTimer = t.m_startDelay;
  // The lead is the point the start effects follow. It moves during the wait while the head stands
  // still, so at speed 4 a delay of 0.5 seconds puts it about 2 units ahead, a gap that then
  // remains.
  stream.lead = stream.head;
  playFx(stream, kStartFx, t.m_startFx);
  playFx(stream, kStartFx2, t.m_startFx2);
}

void Tav_FluidFallAIComponent::enterFalling(Stream& stream) {
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  stream.state = kFalling;
  // Discards the scroll gathered while waiting. From here scroll and head grow by the same amount,
  // which keeps the texture's origin at the head during the fall.
  stream.scroll = stream.head;
  playFx(stream, kHeadFx, t.m_headFx);
  playFx(stream, kSplashFx, t.m_splashFx);
}

void Tav_FluidFallAIComponent::advance(Stream& stream, float dt) {
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  const float a = m_speed * dt;
  const float lc = m_curve != nullptr ? m_curve->getTotalLength() : 0.0f;
  stream.scroll += a;
  // Start effects end once the lead has run off the curve. Calling this on later updates is
  // harmless, because stopFx() ignores an empty slot.
  const auto stopStartFxPastEnd = [&] {
    if (t.m_delayedStart != 0 && stream.lead > lc) {
      stopFx(stream, kStartFx);
      stopFx(stream, kStartFx2);
    }
  };
  switch (stream.state) {
    case kWaiting:
      stream.lead += a;
      stream.waitTimer -= dt;
      // The lead reaching the end also ends the wait, so a delay longer than the lead's run down
      // the curve is cut short.
      if (stream.waitTimer <= 0.0f || stream.lead > lc) enterFalling(stream);
      break;
    case kFalling:
      stream.head += a;
      stream.lead += a;
      stream.tailFading = 0;
      stopStartFxPastEnd();
      if (stream.head > lc) {
        // Overshoot is dropped. Only scroll keeps growing past this point, so the texture goes on
        // flowing through a stream that no longer changes length.
        stream.head = lc;
        stream.tail = 0.0f;
        stream.state = kFull;
        stopFx(stream, kHeadFx);
      }
      break;
    case kDraining: {
      stream.head += a;
      stream.lead += a;
      stopStartFxPastEnd();
      // The exact comparison works because the delay is clamped to 0 below. The tail therefore
      // first moves on the update after the delay has run out.
      if (stream.tailDelay == 0.0f) stream.tail += a;
      const float speed = m_speed != 0.0f ? m_speed : 1.0f;
      // True once only the second part of the delay set by stop() is left. It reads the delay
      // before this update's time is subtracted.
      stream.tailFading = stream.tailDelay < t.m_fadeLength / speed ? 1 : 0;
      stream.tailDelay = std::max(0.0f, stream.tailDelay - dt);
      if (stream.head > lc) {
        stream.head = lc;
        stopFx(stream, kHeadFx);
      }
      if (stream.tail > lc) {
        stream.head = 0.0f;
        stream.tail = 0.0f;
        // Emptying the samples here keeps update() from hurting anyone with a dead stream later in
        // the same pass.
        stream.hitPairs.clear();
        stream.platformPoints.clear();
        stream.state = kDead;
        stopFx(stream, kSplashFx);
      }
      break;
    }
    default:
      break;
  }
}

void Tav_FluidFallAIComponent::update(float dt) {
  GraphicComponent::update(dt);
  if (m_actor == nullptr) return;
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  if (m_curve != nullptr && m_curve->points().size() >= 2) {
    // A Bezier segment lies within the hull of its control points, so points and handles bound the
    // curve without sampling it.
    BoundingBox2 box = BoundingBox2::empty();
    box.addPoint(m_actor->getPos().xy());
    for (const CurvePoint& p : m_curve->points()) {
      box.addPoint(m_curve->localToWorld(p.position, true).xy());
      box.addPoint(m_curve->localToWorld(p.inHandle, true).xy());
      box.addPoint(m_curve->localToWorld(p.outHandle, true).xy());
    }
    m_actor->growBoundingBoxToWorldBox(box);
  }
  const auto* texture = dynamic_cast<const Texture*>(m_texture.get());
  if (const UVAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr) {
    ++m_updateCount;
    const auto count = static_cast<std::uint32_t>(atlas->getCellCount());
    // Frames advance by update count, not by time: a period of 3 changes the frame on updates 3,
    // 6, 9. A period of 0 holds the frame, and it must be tested first because the modulo would
    // otherwise divide by zero.
    if (t.m_atlasFramePeriod != 0 && m_updateCount % t.m_atlasFramePeriod == 0 && count != 0)
      m_atlasFrame = (m_atlasFrame + 1) % count;
  }
  for (auto& stream : m_streams) {
    advance(*stream, dt);
    // Four points are two samples of left and right, the least that encloses an area.
    if (t.m_hurts != 0 && stream->hitPairs.size() >= 4) {
      HazardStripPass pass;
      pass.pairs = &stream->hitPairs;
      // sampleOutline() stored the pairs relative to the actor, so the current position is passed
      // with them and the area follows a moving actor.
      pass.origin = m_actor->getPos().xy();
      pass.faction = t.m_faction;
      punchActorsAlongStrip(*m_actor, pass, stream->hitShape);
    }
    if (stream->platform != nullptr) {
      // A line needs two points. A dead stream falls to the other branch, which deactivates its
      // platform before the stream is erased below.
      if (stream->platformPoints.size() >= 2 && stream->state != kDead) {
        if (!stream->platform->isActive()) stream->platform->activate();
        stream->platform->setPoints(stream->platformPoints);
        stream->platform->update(dt);
      } else if (stream->platform->isActive()) {
        stream->platform->deactivate();
      }
    }
  }
  // Done after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(m_streams, [](const std::unique_ptr<Stream>& stream) { return stream->state == kDead; });
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

void Tav_FluidFallAIComponent::collectPieces(const Stream& stream, std::vector<Piece>& pieces) const {
  pieces.clear();
  if (m_curve == nullptr || m_curve->points().size() < 2) return;
  const std::vector<CurvePoint>& points = m_curve->points();
  const std::uint32_t segments = std::uint32_t(points.size() - 1);
  // segment and parameter of a distance along the curve
  const auto locate = [&](float d, std::uint32_t& segment, float& t) {
    // Distance is taken as proportional to the parameter within a segment. With segments of 4 and
    // 6 units, a head at 7 lies in the second one at (7 - 4) / 6 = 0.5.
    float before = 0.0f;
    for (segment = 0; segment + 1 < segments && d > before + points[segment].segmentLength; ++segment)
      before += points[segment].segmentLength;
    const float length = points[segment].segmentLength;
    t = length > 0.0f ? std::clamp((d - before) / length, 0.0f, 1.0f) : 0.0f;
  };
  // These defaults cover the whole curve, which is what a full stream shows; other states replace
  // them with the located head and tail.
  std::uint32_t u = segments - 1, v = 0;
  float th = 1.0f, tt = 0.0f;
  const bool full = stream.state == kFull;
  if (!full) {
    locate(stream.head, u, th);
    locate(stream.tail, v, tt);
  }
  float before = 0.0f;
  for (std::uint32_t i = 0; i < v; ++i) before += points[i].segmentLength;
  for (std::uint32_t i = v; i <= u && i < segments; ++i) {
    const float segLength = points[i].segmentLength;
    const Vector2 widths = stream.widths.size() > i ? stream.widths[i] : Vector2(m_width, m_width);
    const auto widthAt = [&](float t) { return widths.x + (widths.y - widths.x) * t; };
    Piece piece;
    piece.segment = i;
    piece.t0 = (!full && i == v) ? tt : 0.0f;
    piece.t1 = (!full && i == u) ? th : 1.0f;
    // The lengths add up to head minus tail. With segments of 4 and 6, a tail at 1 and a head at
    // 7, the pieces are 4 - 1 = 3 and 7 - 4 = 3.
    if (full) {
      piece.length = segLength;
    } else if (u == v) {
      piece.length = stream.head - stream.tail;
    } else if (i == v) {
      piece.length = before + segLength - stream.tail;
    } else if (i == u) {
      piece.length = stream.head - before;
    } else {
      piece.length = segLength;
    }
    piece.from = (!full && i == v) ? stream.tail : before;
    // Widths are read at the cut parameters, so the taper stays fixed to the curve and does not
    // stretch with the stream. From 1 to 3, a cut at 0.25 begins at width 1.5.
    piece.width0 = widthAt(piece.t0);
    piece.width1 = widthAt(piece.t1);
    Vector2 c[4] = {m_curve->localToWorld(points[i].position, true).xy(),
                    m_curve->localToWorld(points[i].outHandle, true).xy(),
                    m_curve->localToWorld(points[i + 1].inHandle, true).xy(),
                    m_curve->localToWorld(points[i + 1].position, true).xy()};
    cubicPiece(c, piece.t0, piece.t1, piece.points);
    pieces.push_back(piece);
    before += segLength;
  }
}

// Opacity at distance s from the tail of a stream drawn x long.
float Tav_FluidFallAIComponent::alphaAt(const Stream& stream, float s, float x) const {
  const float f = fallTemplate().m_fadeLength;
  // no fade length: the stream is opaque to its ends
  if (f <= 0.0f) return 1.0f;
  // How much of the tail fade has developed: 0 while the remaining delay still covers a fade
  // length, rising to f when the delay ends.
  const float b = f - std::min(f, std::max(0.0f, stream.tailDelay * m_speed));
  // Only the head fades: with f = 2 and x = 10, the alpha at s = 9 is 0.5.
  if (stream.tailFading == 0) return std::min(1.0f, (x - s) / f);
  // The tail's own alpha sinks gradually as b grows: with f = 2 and b = 0.5 it is 0.75 at s = 0
  // and reaches 1 at s = 0.5.
  if (x > b) return s < b ? (f - b + s) / f : std::min(1.0f, (x - s) / f);
  // The stream is no longer than the tail fade, so both ramps overlap and the lower one wins.
  return std::min(std::clamp(s / f, 0.0f, 1.0f), std::clamp((x - s) / f, 0.0f, 1.0f));
}

void Tav_FluidFallAIComponent::draw() {
  if (m_actor == nullptr || m_curve == nullptr) return;
  for (auto& stream : m_streams) {
    if (stream->state == kDead) break;
    drawStream(*stream);
  }
}

void Tav_FluidFallAIComponent::drawStream(Stream& stream) {
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  const bool delayed = t.m_delayedStart != 0;
  if (stream.state == kWaiting || (delayed && (stream.state == kFalling || stream.state == kDraining))) {
    Vector3 at, tangent;
    std::uint32_t segment = 0;
    float u = 0.0f;
    m_curve->sampleAtDistance(stream.lead, at, tangent, segment, u);
    placeFx(stream, kStartFx, at);
    placeFx(stream, kStartFx2, at);
    if (stream.state == kWaiting) return;
  }
  {
    Vector3 at, tangent;
    std::uint32_t segment = 0;
    float u = 0.0f;
    m_curve->sampleAtDistance(stream.head, at, tangent, segment, u);
    placeFx(stream, kHeadFx, at);
    placeFx(stream, kSplashFx, at);
  }
  std::vector<Piece> pieces;
  collectPieces(stream, pieces);
  float x = 0.0f;
  for (const Piece& piece : pieces) x += piece.length;
  // Kept for stop(), which uses it to work out how far the stream still falls short of a fade
  // length.
  stream.drawnLength = x;
  // Also guards pieces.front() below, because collectPieces() leaves the list empty for a curve
  // with fewer than two points.
  if (x <= 0.0f) return;
  auto* texture = dynamic_cast<Texture*>(m_texture.get());
  const UVAtlas* atlas = texture != nullptr ? texture->getAtlas() : nullptr;
  const float f = t.m_fadeLength;
  // a repeat length of 0 would make the coordinates infinite: the texture then spans the drawn stream once
  const float uvLength = t.m_uvLength > 0.0f ? t.m_uvLength : x;
  // The coordinate at curve distance p is (p - scroll) / uvLength, so the pattern travels with the
  // fluid. With a repeat length of 4 and a scroll of 6, distance 6 maps to 0 and distance 2 to -1.
  const float offset = -stream.scroll / uvLength;
  stream.uStart = offset + pieces.front().from / uvLength;
  stream.uEnd = stream.uStart + x / uvLength;
  const float b = f - std::min(f, std::max(0.0f, stream.tailDelay * m_speed));
  float d = 0.0f;
  for (const Piece& piece : pieces) {
    const float li = piece.length;
    // The knot positions below divide by li, so empty pieces are skipped; d still advances so that
    // later pieces keep their place.
    if (li <= 0.0f || piece.segment >= stream.patches.size()) {
      d += std::max(li, 0.0f);
      continue;
    }
    BezierPatchParams params;
    for (int i = 0; i < 4; ++i) params.points[i] = piece.points[i];
    params.uvRect[0] = offset + piece.from / uvLength;
    params.uvRect[2] = params.uvRect[0] + li / uvLength;
    // The atlas cell sets only the range across the stream; the range along it stays with the
    // scroll.
    if (atlas != nullptr) {
      const UVRect r = atlas->getUV(static_cast<std::int32_t>(m_atlasFrame));
      params.uvRect[1] = r.top;
      params.uvRect[3] = r.bottom;
    }
    params.width0 = piece.width0;
    params.width1 = piece.width1;
    params.z = m_actor->getPos().z + t.m_zOffset;
    params.texture = texture;
    params.uvMode = static_cast<std::uint32_t>(m_uvMode);
    params.colourBlend = getPrimaryColor();
    // the alpha profile: start and end alphas, two knots whose alphas ride on the vertex colours
    const float a0 = alphaAt(stream, d, x);
    const float a1 = alphaAt(stream, d + li, x);
    float k0 = 0.0f, k1 = 1.0f, ka0 = a0, ka1 = a1;
    // The tail fade ends and the head fade begins within this piece. For f = 2, x = 10 and one
    // piece of 10, the knots fall at 0.2 and 0.8. The minimum keeps the first knot from passing
    // the second when x is under 2f.
    if (stream.tailFading != 0 && d < f && x - f < d + li) {
      k0 = std::min((f - d) / li, (x - f - d) / li);
      k1 = (x - f - d) / li;
      ka0 = ka1 = alphaAt(stream, f, x);
    } else if (d < x - f && x - f < d + li) {
      // Only the head fade begins here: with f = 2, x = 10, d = 5 and li = 5 the knot sits at 3 /
      // 5 = 0.6.
      k1 = (x - f - d) / li;
      ka1 = alphaAt(stream, x - f, x);
    } else if (d < b && b < d + li) {
      // Only the end of the developed tail fade lies in this piece, so the knot goes there.
      k1 = (b - d) / li;
      ka1 = alphaAt(stream, f, x);
    }
    params.alphaFadeStart = std::clamp(k0, 0.0f, 1.0f);
    params.alphaFadeEnd = std::clamp(k1, 0.0f, 1.0f);
    params.alphaStart = std::clamp(a0, 0.0f, 1.0f);
    params.alphaEnd = std::clamp(a1, 0.0f, 1.0f);
    ColorRGBA c0 = getSecondaryColor();
    ColorRGBA c1 = getSecondaryColor();
    // The knot's alpha replaces that of the secondary colour, which contributes only its red,
    // green and blue.
    c0.a = std::clamp(ka0, 0.0f, 1.0f);
    c1.a = std::clamp(ka1, 0.0f, 1.0f);
    params.colour0 = c0;
    params.colour1 = c1;
    if (t.m_density > 0.0f) {
      // Truncated but at least 1: a piece of 3.7 units at density 2 gets 7 rows, and a tiny one
      // still gets a single row.
      const auto rows = static_cast<std::uint32_t>(li * t.m_density);
      params.rowLimit = rows > 0 ? rows : 1;
    }
    // Indexed by curve segment rather than by piece, so a segment keeps its own patch when the
    // tail leaves earlier segments behind.
    stream.patches[piece.segment]->build(params);
    d += li;
  }
  if (t.m_hurts != 0) sampleOutline(stream, pieces, x);
  if (t.m_hasPlatform != 0) samplePlatform(stream, pieces, x);
}

namespace {

/// Walks the pieces every step from 0 to x (the last sample exactly at x), calling visit with the
/// piece and the parameter within it.
template <class Piece, class Visit>
void walkPieces(const std::vector<Piece>& pieces, float x, float step, Visit&& visit) {
  // Without a positive step only the two ends are sampled. The pieces must not be empty and x must
  // be positive, which both callers check first.
  if (step <= 0.0f) step = x;
  float s = 0.0f;
  std::size_t index = 0;
  float from = 0.0f;
  while (true) {
    while (index + 1 < pieces.size() && s > from + pieces[index].length) {
      from += pieces[index].length;
      ++index;
    }
    const Piece& piece = pieces[index];
    const float t = piece.length > 0.0f ? std::clamp((s - from) / piece.length, 0.0f, 1.0f) : 0.0f;
    visit(piece, t);
    if (s >= x) break;
    // Capping at x makes the last sample exact and ends the loop: for x = 5 and a step of 2 the
    // samples are 0, 2, 4 and 5.
    s = std::min(s + step, x);
  }
}

}  // namespace

void Tav_FluidFallAIComponent::sampleOutline(Stream& stream, const std::vector<Piece>& pieces, float x) {
  // Returns before the clear, so a stream shorter than 1 unit keeps its last outline until
  // advance() empties it.
  if (x < 1.0f || pieces.empty()) return;
  const Tav_FluidFallAIComponent_Template& t = fallTemplate();
  stream.hitPairs.clear();
  const Vector2 origin = m_actor->getPos().xy();
  walkPieces(pieces, x, t.m_hitStep, [&](const Piece& piece, float u) {
    const Vector2 p = cubicPoint(piece.points, u);
    const Vector2 dp = cubicDerivative(piece.points, u);
    const float length = dp.length();
    // Where the derivative vanishes the tangent is zero, so both outline points fall on the curve
    // itself.
    const Vector2 tangent = length >= 1e-5f ? dp / length : Vector2();
    const float w = piece.width0 + (piece.width1 - piece.width0) * u;
    // Half the scaled width to each side: a width of 4 at scale 0.5 gives 1 unit either way.
    const Vector2 n = Vector2(-tangent.y, tangent.x) * (t.m_hitWidthScale * w * 0.5f);
    stream.hitPairs.push_back(p + n - origin);
    stream.hitPairs.push_back(p - n - origin);
  });
}

void Tav_FluidFallAIComponent::samplePlatform(Stream& stream, const std::vector<Piece>& pieces, float x) {
  if (x < 1.0f || pieces.empty()) return;
  stream.platformPoints.clear();
  walkPieces(pieces, x, fallTemplate().m_platformStep, [&](const Piece& piece, float u) {
    // Unlike the outline pairs, these points are not made relative to the actor.
    stream.platformPoints.push_back(cubicPoint(piece.points, u));
  });
}

}  // namespace ORV
