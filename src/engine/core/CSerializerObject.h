#pragma once
// CSerializerObject: the one visitor through which every engine data class
// reads and writes its fields. A class describes its fields once in
// serializeFields; the same code reads when the serializer reads and writes
// when it writes. Field names are accepted for every field and never stored.
//
// Field-group flags (the flags argument of serialize / serializeFields) choose
// which fields a class visits; see the constants below. The container and
// polymorphic-field helpers live in engine/core/SerializeContainers.h.

#include <cstdint>
#include <string>

#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "platform/DataError.h"

namespace ORV {

class ClassFactoryMap;
class FilePath;
class NarrowString;
class ScenePath;
class WideString;
struct ColorRGBA;
struct Vector2;
struct Vector3;

/// Field-group flags passed to serialize and serializeFields: each bit selects
/// the groups of fields one kind of pass reads or writes.
namespace SerializeFlags {
/// A live edit applied to a running object (records, then applies it).
inline constexpr std::uint32_t kLiveEditApply = 1;
/// A live edit recorded without being applied.
inline constexpr std::uint32_t kLiveEditRecord = 2;
/// Reading a checkpoint state back.
inline constexpr std::uint32_t kCheckpointLoad = 4;
/// Writing the checkpoint state of an actor.
inline constexpr std::uint32_t kCheckpointSave = 8;
/// Reading the current state (position, angle, scale) back.
inline constexpr std::uint32_t kStateLoad = 0x10;
/// Writing the current state (position, angle, scale).
inline constexpr std::uint32_t kStateSave = 0x20;
/// Reading data: cooked files, templates, and reading back a snapshot.
inline constexpr std::uint32_t kData = 0x40;
/// Writing a full snapshot of a live object (read back with kData).
inline constexpr std::uint32_t kSnapshot = 0x80;

/// Either live-edit pass.
inline constexpr std::uint32_t kLiveEdit = kLiveEditApply | kLiveEditRecord;
/// Either checkpoint pass.
inline constexpr std::uint32_t kCheckpoint = kCheckpointLoad | kCheckpointSave;
/// Either current-state pass.
inline constexpr std::uint32_t kState = kStateLoad | kStateSave;
/// Data and snapshots: the whole record of an object.
inline constexpr std::uint32_t kDataOrSnapshot = kData | kSnapshot;
/// Passes that carry an object's initial values: data, snapshots and live edits.
inline constexpr std::uint32_t kInitialValues = kDataOrSnapshot | kLiveEdit;
/// Passes that carry an actor's components: the initial values and checkpoints.
inline constexpr std::uint32_t kComponents = kInitialValues | kCheckpoint;
/// Passes that carry a bind parent: data, snapshots and the current state.
inline constexpr std::uint32_t kBindParent = kDataOrSnapshot | kState;
/// Passes that carry the bind options: the bind parent's and live edits.
inline constexpr std::uint32_t kBindOptions = kBindParent | kLiveEdit;
}  // namespace SerializeFlags

class CSerializerObject {
 public:
  /// Serializer flag bit 0: must be set when polymorphic objects are written.
  static constexpr std::uint32_t kFlagPolymorphic = 1;
  /// Serializer flag 4: read or write the fields without the load-time steps
  /// (actors unloading their components, world boxes, live edits), as the
  /// content tool writes.
  static constexpr std::uint32_t kFlagSkipLoadSteps = 4;

  CSerializerObject(const CSerializerObject&) = delete;
  CSerializerObject& operator=(const CSerializerObject&) = delete;
  virtual ~CSerializerObject() = default;

  /// Deepest group nesting a binary stream accepts while reading (deeper data is damaged).
  static constexpr std::uint32_t kMaxGroupDepth = 256;

  /// Opens a field group. false refuses it: the caller then visits nothing of the group.
  bool openGroup(const char* name, std::uint32_t index = 0) {
    // A binary stream holds nothing for a group: only its depth is counted.
    if (m_directArchive && (!m_reading || m_groupDepth < kMaxGroupDepth)) {
      ++m_groupDepth;
      return true;
    }
    return doOpenGroup(name, index);
  }
  void closeGroup() {
    if (!m_directArchive) {
      doCloseGroup();
    } else if (m_groupDepth > 0) {
      --m_groupDepth;
    }
  }

  // ---- plain fields --------------------------------------------------------
  // Every cooked file is read through these, once per field: a binary
  // serializer goes straight to its archive's inline reads and writes (one
  // bounds test each, same bytes and failures) instead of a virtual call per
  // field; the other serializers get the do* hooks below.
  void serializeChar(const char* name, char& value) {
    if (m_directArchive) {
      std::uint8_t byte = std::uint8_t(value);
      m_directArchive->serializeU8(byte);
      value = char(byte);
    } else {
      doSerializeChar(name, value);
    }
  }
  void serializeU8(const char* name, std::uint8_t& value) {
    m_directArchive ? m_directArchive->serializeU8(value) : doSerializeU8(name, value);
  }
  void serializeI16(const char* name, std::int16_t& value) {
    m_directArchive ? m_directArchive->serializeI16(value) : doSerializeI16(name, value);
  }
  void serializeI32(const char* name, std::int32_t& value) {
    m_directArchive ? m_directArchive->serializeI32(value) : doSerializeI32(name, value);
  }
  void serializeU32(const char* name, std::uint32_t& value) {
    m_directArchive ? m_directArchive->serializeU32(value) : doSerializeU32(name, value);
  }
  void serializeF32(const char* name, float& value) {
    m_directArchive ? m_directArchive->serializeF32(value) : doSerializeF32(name, value);
  }
  void serialize64(const char* name, std::int64_t& value) {
    m_directArchive ? m_directArchive->serializeI64(value) : doSerialize64(name, value);
  }
  void serializeU64(const char* name, std::uint64_t& value) {
    m_directArchive ? m_directArchive->serializeU64(value) : doSerializeU64(name, value);
  }
  void serializeBool(const char* name, bool& value) {
    m_directArchive ? m_directArchive->serializeBool(value) : doSerializeBool(name, value);
  }
  void serializeVector2(const char* name, Vector2& value) {
    m_directArchive ? m_directArchive->serializeVector2(value) : doSerializeVector2(name, value);
  }
  void serializeVector3(const char* name, Vector3& value) {
    m_directArchive ? m_directArchive->serializeVector3(value) : doSerializeVector3(name, value);
  }
  void serializeColor(const char* name, ColorRGBA& value) {
    m_directArchive ? m_directArchive->serializeColor(value) : doSerializeColor(name, value);
  }
  /// An angle in radians as an f32.
  void serializeAngle(const char* name, float& angleRad) {
    m_directArchive ? m_directArchive->serializeF32(angleRad) : doSerializeAngle(name, angleRad);
  }
  void serializeAngleAlias(const char* name, float& angleRad) {
    m_directArchive ? m_directArchive->serializeF32(angleRad) : doSerializeAngleAlias(name, angleRad);
  }
  void serializeNameId(const char* name, NameId& value) {
    m_directArchive ? m_directArchive->serializeNameId(value) : doSerializeNameId(name, value);
  }
  /// A volume as an f32.
  void serializeVolume(const char* name, float& value) {
    m_directArchive ? m_directArchive->serializeF32(value) : doSerializeVolume(name, value);
  }
  void serializeU32Alias(const char* name, std::uint32_t& value) {
    m_directArchive ? m_directArchive->serializeU32(value) : doSerializeU32Alias(name, value);
  }
  /// An enum: its i32 value, then the labels (for serializers that describe
  /// them; the binary form holds the value only), then the end.
  void serializeEnumBegin(const char* name, std::int32_t& value) {
    m_directArchive ? m_directArchive->serializeI32(value) : doSerializeEnumBegin(name, value);
  }
  void serializeEnumLabel(std::int32_t value, const char* label) {
    if (!m_directArchive) doSerializeEnumLabel(value, label);
  }
  void serializeEnumEnd() {
    if (!m_directArchive) doSerializeEnumEnd();
  }

  // ---- other fields --------------------------------------------------------
  virtual void serializeSize(const char* name, std::uint64_t& size) = 0;
  virtual void serializeWideString(const char* name, WideString& value) = 0;
  virtual void serializeScenePath(const char* name, ScenePath& value) = 0;
  virtual void serializeNarrowString(const char* name, NarrowString& value) = 0;
  virtual void serializeStdString(const char* name, std::string& value) = 0;
  virtual void serializeFilePath(const char* name, FilePath& value) = 0;
  /// Reading only: reads an element count; minBytesEach is the least number of
  /// bytes one element takes in the stream (0 for elements that may be empty).
  /// false when the count cannot be right (the data left cannot hold it): the
  /// stream is then failed and the caller reads no element. count comes in as the
  /// number of elements the container holds: a serializer whose data may leave the
  /// container out (the content tool's JSON) leaves it so, and the elements are then
  /// visited holding what they hold.
  virtual bool readContainerCount(const char* name, std::uint32_t& count, std::uint32_t minBytesEach = 1) = 0;
  /// Writing: writes the count (reading: skips its 4 bytes).
  virtual bool writeContainerCount(const char* name, std::uint32_t count) = 0;

  // ---- state -------------------------------------------------------------
  bool isReading() const { return m_reading; }
  std::uint32_t getFlags() const { return m_flags; }
  /// True unless kFlagSkipLoadSteps is set.
  bool runsLoadSteps() const { return (m_flags & kFlagSkipLoadSteps) == 0; }
  void setFlags(std::uint32_t flags) { m_flags = flags; }
  /// Factory of polymorphic fields that are given none; null by default.
  const ClassFactoryMap* getDefaultFactory() const { return m_defaultFactory; }
  void setDefaultFactory(const ClassFactoryMap* factory) { m_defaultFactory = factory; }
  /// True once reading met damaged or truncated data (see MemoryArchive).
  bool hasFailed() const { return m_directArchive ? m_directArchive->hasFailed() : doHasFailed(); }
  /// Reading a binary stream: the bytes of count plain values of bytesEach
  /// bytes, each alone in a group (which holds nothing in the stream), taken
  /// with one bounds test. Null, with nothing read, where the values must go
  /// one by one: another serializer, writing, a group too deep, or too few
  /// bytes left (the field that runs out then fails where it always did).
  const std::uint8_t* takePlainValues(std::uint32_t count, std::uint32_t bytesEach) {
    if (!m_directArchive || !m_reading || m_groupDepth >= kMaxGroupDepth) return nullptr;
    const std::uint64_t bytes = std::uint64_t(count) * bytesEach;
    return bytes <= 0xFFFFFFFFu ? m_directArchive->takeBytes(std::uint32_t(bytes)) : nullptr;
  }
  /// The first failure's message, naming the source and the position.
  virtual std::string getError() const = 0;
  /// The first failure as a record (no error while none happened). The
  /// default knows only the message.
  virtual Platform::DataError getDataError() const {
    return hasFailed() ? Platform::DataError::damaged({}, Platform::DataError::kNoOffset, {}, getError())
                       : Platform::DataError();
  }

  /// Hook at the start of every container; nothing in the binary form.
  static void describeContainer(CSerializerObject& serializer, const char* containerName) {}
  /// Hook at the start of every polymorphic container; nothing in the binary form.
  static void describeFactory(CSerializerObject& serializer, const char* name, const ClassFactoryMap* map) {}

 protected:
  CSerializerObject() = default;

  // Hooks of the groups and plain fields, for serializers without a direct
  // archive (and a binary group refused for its depth).
  virtual bool doOpenGroup(const char* name, std::uint32_t index) = 0;
  virtual void doCloseGroup() = 0;
  virtual void doSerializeChar(const char* name, char& value) = 0;
  virtual void doSerializeU8(const char* name, std::uint8_t& value) = 0;
  virtual void doSerializeI16(const char* name, std::int16_t& value) = 0;
  virtual void doSerializeI32(const char* name, std::int32_t& value) = 0;
  virtual void doSerializeU32(const char* name, std::uint32_t& value) = 0;
  virtual void doSerializeF32(const char* name, float& value) = 0;
  virtual void doSerialize64(const char* name, std::int64_t& value) = 0;
  virtual void doSerializeU64(const char* name, std::uint64_t& value) = 0;
  virtual void doSerializeBool(const char* name, bool& value) = 0;
  virtual void doSerializeVector2(const char* name, Vector2& value) = 0;
  virtual void doSerializeVector3(const char* name, Vector3& value) = 0;
  virtual void doSerializeColor(const char* name, ColorRGBA& value) = 0;
  virtual void doSerializeAngle(const char* name, float& angleRad) = 0;
  virtual void doSerializeAngleAlias(const char* name, float& angleRad) = 0;
  virtual void doSerializeNameId(const char* name, NameId& value) = 0;
  virtual void doSerializeVolume(const char* name, float& value) = 0;
  virtual void doSerializeU32Alias(const char* name, std::uint32_t& value) = 0;
  virtual void doSerializeEnumBegin(const char* name, std::int32_t& value) = 0;
  virtual void doSerializeEnumLabel(std::int32_t value, const char* label) = 0;
  virtual void doSerializeEnumEnd() = 0;
  virtual bool doHasFailed() const = 0;
  /// The binary serializer's archive, set and cleared with it.
  void setDirectArchive(MemoryArchive* archive) { m_directArchive = archive; }

  bool m_reading = false;
  MemoryArchive* m_directArchive = nullptr;
  /// Groups open in a binary stream.
  std::uint32_t m_groupDepth = 0;
  const ClassFactoryMap* m_defaultFactory = nullptr;
  std::uint32_t m_flags = kFlagPolymorphic;
};

/// An enum field as its i32 value.
template <class E>
void serializeEnum(CSerializerObject& serializer, const char* name, E& value) {
  std::int32_t raw = static_cast<std::int32_t>(value);
  serializer.serializeEnumBegin(name, raw);
  serializer.serializeEnumEnd();
  value = static_cast<E>(raw);
}

}  // namespace ORV
