// The geyser's presentation: the FX row that plays while it is open, the sizing
// of that row's particle generators to the column, one FX per actor inside the
// column, the puff when a closing column gets short, and the textured patch
// drawn along the column. None of it changes the column itself.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/Texture.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"

namespace ORV {

namespace {

constexpr std::uint32_t kNoRow = FXControllerComponent::kNoRow;
constexpr float kTiny = 1e-5f;

/// Summed phase duration of a generator's template, or 0 without one.
float phaseDuration(const ParticleGenerator& generator) {
  // An answer of 0 tells both sizing methods that no lifetime can be worked out from phases.
  const ORV_ParticleGenerator_Template* t = generator.getTemplate();
  return t != nullptr ? sumParticlePhaseDurations(t->m_parameters) : 0.0f;
}

}  // namespace

// Works from the state the column already has. A pending refresh restarts the main row first, so
// the per-update sizing below finds the new row or none.
void Tav_GeyserPlatformAIComponent::updateFx() {
  if (m_fx == nullptr || m_actor == nullptr) return;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  if (m_fxNeedsRefresh != 0) {
    m_fxNeedsRefresh = 0;
    // The old row is stopped and its number forgotten even when the geyser is now closed.
    // Otherwise the sizing below would go on searching a stopped row.
    if (m_fxRow != kNoRow) m_fx->stopFx(m_fxRow, false);
    m_fxRow = kNoRow;
    if (m_isOpen != 0 && t.m_fx.isValid()) {
      m_fxRow = m_fx->playFxDefault(t.m_fx);
      if (m_fxRow != kNoRow) {
        // Only x, y and the angle come from the column's frame; the depth stays the actor's own.
        if (t.m_fxAtOrigin != 0) {
          const Frame frame = worldFrame();
          m_fx->setFxPosition(m_fxRow, Vector3(frame.origin.x, frame.origin.y, m_actor->getPos().z));
          m_fx->setFxAngleOffset(m_fxRow, frame.angle);
        }
        // Tuning 1 sizes the generators once, when the row starts; tuning 0 does it on every
        // update, further down. Other values leave them as they are.
        if (t.m_particleTuning == 1) sizeParticlesAtStart();
      }
    }
  }
  if (t.m_particleTuning == 0 && m_fxRow != kNoRow) sizeParticlesEveryUpdate();
  if (t.m_actorFx.isValid()) {
    for (InsideActor& inside : m_insideActors) {
      // The row is kept with the actor's entry, so the FX starts once per actor. A failed start
      // leaves kNoRow and is tried again on the next update.
      if (inside.fxRow == kNoRow) inside.fxRow = m_fx->playFxDefault(t.m_actorFx);
      if (Actor* actor = resolveActorHandle(inside.actor); actor != nullptr && inside.fxRow != kNoRow)
        m_fx->setFxPosition(inside.fxRow, actor->getPos());
    }
  }
  // the puff plays once, on the update the closing column passes the threshold
  if (m_isOpen == 0 && t.m_closeFx.isValid() && m_displayedLength < t.m_closeFxThreshold &&
      t.m_closeFxThreshold < m_previousDisplayedLength)
    m_fx->playFxDefault(t.m_closeFx);
}

// Scales from the template's emit period, speed and phases, not from the generator's current
// values, so sizing the same generator again does not compound.
void Tav_GeyserPlatformAIComponent::sizeParticlesAtStart() {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const float a = m_length * t.m_particleLengthScale + t.m_particleLengthOffset;
  const float b = widthScale() * t.m_particleWidthScale;
  // Besides skipping a column with no size, this keeps b, a divisor below, away from zero.
  if (a < kTiny || b < kTiny) return;
  for (const NameId name : t.m_particleNames) {
    ParticleGenerator* generator = m_fx->findFxParticle(m_fxRow, name);
    if (generator == nullptr || generator->getTemplate() == nullptr) continue;
    const ParticleGeneratorParameters& base = generator->getTemplate()->m_parameters;
    // A wider column emits proportionally faster: with b = 2 the period halves, so the density
    // across the width stays the same.
    generator->m_params.m_emitPeriod = base.m_emitPeriod / b;
    const float phases = phaseDuration(*generator);
    // a template without speed or phases keeps its own lifetime
    const float life = base.m_speed != 0.0f && phases != 0.0f ? a / base.m_speed / phases : -1.0f;
    // The scale is the travel time over the summed phases: a = 6 at speed 3 takes 2 seconds, and
    // with phases of 4 seconds that gives 0.5. Negative or non-finite results fall back to 1.
    generator->m_params.m_durationScale = life >= 0.0f && std::isfinite(life) ? life : 1.0f;
    // Only the extent across the column changes, centred on its axis; the extent along x is kept.
    generator->m_params.m_spawnBox = BoundingBox2(Vector2(generator->m_params.m_spawnBox.min.x, -b * 0.5f),
                                                  Vector2(generator->m_params.m_spawnBox.max.x, b * 0.5f));
    generator->allocateParticles(base.m_maxParticles);
  }
}

// Follows the column as its length changes. Width plays no part here, and a generator without a
// template is turned away inside throwParticlesToHeight.
void Tav_GeyserPlatformAIComponent::sizeParticlesEveryUpdate() {
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const float a = m_length * t.m_particleLengthScale + t.m_particleLengthOffset;
  // Also keeps the height under the square root in throwParticlesToHeight positive.
  if (a < kTiny) return;
  for (const NameId name : t.m_particleNames) {
    if (ParticleGenerator* generator = m_fx->findFxParticle(m_fxRow, name))
      throwParticlesToHeight(*generator, a, t.m_particleLifeOffset, t.m_particleLifeScale);
  }
}

// Sets launch speed and lifetime so that particles slowed by their own acceleration peak at the
// given height. Answers false, with nothing changed, when that cannot be worked out.
bool Tav_GeyserPlatformAIComponent::throwParticlesToHeight(ParticleGenerator& generator, float height,
                                                           float lifeOffset, float lifeScale) {
  const Vector3 acceleration = generator.m_params.m_acceleration;
  // Only the magnitude counts, so the pull may point in any direction.
  const float g = std::sqrt(acceleration.x * acceleration.x + acceleration.y * acceleration.y +
                            acceleration.z * acceleration.z);
  const float phases = phaseDuration(generator);
  // without an acceleration the particles cannot be thrown to a height: they keep their settings
  if (g <= 0.0f || phases <= 0.0f) return false;
  // From v * v = 2 * g * h: with g = 10 and height 5 the speed is 10, and the peak comes after v /
  // g = 1 second.
  const float v = std::sqrt(2.0f * g * height);
  generator.m_params.m_speed = v;
  // Continuing that example, an offset of 0, a scale of 2 and phases of 4 seconds give (0 + 1 * 2)
  // / 4 = 0.5.
  const float life = (lifeOffset + v / g * lifeScale) / phases;
  generator.m_params.m_durationScale = life >= 0.0f ? life : 1.0f;
  return true;
}

// Every refusal comes before the first write, so a false answer leaves params untouched.
bool Tav_GeyserPlatformAIComponent::buildPatchParams(BezierPatchParams& params) const {
  if (m_actor == nullptr) return false;
  const Tav_GeyserPlatformAIComponent_Template& t = geyserTemplate();
  const Vector2 d = m_segmentEnd - m_segmentStart;
  // Written as a negated test so that NaN coordinates are refused along with a segment of no
  // length.
  if (!(std::fabs(d.x) > kTiny || std::fabs(d.y) > kTiny)) return false;
  const Vector2 scale = actorScale();
  const float columnLength = m_displayedLength * t.m_lengthScale + t.m_lengthOffset - t.m_startOffset;
  const bool crossways = t.m_crossways != 0;
  // Run is the size along the texture's u and thickness the size along v. Crossways swaps the two,
  // so the column's length becomes the patch's thickness.
  const float run = crossways ? std::max(t.m_startWidth, t.m_endWidth) * scale.y : columnLength;
  const float thickness = crossways ? columnLength : t.m_startWidth * scale.y;
  params.points[0] = m_segmentStart;
  // Inner control points at about a third and two thirds of the segment keep the curve straight
  // and its parameter nearly even.
  params.points[1] = m_segmentStart + d * 0.333f;
  params.points[2] = m_segmentStart + d * 0.667f;
  params.points[3] = m_segmentEnd;
  params.texture = dynamic_cast<Texture*>(m_texture.get());
  params.z = m_actor->getPos().z + t.m_zOffset;
  if (crossways) {
    params.width0 = params.width1 = thickness;
  } else {
    params.width0 = t.m_startWidth * scale.y;
    params.width1 = t.m_endWidth * scale.y;
  }
  // a repeat length or width of 0 means one repeat; a zero run or thickness gives none
  const float ru = t.m_uvLength == 0.0f ? 1.0f : (t.m_uvLength * (t.m_uvWidth != 0.0f ? 1.0f : thickness));
  // With both repeat sizes set, each is a plain distance. With only one set, it is a multiple of
  // the other dimension: run 8, thickness 2, uvLength 2 and uvWidth 0 give ru = 4, so two repeats
  // along and one across.
  const float rv = t.m_uvWidth == 0.0f ? 1.0f : (t.m_uvWidth * (t.m_uvLength != 0.0f ? 1.0f : run));
  const float repeatsU = t.m_uvLength == 0.0f ? 1.0f : (ru != 0.0f ? run / ru : 0.0f);
  const float repeatsV = t.m_uvWidth == 0.0f ? 1.0f : (rv != 0.0f ? thickness / rv : 0.0f);
  // The scroll moves both corners of the rectangle alike, so it never changes the number of
  // repeats.
  params.uvRect[0] = m_time * t.m_uvScroll.x;
  params.uvRect[1] = m_time * t.m_uvScroll.y;
  params.uvRect[2] = params.uvRect[0] + repeatsU;
  params.uvRect[3] = params.uvRect[1] + repeatsV;
  params.uvMode = static_cast<std::uint32_t>(t.m_uvMode);
  ColorRGBA ends = getSecondaryColor();
  ends.a *= std::clamp(m_lengthRatio, 0.0f, 1.0f);
  params.colour0 = params.colour1 = ends;
  params.colourBlend = getPrimaryColor();
  params.alphaStart = 0.0f;
  params.alphaEnd = 0.0f;
  // Fades are lengths turned into fractions of the run: 2 in and 3 out on a run of 10 give 0.2 and
  // 0.7. On a run of 4 they give 0.5 and 0.25, which cross and become 0.375.
  float fadeIn = run > 0.0f ? t.m_fadeInLength / run : 0.0f;
  float fadeOut = run > 0.0f ? 1.0f - t.m_fadeOutLength / run : 1.0f;
  // overlapping fades on a short column meet at their mean
  if (fadeIn > fadeOut) fadeIn = fadeOut = (fadeIn + fadeOut) * 0.5f;
  params.alphaFadeStart = fadeIn;
  params.alphaFadeEnd = fadeOut;
  if (t.m_density > 0.0f) {
    // A negative run is raised to 0 before the cast, since converting a negative float to unsigned
    // is undefined. A short run still gets one row.
    const auto rows = static_cast<std::uint32_t>(std::max(0.0f, run) * t.m_density);
    params.rowLimit = rows > 0 ? rows : 1;
  }
  return true;
}

void Tav_GeyserPlatformAIComponent::draw() {
  if (m_texture.get() == nullptr) return;
  BezierPatchParams params;
  if (buildPatchParams(params)) m_patch->build(params);
}

}  // namespace ORV
