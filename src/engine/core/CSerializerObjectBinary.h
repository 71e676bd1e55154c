#pragma once
// CSerializerObjectBinary: the serializer over a MemoryArchive. Every field is
// written big-endian without name or tag, so a stream is read back only by the
// same sequence of fields. Reading is bounded by the archive: damaged or short
// data fails the stream (hasFailed / getError) instead of reading outside it,
// and groups nested deeper than kMaxGroupDepth are refused while reading.
//
// CSerializerObjectBinaryFile opens a whole cooked file (the data path followed
// by ".ckd") through the framework's Vesk::File and reads it from memory.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/CSerializerObject.h"

namespace Vesk {
class File;
}

namespace ORV {

class CSerializerObjectBinary : public CSerializerObject {
 public:
  /// Longest directory text and name of a FilePath record.
  static constexpr std::uint32_t kMaxPathDirectoryBytes = 255;
  static constexpr std::uint32_t kMaxPathNameBytes = 47;

  /// A serializer over archive, in the archive's direction; deletes it at the
  /// end when ownsArchive is set.
  CSerializerObjectBinary(MemoryArchive* archive, bool ownsArchive);
  ~CSerializerObjectBinary() override;

  MemoryArchive* getArchive() const { return m_archive; }
  /// Cursor 0, archive and serializer switched to reading.
  void rewindForReading();

  void serializeSize(const char* name, std::uint64_t& size) override;
  void serializeWideString(const char* name, WideString& value) override;
  void serializeScenePath(const char* name, ScenePath& value) override;
  void serializeNarrowString(const char* name, NarrowString& value) override;
  void serializeStdString(const char* name, std::string& value) override;
  void serializeFilePath(const char* name, FilePath& value) override;
  bool readContainerCount(const char* name, std::uint32_t& count, std::uint32_t minBytesEach = 1) override;
  bool writeContainerCount(const char* name, std::uint32_t count) override;

  std::string getError() const override;
  Platform::DataError getDataError() const override;

 protected:
  /// A serializer without archive yet (the file serializer opens one later).
  CSerializerObjectBinary();
  void adoptArchive(MemoryArchive* archive);

 private:
  // The plain fields go to the direct archive; these run only without an
  // archive (no serializer reads or writes then), and groups a reader refuses.
  bool doOpenGroup(const char* name, std::uint32_t index) override;
  void doCloseGroup() override;
  void doSerializeChar(const char* name, char& value) override;
  void doSerializeU8(const char* name, std::uint8_t& value) override;
  void doSerializeI16(const char* name, std::int16_t& value) override;
  void doSerializeI32(const char* name, std::int32_t& value) override;
  void doSerializeU32(const char* name, std::uint32_t& value) override;
  void doSerializeF32(const char* name, float& value) override;
  void doSerialize64(const char* name, std::int64_t& value) override;
  void doSerializeU64(const char* name, std::uint64_t& value) override;
  void doSerializeBool(const char* name, bool& value) override;
  void doSerializeVector2(const char* name, Vector2& value) override;
  void doSerializeVector3(const char* name, Vector3& value) override;
  void doSerializeColor(const char* name, ColorRGBA& value) override;
  void doSerializeAngle(const char* name, float& angleRad) override;
  void doSerializeAngleAlias(const char* name, float& angleRad) override;
  void doSerializeNameId(const char* name, NameId& value) override;
  void doSerializeVolume(const char* name, float& value) override;
  void doSerializeU32Alias(const char* name, std::uint32_t& value) override;
  void doSerializeEnumBegin(const char* name, std::int32_t& value) override;
  void doSerializeEnumLabel(std::int32_t value, const char* label) override {}
  void doSerializeEnumEnd() override {}
  bool doHasFailed() const override;

  /// Reads a length-prefixed byte text into out; false when the stream failed.
  bool readText(std::string& out, std::uint32_t maxBytes, const char* what);

  MemoryArchive* m_archive = nullptr;
  bool m_ownsArchive = false;
};

class CSerializerObjectBinaryFile final : public CSerializerObjectBinary {
 public:
  /// No archive yet; the archive opened later belongs to the serializer.
  CSerializerObjectBinaryFile();
  /// Drops the archive, then the file bytes it reads.
  ~CSerializerObjectBinaryFile() override;

  /// open on the path's text.
  bool open(const FilePath& path, bool forReading);
  /// Reads the whole cooked file of the data path (path + ".ckd") into a new
  /// archive. false when not forReading (files are never written this way) or
  /// when the file cannot be read; then there is no archive, and getDataError
  /// says why (Missing only for a file that does not exist).
  bool openPath(const WideString& path, bool forReading);
  /// The open error while there is no archive, else the archive's first failure.
  Platform::DataError getDataError() const override;

 private:
  Platform::DataError m_openError;
  // The opened file: its bytes are read in place by the archive, so they live
  // as long as the archive does.
  std::unique_ptr<Vesk::File> m_file;
};

}  // namespace ORV
