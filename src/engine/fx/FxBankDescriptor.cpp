/*
 * Holds the data of one bank effect and looks after its texture handle. The path is serialized,
 * loadTexture turns it into a handle, and only then can the handle be added to a resource group.
 * Removal from the group has to come before releaseTexture, which resets the handle.
 */
#include "engine/fx/FxBankDescriptor.h"

#include "engine/core/CSerializerObject.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"

namespace ORV {

namespace {

// Entry i names the group of m_inputs[i], so the order must match the input constants that
// driveInputs switches on.
constexpr const char* kInputNames[FxBankDescriptor::kInputCount] = {
    "emissionRateInput",   "emissionCountInput", "speedInput",
    "speedVariationInput", "angularSpeedInput",  "angularSpeedVariationInput"};

}  // namespace

FxBankDescriptor::FxBankDescriptor(const FxBankDescriptor& other) { *this = other; }

// Copies the settings and the texture path but not the handle: the old texture is released, and
// the copy has none until loadTexture is called.
FxBankDescriptor& FxBankDescriptor::operator=(const FxBankDescriptor& other) {
  if (this == &other) return *this;
  releaseTexture();
  m_name = other.m_name;
  m_particles.copyFrom(other.m_particles);
  m_texturePath = other.m_texturePath;
  m_angleOffset = other.m_angleOffset;
  m_startDelayMin = other.m_startDelayMin;
  m_startDelayMax = other.m_startDelayMax;
  m_draw2D = other.m_draw2D;
  for (std::uint32_t i = 0; i < kInputCount; ++i) m_inputs[i] = other.m_inputs[i];
  return *this;
}

FxBankDescriptor::~FxBankDescriptor() { releaseTexture(); }

void FxBankDescriptor::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("name", m_name);
  if (serializer.openGroup("particleGenerator")) {
    m_particles.serializeFields(serializer, flags);
    serializer.closeGroup();
  }
  serializer.serializeFilePath("texture", m_texturePath);
  serializer.serializeF32("angleOffset", m_angleOffset);
  serializer.serializeF32("startDelayMin", m_startDelayMin);
  serializer.serializeF32("startDelayMax", m_startDelayMax);
  for (std::uint32_t i = 0; i < kInputCount; ++i) {
    // An input whose group does not open keeps its present value.
    if (!serializer.openGroup(kInputNames[i])) continue;
    m_inputs[i].serializeFields(serializer);
    serializer.closeGroup();
  }
  serializer.serializeI32("draw2D", m_draw2D);
}

void FxBankDescriptor::loadTexture() {
  ResourceManager* resources = ResourceManager::instance();
  // A valid handle is kept, so repeated calls do not request the texture again.
  if (resources == nullptr || m_texture.isValid() || m_texturePath.isEmpty()) return;
  m_texture = resources->getResource(ResourceType::kTexture, m_texturePath);
}

void FxBankDescriptor::addTextureToGroup(ResourceGroup* group) {
  if (group == nullptr || !m_texture.isValid()) return;
  group->addResource(m_texture.get(), true, true);
}

void FxBankDescriptor::removeTextureFromGroup(ResourceGroup* group) {
  if (group == nullptr || !m_texture.isValid()) return;
  group->removeResource(m_texture);
}

void FxBankDescriptor::releaseTexture() {
  if (!m_texture.isValid()) return;
  if (ResourceManager* resources = ResourceManager::instance()) resources->release(m_texture);
  // The handle is reset even when the resource manager is gone, so a second call does nothing.
  m_texture.reset();
}

}  // namespace ORV
