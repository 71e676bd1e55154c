#include "engine/physics/GameMaterial.h"

#include "engine/templates/TemplateDatabase.h"

namespace ORV {

const GameMaterial* GameMaterial::findMaterial(NameId pathId) {
  if (!pathId.isValid()) return nullptr;
  TemplateDatabase* database = TemplateDatabase::instance();
  if (database == nullptr) return nullptr;
  TemplateObj* found = database->findTemplate(pathId);
  // every material is a GameMaterial_Template (or made from one), whose class id the database knows
  return found != nullptr && found->isKindOf(TemplateDatabase::kGameMaterialClassId)
             ? static_cast<const GameMaterial*>(found)
             : nullptr;
}

}  // namespace ORV
