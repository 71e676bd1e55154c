/*
 * Reads and writes a material's surface values with its optional feedback block, and gathers the
 * resources its feedback needs. Serialization fills the fields first; onLoaded then uses the two
 * feedback ids, so it has to come after them. The block is owned through a unique_ptr, while the
 * resource group is handed back through the resource manager, both on reload and on destruction.
 */
#include "engine/fx/GameMaterial_Template.h"

#include "engine/core/CSerializerObject.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/MaterialFeedbackBlock.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

// the physics finds materials by the id the template database knows them by
static_assert(GameMaterial_Template::kClassId == TemplateDatabase::kGameMaterialClassId);

GameMaterial_Template::GameMaterial_Template() = default;

GameMaterial_Template::GameMaterial_Template(const FilePath& path) : GameMaterial(path) {}

GameMaterial_Template::~GameMaterial_Template() {
  // The manager may already be gone at shutdown; the pointer is then just dropped.
  if (m_resourceGroup != nullptr) {
    if (ResourceManager* resources = ResourceManager::instance()) resources->releasePointer(m_resourceGroup);
    m_resourceGroup = nullptr;
  }
}

void GameMaterial_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  serializer.serializeNameId("feedbackId", m_feedbackId);
  serializer.serializeNameId("feedbackFallbackId", m_feedbackFallbackId);
  serializer.serializeI32("solid", m_solid);
  serializer.serializeI32("ignoredByHits", m_ignoredByHits);
  serializer.serializeI32("noStick", m_noStick);
  serializer.serializeI32("noWallStick", m_noWallStick);
  serializer.serializeI32("noShadow", m_noShadow);
  serializer.serializeF32("moveSpeed", m_moveSpeed);
  serializer.serializeF32("edgeForce", m_edgeForce);
  serializer.serializeF32("friction", m_friction);
  serializer.serializeF32("speedMultiplier", m_speedMultiplier);
  serializer.serializeF32("regionDampingStuck", m_regionDampingStuck);
  serializer.serializeF32("regionDampingAirborne", m_regionDampingAirborne);
  serializer.serializeF32("decelerationFactor", m_decelerationFactor);
  serializer.serializeU32("reservedValue", m_reservedValue);

  std::int32_t present = m_feedback != nullptr ? 1 : 0;
  // Only data with the polymorphic flag carries the presence word. Without it a read takes the
  // block as present, while a write goes by whether m_feedback exists.
  if ((serializer.getFlags() & CSerializerObject::kFlagPolymorphic) != 0) {
    serializer.serializeI32("read", present);
  } else if (serializer.isReading()) {
    present = 1;
  }
  if (serializer.hasFailed()) return;
  // Reading an absent block also drops the one held from an earlier read, so a reload leaves no
  // stale feedback.
  if (present == 0) {
    if (serializer.isReading()) m_feedback.reset();
    return;
  }
  if (serializer.isReading() && m_feedback == nullptr) m_feedback = std::make_unique<MaterialFeedbackBlock>();
  if (m_feedback == nullptr) return;
  if (!serializer.openGroup("feedback")) return;
  m_feedback->serializeFields(serializer, flags);
  serializer.closeGroup();
  // a block that did not read whole is not kept half-filled
  if (serializer.isReading() && serializer.hasFailed()) m_feedback.reset();
}

bool GameMaterial_Template::onLoaded() {
  ResourceManager* resources = ResourceManager::instance();
  // A second load must give back the first group before a new one replaces it.
  if (m_resourceGroup != nullptr && resources != nullptr) resources->releasePointer(m_resourceGroup);
  m_resourceGroup = nullptr;
  if (resources != nullptr) {
    ResourceHandle group = resources->getOrCreateResource(ResourceType::kGroup, FilePath());
    m_resourceGroup = dynamic_cast<ResourceGroup*>(group.get());
  }
  // the sounds and particle textures of the feedback records this material owns
  const FeedbackFXManager* feedback = FeedbackFXManager::instance();
  // The fallback id is passed first and the main id second; swapping them would compile, since
  // both are NameId.
  if (m_resourceGroup != nullptr && feedback != nullptr)
    feedback->addArchetypeResources(m_feedbackFallbackId, m_feedbackId, *m_resourceGroup);
  return true;
}

const GameMaterial_Template* GameMaterial_Template::findMaterial(NameId pathId) {
  // The cast is not checked at run time, so what the base lookup returns has to be a
  // GameMaterial_Template. Null stays null.
  return static_cast<const GameMaterial_Template*>(GameMaterial::findMaterial(pathId));
}

}  // namespace ORV
