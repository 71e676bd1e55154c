#pragma once
// CSerializerObjectTee: reads every field from one serializer and writes the
// value just read to another, in the order the class visits its fields. The
// object being read is only the guide of the walk (the class decides which
// fields follow, which classes its lists hold); what comes out is the
// second serializer's stream. Cooking is JSON -> binary through it, dumping
// binary -> JSON, so both follow exactly the fields the engine's reader reads.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CSerializerObject.h"

namespace TavrinCook {

class CSerializerObjectTee final : public ORV::CSerializerObject {
 public:
  /// source must be reading, sink writing; neither is owned. The tee takes the
  /// source's flags and default factory.
  CSerializerObjectTee(ORV::CSerializerObject& source, ORV::CSerializerObject& sink);

  void serializeSize(const char* name, std::uint64_t& size) override;
  void serializeWideString(const char* name, ORV::WideString& value) override;
  void serializeScenePath(const char* name, ORV::ScenePath& value) override;
  void serializeNarrowString(const char* name, ORV::NarrowString& value) override;
  void serializeStdString(const char* name, std::string& value) override;
  void serializeFilePath(const char* name, ORV::FilePath& value) override;
  bool readContainerCount(const char* name, std::uint32_t& count, std::uint32_t minBytesEach = 1) override;
  bool writeContainerCount(const char* name, std::uint32_t count) override;

  std::string getError() const override {
    return m_source.hasFailed() ? m_source.getError() : m_sink.getError();
  }

 private:
  // The groups, plain fields and failed state, reached through CSerializerObject.
  bool doOpenGroup(const char* name, std::uint32_t index) override;
  void doCloseGroup() override;
  void doSerializeChar(const char* name, char& value) override;
  void doSerializeU8(const char* name, std::uint8_t& value) override;
  void doSerializeI16(const char* name, std::int16_t& value) override;
  void doSerializeI32(const char* name, std::int32_t& value) override;
  void doSerializeU32(const char* name, std::uint32_t& value) override;
  void doSerializeF32(const char* name, float& value) override;
  void doSerialize64(const char* name, std::int64_t& value) override;
  void doSerializeBool(const char* name, bool& value) override;
  void doSerializeVector2(const char* name, ORV::Vector2& value) override;
  void doSerializeVector3(const char* name, ORV::Vector3& value) override;
  void doSerializeColor(const char* name, ORV::ColorRGBA& value) override;
  void doSerializeU64(const char* name, std::uint64_t& value) override;
  void doSerializeAngle(const char* name, float& angleRad) override;
  void doSerializeAngleAlias(const char* name, float& angleRad) override;
  void doSerializeNameId(const char* name, ORV::NameId& value) override;
  void doSerializeVolume(const char* name, float& value) override;
  void doSerializeU32Alias(const char* name, std::uint32_t& value) override;
  void doSerializeEnumBegin(const char* name, std::int32_t& value) override;
  void doSerializeEnumLabel(std::int32_t value, const char* label) override;
  void doSerializeEnumEnd() override;
  bool doHasFailed() const override { return m_source.hasFailed() || m_sink.hasFailed(); }

  /// Reads through the source, then writes the value read to the sink unless the source failed.
  template <class T, class Fn>
  void pass(const char* name, T& value, Fn op) {
    (m_source.*op)(name, value);
    if (!m_source.hasFailed()) (m_sink.*op)(name, value);
  }

  ORV::CSerializerObject& m_source;
  ORV::CSerializerObject& m_sink;
  std::vector<bool> m_sinkOpen;
  const char* m_enumName = nullptr;
  std::int32_t* m_enumValue = nullptr;
  std::vector<std::pair<std::int32_t, const char*>> m_enumLabels;
};

}  // namespace TavrinCook
