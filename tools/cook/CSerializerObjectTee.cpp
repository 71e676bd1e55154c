/*
 * Repeats each serializer call on two serializers, so one walk over an object's fields reads from
 * the source and writes to the sink. Plain fields go through pass, where the source fills the
 * caller's variable and the sink is then given that same variable. Groups, enums and container
 * counts need more care, and m_sinkOpen and the m_enum fields carry their state from call to call.
 * Opens and closes must therefore nest, and an enum's begin, labels and end must come in that
 * order.
 */
#include "cook/CSerializerObjectTee.h"

namespace TavrinCook {

using S = ORV::CSerializerObject;

CSerializerObjectTee::CSerializerObjectTee(ORV::CSerializerObject& source, ORV::CSerializerObject& sink)
    : m_source(source), m_sink(sink) {
  m_reading = true;
  // Copied once; cookObject and dumpObject replace these flags with setFlags before they start the
  // walk.
  m_flags = source.getFlags();
  m_defaultFactory = source.getDefaultFactory();
}

// The source alone decides whether the group is entered. If it refuses, the sink is not asked and
// nothing is pushed; if it opens, the sink's answer is only remembered, so the fields are read
// either way.
bool CSerializerObjectTee::doOpenGroup(const char* name, std::uint32_t index) {
  if (hasFailed() || !m_source.openGroup(name, index)) return false;
  m_sinkOpen.push_back(m_sink.openGroup(name, index));
  return true;
}

void CSerializerObjectTee::doCloseGroup() {
  m_source.closeGroup();
  if (m_sinkOpen.empty()) return;
  // Only a group the sink really opened is closed there. After opens answered true and then false,
  // the first close skips the sink and the second reaches it.
  if (m_sinkOpen.back()) m_sink.closeGroup();
  m_sinkOpen.pop_back();
}

void CSerializerObjectTee::serializeSize(const char* n, std::uint64_t& v) { pass(n, v, &S::serializeSize); }
void CSerializerObjectTee::doSerializeChar(const char* n, char& v) { pass(n, v, &S::serializeChar); }
void CSerializerObjectTee::doSerializeU8(const char* n, std::uint8_t& v) { pass(n, v, &S::serializeU8); }
void CSerializerObjectTee::doSerializeI16(const char* n, std::int16_t& v) { pass(n, v, &S::serializeI16); }
void CSerializerObjectTee::doSerializeI32(const char* n, std::int32_t& v) { pass(n, v, &S::serializeI32); }
void CSerializerObjectTee::doSerializeU32(const char* n, std::uint32_t& v) { pass(n, v, &S::serializeU32); }
void CSerializerObjectTee::doSerializeF32(const char* n, float& v) { pass(n, v, &S::serializeF32); }
void CSerializerObjectTee::doSerialize64(const char* n, std::int64_t& v) { pass(n, v, &S::serialize64); }
void CSerializerObjectTee::doSerializeBool(const char* n, bool& v) { pass(n, v, &S::serializeBool); }
void CSerializerObjectTee::serializeWideString(const char* n, ORV::WideString& v) {
  pass(n, v, &S::serializeWideString);
}
void CSerializerObjectTee::doSerializeVector2(const char* n, ORV::Vector2& v) {
  pass(n, v, &S::serializeVector2);
}
void CSerializerObjectTee::doSerializeVector3(const char* n, ORV::Vector3& v) {
  pass(n, v, &S::serializeVector3);
}
void CSerializerObjectTee::serializeScenePath(const char* n, ORV::ScenePath& v) {
  pass(n, v, &S::serializeScenePath);
}
void CSerializerObjectTee::doSerializeColor(const char* n, ORV::ColorRGBA& v) {
  pass(n, v, &S::serializeColor);
}
void CSerializerObjectTee::doSerializeU64(const char* n, std::uint64_t& v) { pass(n, v, &S::serializeU64); }
void CSerializerObjectTee::serializeNarrowString(const char* n, ORV::NarrowString& v) {
  pass(n, v, &S::serializeNarrowString);
}
void CSerializerObjectTee::serializeStdString(const char* n, std::string& v) {
  pass(n, v, &S::serializeStdString);
}
void CSerializerObjectTee::doSerializeAngle(const char* n, float& v) { pass(n, v, &S::serializeAngle); }
void CSerializerObjectTee::doSerializeAngleAlias(const char* n, float& v) {
  pass(n, v, &S::serializeAngleAlias);
}
void CSerializerObjectTee::serializeFilePath(const char* n, ORV::FilePath& v) {
  pass(n, v, &S::serializeFilePath);
}
void CSerializerObjectTee::doSerializeNameId(const char* n, ORV::NameId& v) {
  pass(n, v, &S::serializeNameId);
}
void CSerializerObjectTee::doSerializeVolume(const char* n, float& v) { pass(n, v, &S::serializeVolume); }
void CSerializerObjectTee::doSerializeU32Alias(const char* n, std::uint32_t& v) {
  pass(n, v, &S::serializeU32Alias);
}

// The sink writes an enum once its value is known: after the source's end.
void CSerializerObjectTee::doSerializeEnumBegin(const char* name, std::int32_t& value) {
  m_source.serializeEnumBegin(name, value);
  // The name, value and label pointers are kept until the end call, so what they point at must
  // live that long.
  m_enumName = name;
  m_enumValue = &value;
  m_enumLabels.clear();
}

void CSerializerObjectTee::doSerializeEnumLabel(std::int32_t value, const char* label) {
  m_source.serializeEnumLabel(value, label);
  m_enumLabels.emplace_back(value, label);
}

void CSerializerObjectTee::doSerializeEnumEnd() {
  m_source.serializeEnumEnd();
  if (m_enumValue == nullptr) return;
  if (!m_source.hasFailed()) {
    // The sink gets a copy because serializeEnumBegin takes a writable reference, and the object's
    // own field must keep what the source read.
    std::int32_t value = *m_enumValue;
    m_sink.serializeEnumBegin(m_enumName, value);
    for (const auto& [labelValue, label] : m_enumLabels) m_sink.serializeEnumLabel(labelValue, label);
    m_sink.serializeEnumEnd();
  }
  // Reset even after a failed read, so an end call without a new begin writes nothing to the sink.
  m_enumValue = nullptr;
  m_enumLabels.clear();
}

bool CSerializerObjectTee::readContainerCount(const char* name, std::uint32_t& count,
                                              std::uint32_t minBytesEach) {
  if (!m_source.readContainerCount(name, count, minBytesEach)) return false;
  // Runs after the source has set count, so both streams announce the same number of elements.
  m_sink.writeContainerCount(name, count);
  return true;
}

bool CSerializerObjectTee::writeContainerCount(const char* name, std::uint32_t count) {
  m_source.writeContainerCount(name, count);
  m_sink.writeContainerCount(name, count);
  return !hasFailed();
}

}  // namespace TavrinCook
