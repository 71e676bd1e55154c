/*
 * Runs a bank's particle effects from start to release. Loading turns the template's descriptors
 * into a name index and its inputs into zeroed values; startFx then ties a descriptor, a pooled
 * generator and a free slot of m_instances together. Each update lets the input provider write,
 * then places, drives and updates the instances whose delay has run out, and frees stopping ones
 * that are done. Instances keep pointers into m_descriptors or to lent slots, so the instances are
 * cleared before the lent slots go back.
 */
#include "engine/fx/FxBankComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/actors/Actor_Template.h"
#include "engine/actors/AnimLightBones.h"
#include "engine/actors/PhysComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/fx/ParticleGeneratorPool.h"

namespace ORV {

// ============================================================================
// [SECTION] template
// ============================================================================

FxBankComponent_Template::~FxBankComponent_Template() {
  // The body runs before the members are destroyed, so each descriptor still holds the texture
  // handle its removal needs. Without an owner template there is no group to take textures from.
  if (getOwnerTemplate() == nullptr) return;
  ResourceGroup* group = getOwnerTemplate()->getResourceGroup();
  for (auto& descriptor : m_descriptors) {
    if (descriptor != nullptr) descriptor->removeTextureFromGroup(group);
  }
}

void FxBankComponent_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializeContainer(
      serializer, "descriptors", m_descriptors,
      [flags](CSerializerObject& s, std::unique_ptr<FxBankDescriptor>& descriptor) {
        // An entry may arrive null, so its descriptor is made here before its fields are
        // serialized.
        if (descriptor == nullptr) descriptor = std::make_unique<FxBankDescriptor>();
        descriptor->serialize(s, flags);
      },
      4);
  serializeContainer(
      serializer, "inputs", m_inputs,
      [](CSerializerObject& s, InputDesc& input) { input.serializeFields(s); }, 8);
}

ActorComponent* FxBankComponent_Template::createComponent() const { return new FxBankComponent(); }

ClassId FxBankComponent_Template::getComponentClassId() const { return FxBankComponent::kClassId; }

void FxBankComponent_Template::onTemplateLoaded() {
  // Without an owner template the textures are still loaded, as addTextureToGroup ignores a null
  // group. Loading comes first because an invalid handle is not added.
  ResourceGroup* group = getOwnerTemplate() != nullptr ? getOwnerTemplate()->getResourceGroup() : nullptr;
  for (auto& descriptor : m_descriptors) {
    if (descriptor == nullptr) continue;
    descriptor->loadTexture();
    descriptor->addTextureToGroup(group);
  }
}

// ============================================================================
// [SECTION] component life
// ============================================================================

FxBankComponent::~FxBankComponent() {
  m_descriptors.clear();
  m_descriptorIndex.clear();
  clearAll();
  releaseLentSlots();
}

// Null when the component has no template or one of another class; onOwnerLoaded then stops after
// the base class's part.
const FxBankComponent_Template* FxBankComponent::getBankTemplate() const {
  return dynamic_cast<const FxBankComponent_Template*>(m_template);
}

void FxBankComponent::onOwnerLoaded(LoadMode mode) {
  GraphicComponent::onOwnerLoaded(mode);
  const FxBankComponent_Template* t = getBankTemplate();
  if (t == nullptr) return;
  // Values are rebuilt in template order and start at 0 until an input event or the provider
  // writes them.
  m_inputValues.clear();
  for (const InputDesc& input : t->m_inputs) {
    AnimInput value;
    value.m_type = input.m_type;
    value.m_name = input.m_name;
    value.m_value.u = 0;
    m_inputValues.push_back(value);
  }
  m_descriptors.clear();
  m_descriptorIndex.clear();
  m_draws2D = 0;
  for (const auto& descriptor : t->m_descriptors) {
    if (descriptor == nullptr) continue;
    // The index counts the entries kept here, not those of the template, because null descriptors
    // are skipped. emplace keeps the first entry of a repeated name, so a later duplicate cannot
    // be started by name.
    m_descriptorIndex.emplace(descriptor->m_name.value(), std::uint32_t(m_descriptors.size()));
    m_descriptors.push_back(descriptor.get());
    // One 2D descriptor is enough to move the whole component to the 2D pass: needsDraw then
    // answers false and needsDraw2D true.
    if (descriptor->m_draw2D != 0) m_draws2D = 1;
  }
  if (m_actor != nullptr) {
    m_actor->registerEventListener(EventSetFloatInput::kClassId, this);
    m_actor->registerEventListener(EventSetUintInput::kClassId, this);
  }
}

// Resets the slot in place and never erases it, so the indices of other instances stay valid and
// callers may loop over m_instances meanwhile.
void FxBankComponent::clearFx(FxInstance& instance) {
  if (instance.generator != nullptr) {
    if (instance.poolIndex >= 0) {
      // without a pool (it went with its engine) the generator went with it
      if (ParticleGeneratorPool* pool = ParticleGeneratorPool::instance()) {
        pool->release(instance.generator, instance.poolIndex);
      }
    } else {
      delete instance.generator;
    }
  }
  // The reset also sets start back to 0, which makes references to the ended effect stale at once.
  instance = FxInstance();
}

void FxBankComponent::clearAll() {
  for (FxInstance& instance : m_instances) {
    if (instance.generator != nullptr) clearFx(instance);
  }
}

void FxBankComponent::releaseLentSlots() {
  // Passing a null descriptor gives back all of this actor's slots in one call. Instances must be
  // cleared beforehand, since they point at these slots.
  if (!m_lentDescriptors.empty() && s_lender != nullptr) s_lender->releaseFxSlots(m_actor, nullptr);
  m_lentDescriptors.clear();
  m_directSources.clear();
}

void FxBankComponent::onDeactivated() {
  for (FxInstance& instance : m_instances) {
    if (instance.generator == nullptr) continue;
    instance.state = kStateStopping;
    clearFx(instance);
  }
  releaseLentSlots();
}

bool FxBankComponent::isPlaying() const {
  return std::any_of(m_instances.begin(), m_instances.end(),
                     [](const FxInstance& instance) { return instance.generator != nullptr; });
}

// ============================================================================
// [SECTION] effects
// ============================================================================

std::int32_t FxBankComponent::startFx(NameId name, std::int32_t bone, bool boneOrientation, bool attach,
                                      bool speedScaled, bool followAngle, const FxBankDescriptor* source,
                                      float durationScale) {
  FxBankDescriptor** descriptor = nullptr;
  if (source != nullptr) {
    // A lent slot is remembered by name until releaseLentSlots. A second start under the same name
    // reuses it without asking the lender or looking at the source passed in.
    auto lent = m_lentDescriptors.find(name.value());
    if (lent != m_lentDescriptors.end()) {
      descriptor = lent->second;
    } else {
      if (s_lender != nullptr) {
        descriptor = s_lender->acquireFxSlot(m_actor, source);
      } else {
        auto& slot = m_directSources[name.value()];
        // Instances hold a pointer to a descriptor pointer, so the source pointer is kept on the
        // heap, where its address stays fixed.
        slot = std::make_unique<FxBankDescriptor*>(const_cast<FxBankDescriptor*>(source));
        descriptor = slot.get();
      }
      if (descriptor == nullptr || *descriptor == nullptr) return -1;
      m_lentDescriptors[name.value()] = descriptor;
    }
  } else {
    auto it = m_descriptorIndex.find(name.value());
    if (it == m_descriptorIndex.end()) return -1;
    // This is the address of a vector element: it holds only as long as m_descriptors is neither
    // cleared nor grown.
    descriptor = &m_descriptors[it->second];
  }

  // The first slot without a generator is taken: with slots 0 and 2 busy, index 1 is used. A new
  // slot is added only when all are busy, which may move the instances in memory, so callers keep
  // an index and not a pointer.
  std::uint32_t index = 0;
  while (index < m_instances.size() && m_instances[index].generator != nullptr) ++index;
  if (index == m_instances.size()) {
    if (m_instances.size() >= kMaxInstances) return -1;
    m_instances.emplace_back();
  }
  ParticleGeneratorPool* pool = ParticleGeneratorPool::instance();
  std::int32_t poolIndex = -1;
  ParticleGenerator* generator = pool != nullptr ? pool->acquire(poolIndex) : nullptr;
  // A slot added just above stays in the list when the pool has nothing to give; having no
  // generator, it counts as free for the next start.
  if (generator == nullptr) return -1;

  const FxBankDescriptor& d = **descriptor;
  generator->setTemplate(&d.m_particles);
  // The texture belongs to the descriptor and not to its particle template, so it is handed over
  // separately.
  generator->m_params.m_texture = d.m_texture;

  FxInstance& instance = m_instances[index];
  instance = FxInstance();
  // Counting up before use makes the first start 1, which leaves 0 to mean an empty slot.
  instance.start = ++m_lastStart;
  instance.generator = generator;
  instance.poolIndex = poolIndex;
  // A bone wins over attach: with both given, the instance follows the bone.
  instance.placement = bone != -1 ? 2u : attach ? 1u : 0u;
  instance.descriptor = descriptor;
  instance.state = kStatePlaying;
  instance.attach = attach ? 1u : 0u;
  instance.speedScaled = speedScaled ? 1u : 0u;
  instance.followAngle = followAngle ? 1u : 0u;
  instance.bone = bone;
  instance.boneOrientation = boneOrientation ? 1u : 0u;
  generator->m_params.m_durationScale = durationScale < 0.0f ? 1.0f : durationScale;
  // Picks a point between the two delays: with 0.5 and 1.5, a random value of 0.25 gives 0.5 + 1.0
  // * 0.25 = 0.75 seconds.
  instance.delay = d.m_startDelayMin + (d.m_startDelayMax - d.m_startDelayMin) * nextEngineRandomFloat();
  instance.name = name;
  // Placed once now, because update does not place the instance until its delay has run out.
  place(instance);
  return static_cast<std::int32_t>(index);
}

FxInstanceRef FxBankComponent::referTo(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= m_instances.size()) return FxInstanceRef();
  return FxInstanceRef{index, m_instances[std::size_t(index)].start};
}

// Compares start numbers, not just slots: a reference to slot 2 from start 7 fails once start 9
// fills that slot. The test for 0 keeps an unset start from matching a free slot.
bool FxBankComponent::isCurrent(const FxInstanceRef& ref) const {
  return ref.index >= 0 && std::size_t(ref.index) < m_instances.size() && ref.start != 0 &&
         m_instances[std::size_t(ref.index)].start == ref.start;
}

// Common guard of the calls that change an instance: an index out of range or a free slot gives
// null, and the call does nothing.
FxInstance* FxBankComponent::liveInstance(std::uint32_t index) {
  if (index >= m_instances.size()) return nullptr;
  FxInstance& instance = m_instances[index];
  return instance.generator != nullptr && instance.state != kStateFree ? &instance : nullptr;
}

// Only marks the instance; update clears it later, once its particles are gone.
void FxBankComponent::stopFx(std::uint32_t index) {
  if (FxInstance* instance = liveInstance(index)) instance->state = kStateStopping;
}

bool FxBankComponent::isFxPlaying(std::uint32_t index) const {
  // an index past the slots answers false instead of reading past them
  if (index >= m_instances.size()) return false;
  const FxInstance& instance = m_instances[index];
  if (instance.generator == nullptr) return false;
  // False does not mean the slot is free: update clears only stopping instances, so an effect that
  // ran out by itself keeps its generator until it is stopped or cleared.
  return instance.generator->getSpawnedCount() == 0 || instance.generator->getActiveCount() != 0 ||
         instance.delay > 0.0f;
}

ParticleGenerator* FxBankComponent::getFxGenerator(std::uint32_t index) const {
  if (index >= m_instances.size()) return nullptr;
  const FxInstance& instance = m_instances[index];
  return instance.state != kStateFree ? instance.generator : nullptr;
}

NameId FxBankComponent::getFxName(std::uint32_t index) const {
  if (index >= m_instances.size()) return NameId();
  const FxInstance& instance = m_instances[index];
  return instance.generator != nullptr && instance.state != kStateFree ? instance.name : NameId();
}

void FxBankComponent::setFxPosition(std::uint32_t index, const Vector3& position) {
  if (FxInstance* instance = liveInstance(index)) {
    // Replaces the placement chosen at the start; the point is used from the next place call on.
    instance->placement = 3;
    instance->fixedPosition = position;
  }
}

void FxBankComponent::setFxAngleOffset(std::uint32_t index, float offset) {
  if (FxInstance* instance = liveInstance(index)) instance->angleOffset = offset;
}

void FxBankComponent::setFxBone(std::uint32_t index, std::int32_t bone) {
  if (FxInstance* instance = liveInstance(index)) {
    // With -1 the instance falls back to the actor's position, since place then matches none of
    // its special cases.
    instance->bone = bone;
    instance->placement = 2;
  }
}

// ============================================================================
// [SECTION] frame
// ============================================================================

void FxBankComponent::place(FxInstance& instance) {
  if (m_actor == nullptr || instance.generator == nullptr || instance.descriptor == nullptr) return;
  const FxBankDescriptor& d = **instance.descriptor;
  ParticleGenerator& g = *instance.generator;
  ParticleGeneratorParameters& p = g.m_params;
  const float offset = d.m_angleOffset;
  float angle = m_actor->getAngle() + offset;
  Vector3 at = m_actor->getPos();

  auto* bones = dynamic_cast<IAnimLightBones*>(m_actor->getAnimLightComponent());
  if (instance.placement == 2 && bones != nullptr && instance.bone != -1) {
    // When the bone has no state, the actor's position and the angles set so far are kept.
    if (const float* state = bones->getBoneWorldState(instance.bone)) {
      at = Vector3(state[0], state[1], at.z);
      if (instance.boneOrientation != 0) {
        // The state holds two points, and the bone's direction runs from the first to the second.
        // A bone shorter than 0.00001 has no usable direction and gets a zero vector instead of
        // being normalized.
        Vector2 d2(state[2] - state[0], state[3] - state[1]);
        d2 = d2.length() > 0.00001f ? d2.normalized() : Vector2();
        const float b = signedAngleBetween(d2, Vector2(1.0f, 0.0f));
        // With an offset of 0.2 and a bone angle of 1.0, a flipped actor whose effect has
        // m_flipBoneAngle set gets 1.2; otherwise the result is 0.8.
        p.m_initAngle = (m_actor->isFlipped() && p.m_flipBoneAngle != 0) ? offset + b : b - offset;
      }
    }
  } else if (instance.placement == 3) {
    at = instance.fixedPosition;
  } else if (instance.placement == 1) {
    at = m_actor->getBottomPoint();
  }
  // Depth comes from the actor in every placement, so the z of a fixed position has no effect.
  p.m_pos = Vector3(at.x, at.y, m_actor->getPos().z);

  if (instance.speedScaled != 0) {
    if (PhysComponent* physics = m_actor->getPhysComponent()) {
      // Starts from the template's speed and not from p.m_speed, so the factor does not pile up
      // over frames: template speed 2 at actor speed 3 gives 6 each time.
      p.m_speed = d.m_particles.m_parameters.m_speed * physics->getSpeed().length();
    }
  }
  // An offset of exactly 0 counts as none. Any other value sets the initial angle even without
  // followAngle, and replaces the one taken from a bone.
  if (instance.angleOffset != 0.0f) {
    angle += instance.angleOffset;
    p.m_initAngle = angle;
  } else if (instance.followAngle != 0) {
    p.m_initAngle = angle;
  }
  // The emitter takes over the rotation, so the direction is left at angle 0, that is (1, 0, 0),
  // to keep the angle from being applied twice. m_initAngle was written before and keeps its
  // value.
  if (p.m_useTransform != 0) {
    g.m_emitterAngle = angle;
    g.m_emitterScale = m_actor->getScale();
    angle = 0.0f;
  }
  p.m_direction = Vector3(std::cos(angle), std::sin(angle), 0.0f);
  // Comes last, as it works on the parameters filled in above.
  p.mirror(m_actor->isFlipped());
}

// Passes each valid input the current parameter as its base value and stores the result back. The
// input objects belong to the descriptor, so instances of the same effect share them.
void FxBankComponent::driveInputs(FxInstance& instance, float dt) {
  FxBankDescriptor& d = **instance.descriptor;
  ParticleGeneratorParameters& p = instance.generator->m_params;
  constexpr float kToDegrees = 57.295776f;
  constexpr float kToRadians = 0.017453292f;
  for (std::uint32_t i = 0; i < FxBankDescriptor::kInputCount; ++i) {
    ProceduralInput& input = d.m_inputs[i];
    if (!input.m_input.isValid()) continue;
    switch (i) {
      case FxBankDescriptor::kEmissionRate: {
        // The input works on particles per second while the generator keeps a period: 0.25 seconds
        // goes in as rate 4, and a result of 8 is stored as 0.125. Zero stands for zero both ways,
        // which avoids a division by zero.
        const float rate =
            evaluateInput(input, m_inputValues, p.m_emitPeriod != 0.0f ? 1.0f / p.m_emitPeriod : 0.0f, dt);
        p.m_emitPeriod = rate != 0.0f ? 1.0f / rate : 0.0f;
        break;
      }
      case FxBankDescriptor::kEmissionCount: {
        const float count = evaluateInput(input, m_inputValues, static_cast<float>(p.m_emitCount), dt);
        // As a float the limit rounds to 4294967296, which no longer fits 32 bits, so it must be
        // caught before the cast. Other positive values lose their fraction, 2.9 becoming 2, and
        // negative ones give 0.
        p.m_emitCount = count >= 4294967295.0f ? kUnlimitedParticles
                        : count > 0.0f         ? static_cast<std::uint32_t>(count)
                                               : 0u;
        break;
      }
      case FxBankDescriptor::kSpeed:
        p.m_speed = evaluateInput(input, m_inputValues, p.m_speed, dt);
        break;
      case FxBankDescriptor::kSpeedVariation:
        p.m_speedVariation = evaluateInput(input, m_inputValues, p.m_speedVariation, dt);
        break;
      case FxBankDescriptor::kAngularSpeed:
        // The input works in degrees and the parameter is in radians: a result of 90 is stored as
        // about 1.571.
        p.m_angularSpeed =
            evaluateInput(input, m_inputValues, p.m_angularSpeed * kToDegrees, dt) * kToRadians;
        break;
      case FxBankDescriptor::kAngularSpeedVariation:
        p.m_angularSpeedVariation =
            evaluateInput(input, m_inputValues, p.m_angularSpeedVariation * kToDegrees, dt) * kToRadians;
        break;
      default:
        break;
    }
  }
}

void FxBankComponent::update(float dt) {
  updateAlphaFade(dt);
  // The provider writes first, so driveInputs sees this frame's values.
  if (m_inputProvider != nullptr) m_inputProvider->updateFxInputCriteria();
  for (FxInstance& instance : m_instances) {
    if (instance.generator == nullptr) continue;
    ParticleGenerator& g = *instance.generator;
    if (instance.state == kStateStopping) {
      // Hand-placed particles are not waited for: such an instance is cleared on the first update
      // after its stop.
      const bool handPlaced = g.m_params.m_updateMode == ParticleUpdateMode::kHandPlaced;
      // a stopping generator spawns nothing more: with no live particle it is done, even when it
      // was stopped before its first particle
      if (handPlaced || (g.getActiveCount() == 0 && instance.delay <= 0.0f)) {
        clearFx(instance);
        continue;
      }
    }
    if (instance.delay <= 0.0f) {
      place(instance);
      driveInputs(instance, dt);
      g.update(instance.state == kStateStopping, dt);
    }
    // Done during the delay too, and after the generator's update, so the box takes in its latest
    // state.
    if (m_actor != nullptr) growActorBoxByGenerator(*m_actor, g);
    // Counted down after the test above, so with steps of 0.02 a delay of 0.05 skips three frames
    // and the fourth one updates. Time beyond the delay is dropped.
    instance.delay = std::max(instance.delay - dt, 0.0f);
  }
}

void FxBankComponent::drawInstances(bool in2D) {
  for (FxInstance& instance : m_instances) {
    if (instance.generator == nullptr) continue;
    ParticleGenerator& g = *instance.generator;
    // Set only for the normal pass; the 2D pass leaves the generator's value as it is.
    if (!in2D) g.m_params.m_ignoreColorZones = getMode();
    // Colours and alpha are passed on at every draw, so a change on the component also reaches
    // effects already running.
    g.setColor(getSecondaryColor());
    g.setComponentAlpha(getAlpha());
    g.setSecondColor(getPrimaryColor());
    g.setSecondList(static_cast<std::uint32_t>(getDrawOnSecondList()));
    g.draw();
  }
}

void FxBankComponent::draw() { drawInstances(false); }

void FxBankComponent::draw2D() { drawInstances(true); }

void FxBankComponent::acceptRecord(const void* record48) {
  if (record48 == nullptr || getMode() != 0) return;
  ParticleColorZone zone;
  // The record comes as untyped memory and is copied into a real zone; it must hold at least
  // sizeof zone bytes.
  std::memcpy(&zone, record48, sizeof zone);
  for (FxInstance& instance : m_instances) {
    if (instance.generator != nullptr) instance.generator->addColorZone(zone);
  }
}

void FxBankComponent::onEvent(Event* event) {
  GraphicComponent::onEvent(event);
  if (dynamic_cast<EventDie*>(event) != nullptr) {
    for (FxInstance& instance : m_instances) {
      // Death lets live particles finish through the stopping state, while a reset below removes
      // the effects at once.
      if (instance.generator != nullptr && instance.state != kStateFree) instance.state = kStateStopping;
    }
  } else if (dynamic_cast<EventReset*>(event) != nullptr) {
    clearAll();
  } else {
    applyInputEvent(m_inputValues, event);
  }
}

}  // namespace ORV
