/*
 * Serializes a surface material's game fields behind the engine's own and finds a loaded game
 * material by its path id.
 */
#include "game/rules/Tav_GameMaterial_Template.h"

#include "engine/core/CSerializerObject.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

void Tav_GameMaterial_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  GameMaterial_Template::serializeFields(serializer, flags);
  // a stream that failed in the engine's part reads nothing more
  if (serializer.hasFailed()) return;
  // Position alone tells the fields apart, so a call moved, added or dropped here shifts the
  // fields after it. The reserved ones have to stay, as they take up their four bytes.
  serializer.serializeI32("bounce", m_bounce);
  // No values are listed between begin and end. A number outside 0 .. 6 is dealt with when it is
  // read: getBounceKind turns 9 into 3.
  serializer.serializeEnumBegin("bounceKind", m_bounceKind);
  serializer.serializeEnumEnd();
  serializer.serializeI32("upward", m_upward);
  serializer.serializeI32("ropeAllowed", m_ropeAllowed);
  serializer.serializeI32("hangAllowed", m_hangAllowed);
  serializer.serializeI32("noEdgeEndTest", m_noEdgeEndTest);
  serializer.serializeI32("clearancePassThrough", m_clearancePassThrough);
  serializer.serializeI32("noLowCeilingTest", m_noLowCeilingTest);
  serializer.serializeI32("reserved1", m_reserved1);
  serializer.serializeI32("verticalRope", m_verticalRope);
  serializer.serializeI32("slidingRope", m_slidingRope);
  serializer.serializeI32("secondRopeFlag", m_secondRopeFlag);
  serializer.serializeI32("noGroundProbe", m_noGroundProbe);
  serializer.serializeI32("hitWall", m_hitWall);
  serializer.serializeU32("damageLevel", m_damageLevel);
  serializer.serializeVector2("carrierTransferFactors", m_carrierTransferFactors);
  serializer.serializeI32("reserved2", m_reserved2);
  serializer.serializeF32("reserved3", m_reserved3);
}

const Tav_GameMaterial_Template* Tav_GameMaterial_Template::findGameMaterial(NameId pathId) {
  const GameMaterial_Template* found = findMaterial(pathId);
  // The lookup answers with the engine's type, so the class is tested before the downcast;
  // otherwise an engine-only material would be read beyond its own fields.
  return found != nullptr && found->isKindOf(kClassId) ? static_cast<const Tav_GameMaterial_Template*>(found)
                                                       : nullptr;
}

}  // namespace ORV
