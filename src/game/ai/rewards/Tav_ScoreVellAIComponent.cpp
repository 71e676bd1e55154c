/*
 * Keeps the list of collected Vells in flight and turns it into one batch of quads on every
 * update; drawing only flushes what the last update built. Records come in through addFlyingVell,
 * are evaluated, drawn and aged in update, and leave the list when their progress ends or their
 * depth leaves the view. Checkpoint events cut in between: a save reports the records early, a
 * revert or reload empties the list. Reports go through count, whose flag on the record keeps a
 * second one from being sent.
 */
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/sound/SoundComponent.h"
#include "game/events/Tav_EventVellReachesScore.h"

namespace ORV {

void Tav_ScoreVellAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_FixedAIComponent_Template::serializeFields(s, flags);
  s.serializeFilePath("texturePath", m_texturePath);
  s.serializeF32("frameRate", m_frameRate);
}

ActorComponent* Tav_ScoreVellAIComponent_Template::createComponent() const {
  return new Tav_ScoreVellAIComponent();
}

ClassId Tav_ScoreVellAIComponent_Template::getComponentClassId() const {
  return Tav_ScoreVellAIComponent::kClassId;
}

// The cast gives null both without a template and with one of another class, so callers test the
// result; update then falls back to 30 frames per second.
const Tav_ScoreVellAIComponent_Template* Tav_ScoreVellAIComponent::scoreTemplate() const {
  return dynamic_cast<const Tav_ScoreVellAIComponent_Template*>(m_template);
}

Tav_ScoreVellAIComponent::~Tav_ScoreVellAIComponent() {
  m_quads.releaseBuffers();
  // The listeners are taken back only if onOwnerLoaded registered them, and the event manager may
  // already be gone when the component is destroyed.
  if (m_listening) {
    if (EventManager* events = EventManager::instance()) {
      events->unregisterListener(EventRevertToLastCheckpoint::kClassId, this);
      events->unregisterListener(EventPreCheckpointSave::kClassId, this);
    }
  }
}

void Tav_ScoreVellAIComponent::onOwnerLoaded(LoadMode mode) {
  Tav_FixedAIComponent::onOwnerLoaded(mode);
  // Saves reallocations for the first 128 records only. The list may grow past that, and growing
  // moves the records.
  m_flyingVells.reserve(kCapacity);
  const Tav_ScoreVellAIComponent_Template* t = scoreTemplate();
  // Without a picture path the batch is not set up here, yet records are still aged and counted,
  // because the score does not depend on the drawing.
  if (t != nullptr && m_actor != nullptr && !t->m_texturePath.isEmpty())
    m_quads.init(m_actor->getResourceGroup(), t->m_texturePath, kCapacity);
  // The flag keeps a second load from registering the same listener twice.
  if (EventManager* events = EventManager::instance(); events != nullptr && !m_listening) {
    events->registerListener(EventRevertToLastCheckpoint::kClassId, this);
    events->registerListener(EventPreCheckpointSave::kClassId, this);
    m_listening = true;
  }
}

void Tav_ScoreVellAIComponent::onCheckpointLoaded() {
  Tav_FixedAIComponent::onCheckpointLoaded();
  m_flyingVells.clear();
}

void Tav_ScoreVellAIComponent::onEvent(Event* event) {
  Tav_FixedAIComponent::onEvent(event);
  if (dynamic_cast<EventRevertToLastCheckpoint*>(event) != nullptr) {
    m_flyingVells.clear();
  } else if (dynamic_cast<EventPreCheckpointSave*>(event) != nullptr) {
    // the saved count includes the Vells still in flight; they go on flying but send nothing more
    for (std::size_t i = 0; i < m_flyingVells.size(); ++i) count(m_flyingVells[i]);
  }
}

// The returned reference holds only until the list next grows or loses a record, so the caller
// should finish filling it before adding another.
FlyingVell& Tav_ScoreVellAIComponent::addFlyingVell(const FlyingVell& record) {
  m_flyingVells.push_back(record);
  return m_flyingVells.back();
}

void Tav_ScoreVellAIComponent::count(FlyingVell& record) {
  if (record.reported != 0) return;
  // Marked before the event goes out, so a handler that leads back here for the same record finds
  // it reported. Without an actor the record is marked too, though nothing is sent.
  record.reported = 1;
  if (m_actor == nullptr) return;
  Tav_EventVellReachesScore arrival;
  arrival.setSender(m_actor->getHandle());
  arrival.m_count = record.reachCount;
  arrival.m_playerIndex = record.playerWord;
  // Nothing may read record after this call: a handler can add a Vell, which may move the list's
  // storage and leave the reference dangling.
  m_actor->onEvent(&arrival);
}

void Tav_ScoreVellAIComponent::addSprite(std::int32_t frame, Vector2 centre, Vector2 half, float alpha) {
  const Vector2 lo = centre - half;
  const Vector2 hi = centre + half;
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  // Alpha fills the top byte over plain white: 0.5 gives 127.5, cut to 0x7F, so the colour is
  // 0x7FFFFFFF. Without the clamp an alpha above 1 would spill out of its byte and wrap to a wrong
  // value.
  const std::uint32_t colour = (static_cast<std::uint32_t>(a * 255.0f) << 24) | 0x00FFFFFFu;
  m_quads.addQuad(frame, Vector2(lo.x, lo.y), Vector2(lo.x, hi.y), Vector2(hi.x, hi.y), Vector2(hi.x, lo.y),
                  colour, 0.001f);
}

void Tav_ScoreVellAIComponent::addTrailAndSparkle(const FlyingVell& record, const FlyingVell::Sample& sample,
                                                  std::int32_t frame, Vector2 centre, Vector2 half,
                                                  float alpha, std::uint32_t reserved) {
  // Negative while the record's delay is still running, which keeps the sparkle from showing
  // before the flight begins.
  const float since = record.elapsed - record.delay;
  const bool sparkles = record.phase == FlyingVell::Phase::Leg && since >= 0.0f && since < kSparkleTime;
  // the trail: fading, shrinking copies back along the way it came (none during an orbit)
  const Vector2 ahead(sample.direction.x, sample.direction.y);
  // The length is tested before the division below, since a direction near zero would throw the
  // copies far away.
  const float length = std::sqrt(ahead.x * ahead.x + ahead.y * ahead.y);
  const bool trails = length > 1e-3f;
  // the Vells still to come keep a quad each: a crowd in flight loses its trails and sparkles first
  const std::uint32_t extras = (trails ? kTrailLength : 0u) + (sparkles ? 1u : 0u);
  // Trail and sparkle are added together or not at all. With 128 quads, 100 used and 25 Vells to
  // come, four extras make 129 and are dropped; with 24 to come they just fit.
  if (m_quads.getQuadCount() + extras + reserved > m_quads.getCapacity()) return;
  if (trails) {
    // Dividing by the length makes the gap independent of how long the direction is. For a half
    // size of 10 by 8 and a direction of (0, 2), spacing is 4 and the first copy lies 8 behind,
    // 0.8 of the larger half.
    const float spacing = std::max(half.x, half.y) * 0.8f / length;
    for (std::uint32_t k = 1; k <= kTrailLength; ++k) {
      const float back = spacing * static_cast<float>(k);
      const float shrink = 1.0f - 0.15f * static_cast<float>(k);
      addSprite(frame, Vector2(centre.x - ahead.x * back, centre.y - ahead.y * back), half * shrink,
                alpha * kTrailAlpha[k - 1]);
    }
  }
  // the sparkle: where the flight starts, a flash that swells and fades over its first moments
  if (sparkles) {
    // Runs from 0 to 1 over the flash. At 0.1 of its 0.2 seconds u is 0.5, so the flash is 1.75
    // times the sprite's size with alpha 0.3.
    const float u = since / kSparkleTime;
    addSprite(frame, record.startScreen, half * (1.0f + 1.5f * u), 0.6f * (1.0f - u));
  }
}

void Tav_ScoreVellAIComponent::update(float dt) {
  Tav_FixedAIComponent::update(dt);
  m_quads.clearQuads();
  // every Vell in flight has its quad: a batch too small for them all grows, doubling
  if (m_flyingVells.size() > m_quads.getCapacity() && m_quads.getCapacity() < GFXAdapter::kMaxQuads) {
    // Starts from at least 1, because doubling zero would loop forever. From 128 quads, 300 Vells
    // lead to 512, unless the adapter's limit is lower.
    std::uint32_t capacity = std::max<std::uint32_t>(m_quads.getCapacity(), 1);
    while (capacity < m_flyingVells.size() && capacity < GFXAdapter::kMaxQuads) capacity *= 2;
    // The batch was cleared above, so replacing its buffers here loses no quad.
    m_quads.releaseBuffers();
    m_quads.setCapacity(std::min(capacity, GFXAdapter::kMaxQuads));
  }
  // Stays at least 1 even without an atlas, because it is the divisor that wraps the animation
  // frame below.
  std::uint32_t frames = 1;
  if (m_quads.getTexture().isValid()) {
    const Resource* resource = m_quads.getTexture().get();
    if (resource != nullptr && resource->isKindOf(Texture::kClassId)) {
      if (const UVAtlas* atlas = static_cast<const Texture*>(resource)->getAtlas())
        frames = std::max<std::uint32_t>(static_cast<std::uint32_t>(atlas->getCellCount()), 1);
    }
  }
  const Tav_ScoreVellAIComponent_Template* t = scoreTemplate();
  const float frameRate = t != nullptr ? t->m_frameRate : 30.0f;
  const GFXAdapter* gfx = GFXAdapter::instance();
  std::size_t i = 0;
  // The index moves on only for a record that stays. Erasing one shifts the next into its place,
  // so that one is handled at the same index.
  while (i < m_flyingVells.size()) {
    // a count may send events whose handlers add records: index, never hold a reference across it
    FlyingVell::Sample sample;
    const float progress = m_flyingVells[i].evaluate(sample);
    const Vector3 p = sample.screen;
    // A depth outside 0 to 1 counts as off the screen: the record skips drawing and falls through
    // to being counted and erased.
    if (p.z > 0.0f && p.z < 1.0f) {
      FlyingVell& r = m_flyingVells[i];
      // The animation loops: 0.5 seconds at 30 frames per second is frame 15, which in an atlas of
      // 8 cells shows cell 7.
      const auto frame =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(r.frameTime * frameRate) % frames);
      if (gfx != nullptr) {
        Vector3 w(0.0f, 0.0f, 0.0f);
        // The sprite box is added to a world position, so the screen point is taken back into the
        // world, the box corners are added at the same depth, and both are projected again to get
        // the size on screen.
        gfx->unprojectFromScreen(p, w);
        Vector3 a(0.0f, 0.0f, 0.0f);
        Vector3 b(0.0f, 0.0f, 0.0f);
        gfx->projectToScreen(Vector3(w.x + r.spriteBox.min.x, w.y + r.spriteBox.min.y, w.z), a);
        gfx->projectToScreen(Vector3(w.x + r.spriteBox.max.x, w.y + r.spriteBox.max.y, w.z), b);
        const Vector2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const float s = std::fabs(sample.size);
        const Vector2 half(std::fabs(b.x - a.x) * 0.5f * s, std::fabs(b.y - a.y) * 0.5f * s);
        const float alpha = std::max(sample.alpha, 0.0f);
        addSprite(frame, centre, half, alpha);
        const auto later = static_cast<std::uint32_t>(m_flyingVells.size() - i - 1);
        addTrailAndSparkle(r, sample, frame, centre, half, alpha, later);
      }
      // Arrival reports the Vell but does not remove it; it flies on until its progress reaches 1.
      if (sample.arrived) {
        if (m_actor != nullptr) {
          if (auto* sound = dynamic_cast<SoundComponent*>(m_actor->getSoundComponent()))
            sound->playSound(kArrivalSound, -1, nullptr, nullptr);
        }
        m_flyingVells[i].arrived = 1;
        count(m_flyingVells[i]);
      }
      if (progress < 1.0f) {
        m_flyingVells[i].frameTime += dt;
        m_flyingVells[i].elapsed += dt;
        ++i;
        continue;
      }
    }
    // Catches Vells that end without having arrived; for those already reported it does nothing.
    count(m_flyingVells[i]);
    m_flyingVells.erase(m_flyingVells.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Tav_ScoreVellAIComponent::draw2D() { m_quads.flush(kScreenLayer, true); }

}  // namespace ORV
