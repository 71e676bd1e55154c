#pragma once
// ParticleGeneratorComponent: a permanent particle emitter placed in a level (smoke, sparks,
// ambient dust). It owns one ParticleGenerator for its actor's whole life, keeps it on the actor's
// position and angle, lets triggers switch its emission on and off, lets named inputs drive its
// emission rate and count, and draws it in the actor's draw pass. It takes nothing from the
// generator pool.

#include <cstdint>

#include "engine/actors/GraphicComponent.h"
#include "engine/animation/tree/AnimInput.h"
#include "engine/core/FilePath.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class ParticleGeneratorComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(ParticleGeneratorComponent_Template, 0xef03e2f5u, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(ParticleGeneratorComponent_Template)

 public:
  /// Only this template's own fields (the graphic template's are not part of its data).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  ORV_ParticleGenerator_Template m_particles;
  /// Kept in the format; not read.
  float m_unused1 = 1.0f;
  float m_unused2 = 1.0f;
  FilePath m_texturePath;
  std::int32_t m_emitAtStart = 1;
  ProceduralInput m_rateInput;
  ProceduralInput m_countInput;
  std::vector<InputDesc> m_inputs;
};

class ParticleGeneratorComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS_WITH_ID(ParticleGeneratorComponent, 0x60a3b68bu, GraphicComponent)
  ORV_DECLARE_CREATABLE(ParticleGeneratorComponent)

 public:
  ParticleGeneratorComponent() = default;
  /// Lets go of the texture held through the actor.
  ~ParticleGeneratorComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  /// True while the generator has live particles.
  bool isPlaying() const override { return m_generator.getActiveCount() != 0; }
  void update(float dt) override;
  void draw() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onEvent(Event* event) override;
  /// Colour zones go to the generator.
  void acceptRecord(const void* record48) override;

  ParticleGenerator& getGenerator() { return m_generator; }
  bool isSuppressed() const { return m_suppressed != 0; }
  const AnimInputVector& getInputValues() const { return m_inputValues; }

 private:
  const ParticleGeneratorComponent_Template* getParticleTemplate() const;
  void releaseTexture();

  ParticleGenerator m_generator;
  ResourceHandle m_texture;
  /// The actor's resource entry of the texture (0: none).
  std::uint32_t m_textureEntry = 0;
  std::uint32_t m_suppressed = 0;
  AnimInputVector m_inputValues;
  /// Each component evaluates its own copies (they cache the input's index).
  ProceduralInput m_rateInput;
  ProceduralInput m_countInput;
};

/// Sets the first input of values named name to the event's 32 bits; answers whether the event was
/// an input event.
bool applyInputEvent(AnimInputVector& values, Event* event);
/// Grows the actor's box by the generator's: the world box when the generator keeps one, else its
/// m_boundingBox scaled by the actor's scale as a local box.
void growActorBoxByGenerator(Actor& actor, const ParticleGenerator& generator);

}  // namespace ORV
