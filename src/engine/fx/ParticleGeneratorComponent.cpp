/*
 * Connects a particle generator to an actor: loading copies the template into the generator,
 * registers the texture and subscribes to events, and each frame then feeds it the actor's pose
 * and the input-driven emission values. Events change only stored state, namely the suppression
 * flag, the input values or the generator's particles, and the next update picks that up. Drawing
 * passes the component's colours on before the generator queues its mesh. The parameter block
 * inside the generator is the shared working state, so it may be written only after the template
 * has been applied.
 */
#include "engine/fx/ParticleGeneratorComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

// Returns true for either input event even when no input has that name; the value is then dropped.
// False means the event was of another type.
bool applyInputEvent(AnimInputVector& values, Event* event) {
  NameId name;
  std::uint32_t bits = 0;
  if (auto* f = dynamic_cast<EventSetFloatInput*>(event)) {
    name = f->m_input;
    // Float inputs are stored as their raw bits, so 1.0f is kept as 0x3F800000 rather than
    // converted to the integer 1.
    std::memcpy(&bits, &f->m_value, sizeof bits);
  } else if (auto* u = dynamic_cast<EventSetUintInput*>(event)) {
    name = u->m_input;
    bits = u->m_value;
  } else {
    return false;
  }
  const std::int32_t index = findAnimInput(values, name);
  if (index >= 0) values[static_cast<std::size_t>(index)].m_value.u = bits;
  return true;
}

// A box kept by the generator is added as a world box; otherwise it is local and must be scaled
// first. A negative scale swaps the corners, hence the min/max: x from -1 to 3 at scale -2 gives 2
// and -6, reordered to -6 and 2.
void growActorBoxByGenerator(Actor& actor, const ParticleGenerator& generator) {
  const BoundingBox2& box = generator.m_params.m_boundingBox;
  if (generator.keepsBoundingBox()) {
    actor.growBoundingBoxToWorldBox(box);
    return;
  }
  const Vector2 scale = actor.getScale();
  Vector2 a(box.min.x * scale.x, box.min.y * scale.y);
  Vector2 b(box.max.x * scale.x, box.max.y * scale.y);
  actor.growBoundingBoxToLocalBox(BoundingBox2(Vector2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                               Vector2(std::max(a.x, b.x), std::max(a.y, b.y))));
}

// ============================================================================
// [SECTION] template
// ============================================================================

void ParticleGeneratorComponent_Template::serializeFields(CSerializerObject& serializer,
                                                          std::uint32_t flags) {
  if (serializer.openGroup("particleGenerator")) {
    m_particles.serializeFields(serializer, flags);
    serializer.closeGroup();
  }
  serializer.serializeF32("unused1", m_unused1);
  serializer.serializeF32("unused2", m_unused2);
  serializer.serializeFilePath("texture", m_texturePath);
  serializer.serializeI32("emitAtStart", m_emitAtStart);
  serializeContainer(
      serializer, "inputs", m_inputs,
      [](CSerializerObject& s, InputDesc& input) { input.serializeFields(s); }, 8);
  if (serializer.openGroup("rateInput")) {
    m_rateInput.serializeFields(serializer);
    serializer.closeGroup();
  }
  if (serializer.openGroup("countInput")) {
    m_countInput.serializeFields(serializer);
    serializer.closeGroup();
  }
}

ActorComponent* ParticleGeneratorComponent_Template::createComponent() const {
  return new ParticleGeneratorComponent();
}

ClassId ParticleGeneratorComponent_Template::getComponentClassId() const {
  return ParticleGeneratorComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

ParticleGeneratorComponent::~ParticleGeneratorComponent() { releaseTexture(); }

// Null when the template is missing or of another type, so callers test the result.
const ParticleGeneratorComponent_Template* ParticleGeneratorComponent::getParticleTemplate() const {
  return dynamic_cast<const ParticleGeneratorComponent_Template*>(m_template);
}

// Zeroing the entry makes a repeated call skip the removal. The generator's parameters hold their
// own texture handle, which has to be dropped as well.
void ParticleGeneratorComponent::releaseTexture() {
  if (m_actor != nullptr && m_textureEntry != 0) m_actor->removeResource(m_textureEntry);
  m_textureEntry = 0;
  m_texture.reset();
  m_generator.m_params.m_texture.reset();
}

void ParticleGeneratorComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  const ParticleGeneratorComponent_Template* t = getParticleTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  m_generator.setTemplate(&t->m_particles);
  const float angle = m_actor->getAngle();
  // Must follow setTemplate, which copies the whole parameter block and would overwrite this
  // direction.
  m_generator.m_params.m_direction = Vector3(std::cos(angle), std::sin(angle), 0.0f);
  m_generator.allocateParticles(m_generator.m_params.m_maxParticles);

  // Drops the entry of an earlier load before m_textureEntry is overwritten; otherwise that entry
  // could no longer be removed.
  releaseTexture();
  if (!t->m_texturePath.isEmpty()) {
    m_textureEntry = m_actor->addResource(ResourceType::kTexture, t->m_texturePath);
    if (ResourceManager* resources = ResourceManager::instance()) {
      resources->findResource(m_texture, t->m_texturePath.getNameId(), ResourceType::kTexture);
    }
  }
  m_generator.m_params.m_texture = m_texture;
  m_suppressed = t->m_emitAtStart != 0 ? 0u : 1u;

  m_actor->registerEventListener(EventTrigger::kClassId, this);
  m_actor->registerEventListener(EventDie::kClassId, this);
  m_actor->registerEventListener(EventSequenceActorActivate::kClassId, this);
  m_actor->registerEventListener(EventSetFloatInput::kClassId, this);
  m_actor->registerEventListener(EventSetUintInput::kClassId, this);

  // Rebuilt from empty so that loading again does not duplicate inputs. Zero bits read as 0 for
  // both float and integer inputs.
  m_inputValues.clear();
  for (const InputDesc& input : t->m_inputs) {
    AnimInput value;
    value.m_type = input.m_type;
    value.m_name = input.m_name;
    value.m_value.u = 0;
    m_inputValues.push_back(value);
  }
  m_rateInput = t->m_rateInput;
  m_countInput = t->m_countInput;
}

void ParticleGeneratorComponent::onActivated() {
  if (m_actor != nullptr) m_generator.m_params.m_fixedDepth = m_actor->getPos().z;
}

void ParticleGeneratorComponent::update(float dt) {
  updateAlphaFade(dt);
  if (m_actor == nullptr || getParticleTemplate() == nullptr) return;
  ParticleGeneratorParameters& p = m_generator.m_params;
  p.mirror(m_actor->isFlipped());
  // Rate is the inverse of the period: 0.25 s gives 4 per second. A zero period maps to rate 0 and
  // back, avoiding a division by zero.
  float rate = p.m_emitPeriod != 0.0f ? 1.0f / p.m_emitPeriod : 0.0f;
  if (m_rateInput.m_input.isValid()) {
    rate = evaluateInput(m_rateInput, m_inputValues, rate, dt);
    p.m_emitPeriod = rate != 0.0f ? 1.0f / rate : 0.0f;
  }
  if (m_countInput.m_input.isValid()) {
    const float count = evaluateInput(m_countInput, m_inputValues, static_cast<float>(p.m_emitCount), dt);
    // The float literal rounds to 2^32, the first value too large for the cast, so smaller
    // positive counts convert in range: 2.7 becomes 2. Negative counts and NaN give 0.
    p.m_emitCount = count >= 4294967295.0f ? kUnlimitedParticles
                    : count > 0.0f         ? static_cast<std::uint32_t>(count)
                                           : 0u;
  }
  // At rate 0 the generator is not updated at all, so live particles stop moving too, unlike
  // suppression, which still runs the update.
  if (rate > 0.0f) {
    const float angle = m_actor->getAngle();
    p.m_pos = m_actor->getPos();
    p.m_initAngle = angle;
    p.m_direction = Vector3(std::cos(angle), std::sin(angle), 0.0f);
    m_generator.update(m_suppressed != 0, dt);
  }
  growActorBoxByGenerator(*m_actor, m_generator);
}

void ParticleGeneratorComponent::draw() {
  // Written as a negated comparison so that a NaN period is rejected along with zero and negative
  // ones.
  if (!(m_generator.m_params.m_emitPeriod > 0.0f)) return;
  m_generator.setColor(getSecondaryColor());
  m_generator.setComponentAlpha(getAlpha());
  m_generator.setSecondColor(getPrimaryColor());
  m_generator.setSecondList(static_cast<std::uint32_t>(getDrawOnSecondList()));
  m_generator.draw();
}

void ParticleGeneratorComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (auto* trigger = dynamic_cast<EventTrigger*>(event)) {
    m_suppressed = trigger->isActivated() ? 0u : 1u;
  } else if (dynamic_cast<EventDie*>(event) != nullptr) {
    // Stays suppressed until a later trigger event activates it; the reset below does not touch
    // this flag.
    m_suppressed = 1;
  } else if (dynamic_cast<EventSequenceActorActivate*>(event) != nullptr) {
    m_generator.reset();
  } else {
    applyInputEvent(m_inputValues, event);
  }
}

// The caller must supply at least 48 readable bytes laid out like ParticleColorZone. Copying them
// bytewise puts no alignment demand on the record.
void ParticleGeneratorComponent::acceptRecord(const void* record48) {
  if (record48 == nullptr) return;
  ParticleColorZone zone;
  std::memcpy(&zone, record48, sizeof zone);
  m_generator.addColorZone(zone);
}

}  // namespace ORV
