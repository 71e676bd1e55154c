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

#include "engine/core/NameId.h"
#include "platform/DataError.h"

namespace ORV {

class ClassFactoryMap;
class FilePath;
class MemoryArchive;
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

  /// Opens a field group. false refuses it: the caller then visits nothing of the group.
  virtual bool openGroup(const char* name, std::uint32_t index = 0) = 0;
  virtual void closeGroup() = 0;

  virtual void serializeSize(const char* name, std::uint64_t& size) = 0;
  virtual void serializeChar(const char* name, char& value) = 0;
  virtual void serializeU8(const char* name, std::uint8_t& value) = 0;
  virtual void serializeI16(const char* name, std::int16_t& value) = 0;
  virtual void serializeI32(const char* name, std::int32_t& value) = 0;
  virtual void serializeU32(const char* name, std::uint32_t& value) = 0;
  virtual void serializeF32(const char* name, float& value) = 0;
  virtual void serialize64(const char* name, std::int64_t& value) = 0;
  virtual void serializeBool(const char* name, bool& value) = 0;
  virtual void serializeWideString(const char* name, WideString& value) = 0;
  virtual void serializeVector2(const char* name, Vector2& value) = 0;
  virtual void serializeVector3(const char* name, Vector3& value) = 0;
  virtual void serializeScenePath(const char* name, ScenePath& value) = 0;
  virtual void serializeColor(const char* name, ColorRGBA& value) = 0;
  virtual void serializeU64(const char* name, std::uint64_t& value) = 0;
  virtual void serializeNarrowString(const char* name, NarrowString& value) = 0;
  virtual void serializeStdString(const char* name, std::string& value) = 0;
  /// An angle in radians as an f32.
  virtual void serializeAngle(const char* name, float& angleRad) = 0;
  virtual void serializeAngleAlias(const char* name, float& angleRad) = 0;
  virtual void serializeFilePath(const char* name, FilePath& value) = 0;
  virtual void serializeNameId(const char* name, NameId& value) = 0;
  /// A volume as an f32.
  virtual void serializeVolume(const char* name, float& value) = 0;
  virtual void serializeU32Alias(const char* name, std::uint32_t& value) = 0;
  virtual void serializeEnumBegin(const char* name, std::int32_t& value) = 0;
  virtual void serializeEnumLabel(std::int32_t value, const char* label) = 0;
  virtual void serializeEnumEnd() = 0;
  /// Reading only: reads an element count; minBytesEach is the least number of
  /// bytes one element takes in the stream (0 for elements that may be empty).
  /// false when the count cannot be right (the data left cannot hold it): the
  /// stream is then failed and the caller reads no element.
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
  virtual bool hasFailed() const = 0;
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

  bool m_reading = false;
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
