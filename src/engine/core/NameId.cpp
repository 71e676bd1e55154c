/*
 * Hashes the engine's string types into ids and streams an id as one word; empty text is caught
 * first, because hashing no bytes would give a valid id.
 */
#include "engine/core/NameId.h"

#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/WideString.h"

namespace ORV {

NameId NameId::fromNarrowString(const NarrowString& text) {
  if (text.length() == 0) return NameId();
  return NameId(nameHashUpper(text.cStr(), text.length()));
}

NameId NameId::fromStdString(std::string_view text) {
  if (text.empty()) return NameId();
  return NameId(nameHashUpper(text.data(), static_cast<std::uint32_t>(text.size())));
}

// Units that differ only above the low 8 bits collide: 0x0141 hashes like 0x41.
NameId NameId::fromWideString(const WideString& text) {
  if (text.length() == 0) return NameId();
  return NameId(nameHashUpperWide(text.cStr(), text.length()));
}

void NameId::serialize(MemoryArchive& archive) { archive.serializeU32(m_value); }

}  // namespace ORV
