#pragma once
// FxBankComponent: plays named particle effects on its actor. Its template holds a bank of
// FxBankDescriptor records; starting an effect by name takes a generator from the global pool,
// applies the effect's template to it and records it in an instance slot. Every frame each
// instance is placed on its actor (actor position, bottom of its physics circle, a bone or a fixed
// point), driven by the component's named inputs, updated, and it grows the actor's bounding box.
// A stopped instance runs on until its last particle has died, then gives its generator back.
//
// Effects of other banks (lent by the feedback effects, through an IFxSlotLender) are started the
// same way with their descriptor as source. At most 21 instances play at once.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/animation/tree/AnimInput.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector3.h"
#include "engine/fx/FxBankDescriptor.h"

namespace ORV {

class ParticleGenerator;

/// Lends descriptor slots for effects a bank does not hold (the feedback effects install one).
class IFxSlotLender {
 public:
  virtual ~IFxSlotLender() = default;
  /// A slot referring to source, lent to actor, or null when none is free.
  virtual FxBankDescriptor** acquireFxSlot(Actor* actor, const FxBankDescriptor* source) = 0;
  /// Gives back actor's slots (every one when descriptor is null).
  virtual void releaseFxSlots(Actor* actor, const FxBankDescriptor* descriptor) = 0;
};

/// Lets a sibling component write the bank's inputs before each update.
class IUpdateFxInputCriteria {
 public:
  virtual ~IUpdateFxInputCriteria() = default;
  virtual void updateFxInputCriteria() = 0;
};

class FxBankComponent_Template final : public GraphicComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(FxBankComponent_Template, 0x00c61d05u, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(FxBankComponent_Template)

 public:
  FxBankComponent_Template() = default;
  /// Takes the descriptors' textures out of the owner's resource group.
  ~FxBankComponent_Template() override;

  /// Only this template's own fields: the descriptors, then the inputs.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
  /// Loads every descriptor's texture into the owning actor template's resource group.
  void onTemplateLoaded() override;

  std::vector<std::unique_ptr<FxBankDescriptor>> m_descriptors;
  std::vector<InputDesc> m_inputs;
};

/// A started effect as its starter keeps it: the slot and the start that filled it. Slots are
/// reused; a slot freed and filled by a later start no longer answers to the reference.
struct FxInstanceRef {
  std::int32_t index = -1;
  std::uint64_t start = 0;
};

/// One playing effect of a bank.
struct FxInstance {
  ParticleGenerator* generator = nullptr;
  /// The bank's entry or a lent slot.
  FxBankDescriptor** descriptor = nullptr;
  /// 0 free, 1 playing, 2 stopping.
  std::uint32_t state = 0;
  std::uint32_t attach = 0;
  std::uint32_t speedScaled = 1;
  std::uint32_t followAngle = 0;
  float angleOffset = 0.0f;
  std::int32_t bone = -1;
  std::uint32_t boneOrientation = 0;
  Vector3 fixedPosition;
  /// Seconds before the instance starts updating.
  float delay = 0.0f;
  NameId name;
  /// 0 actor position, 1 bottom of the physics circle, 2 bone, 3 fixed position.
  std::uint32_t placement = 0;
  /// Entry in the generator pool; -1 when the instance owns its generator.
  std::int32_t poolIndex = -1;
  /// The start that filled the slot (0 for none); never given twice while the bank lives.
  std::uint64_t start = 0;
};

class FxBankComponent final : public GraphicComponent {
  ORV_DECLARE_CLASS_WITH_ID(FxBankComponent, 0x966b519du, GraphicComponent)
  ORV_DECLARE_CREATABLE(FxBankComponent)

 public:
  static constexpr std::uint32_t kMaxInstances = 21;
  static constexpr std::uint32_t kStateFree = 0;
  static constexpr std::uint32_t kStatePlaying = 1;
  static constexpr std::uint32_t kStateStopping = 2;

  FxBankComponent() = default;
  ~FxBankComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return m_draws2D == 0; }
  bool needsDraw2D() const override { return m_draws2D != 0; }
  /// True while any slot holds a generator.
  bool isPlaying() const override;
  void update(float dt) override;
  void draw() override;
  void draw2D() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  /// Colour zones go to every instance's generator, unless the mode value says to ignore them.
  void acceptRecord(const void* record48) override;

  // ---- effects -----------------------------------------------------------------------------
  /// Starts the effect name (or, with a source, a lent copy of source); answers the instance index
  /// or -1 (unknown name, no lent slot, 21 busy instances, an empty pool). A negative duration
  /// scale means 1.
  std::int32_t startFx(NameId name, std::int32_t bone = -1, bool boneOrientation = false, bool attach = false,
                       bool speedScaled = true, bool followAngle = false,
                       const FxBankDescriptor* source = nullptr, float durationScale = -1.0f);
  void stopFx(std::uint32_t index);
  /// The instance still shows something (or has not started). index must be valid.
  bool isFxPlaying(std::uint32_t index) const;
  ParticleGenerator* getFxGenerator(std::uint32_t index) const;
  NameId getFxName(std::uint32_t index) const;
  void setFxPosition(std::uint32_t index, const Vector3& position);
  void setFxAngleOffset(std::uint32_t index, float offset);
  void setFxBone(std::uint32_t index, std::int32_t bone);
  /// Ends the instance at once: its generator goes back to the pool.
  void clearFx(FxInstance& instance);
  /// The reference of what slot index holds now (as startFx answered it); unset for -1.
  FxInstanceRef referTo(std::int32_t index) const;
  /// True while ref's start still holds its slot.
  bool isCurrent(const FxInstanceRef& ref) const;

  const std::vector<FxInstance>& getInstances() const { return m_instances; }
  const AnimInputVector& getInputValues() const { return m_inputValues; }
  /// The input values its provider writes each frame.
  AnimInputVector& getInputValues() { return m_inputValues; }
  void setInputProvider(IUpdateFxInputCriteria* provider) { m_inputProvider = provider; }

  /// The lender of descriptor slots (null: a source descriptor is used as it is).
  static void setSlotLender(IFxSlotLender* lender) { s_lender = lender; }
  static IFxSlotLender* getSlotLender() { return s_lender; }

 private:
  const FxBankComponent_Template* getBankTemplate() const;
  FxInstance* liveInstance(std::uint32_t index);
  void place(FxInstance& instance);
  void driveInputs(FxInstance& instance, float dt);
  void drawInstances(bool in2D);
  void clearAll();
  void releaseLentSlots();

  std::vector<FxInstance> m_instances;
  std::map<std::uint32_t, std::uint32_t> m_descriptorIndex;
  std::vector<FxBankDescriptor*> m_descriptors;
  std::uint32_t m_draws2D = 0;
  /// The number of the last start.
  std::uint64_t m_lastStart = 0;
  IUpdateFxInputCriteria* m_inputProvider = nullptr;
  AnimInputVector m_inputValues;
  std::map<std::uint32_t, FxBankDescriptor**> m_lentDescriptors;
  /// Lent descriptors used as they are when no lender is installed.
  std::map<std::uint32_t, std::unique_ptr<FxBankDescriptor*>> m_directSources;

  static inline IFxSlotLender* s_lender = nullptr;
};

}  // namespace ORV
