/*
 * Serializes a terrain piece's points, loop flag and configuration path after the base object's
 * fields, and tracks whether a configuration is bound and a load is still pending.
 */
#include "engine/scene/Zodud.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

Zodud::Zodud() { setObjectType(ObjectType::Zodud); }

Zodud::~Zodud() = default;

void Zodud::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Pickable::serializeFields(serializer, flags);
  if (!(flags & (SerializeFlags::kData | SerializeFlags::kSnapshot))) return;
  serializeContainer(
      serializer, "POINTS", m_points, [](CSerializerObject& s, Vector2& p) { s.serializeVector2("VAL", p); },
      8);
  serializer.serializeU32("loop", m_loop);
  serializer.serializeFilePath("config", m_configPath);
}

// Two points closed into a loop would run out and back over the same segment, so a loop needs at
// least three.
bool Zodud::isDegenerate() const { return m_points.size() < 2 || (m_points.size() == 2 && m_loop != 0); }

void Zodud::bindConfig() { m_configBound = !m_configPath.isEmpty(); }

void Zodud::changeConfig(const FilePath& path) {
  m_configBound = false;
  m_configPath = path;
  bindConfig();
}

void Zodud::finishLoad() {
  onLoaded(LoadMode::HotReload);
  m_loadPending = false;
}

}  // namespace ORV
