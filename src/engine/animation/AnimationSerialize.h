#pragma once
// AnimationSerialize: base of every animation data object (skeleton, track,
// patch bank, dependency map). Each is one cooked big-endian file holding
// nothing but the object, read and written by the same serialize routine
// over a MemoryArchive (the archive's direction decides).
//
// Also here: the whole-file readers (loadAnimDataFile, readCookedAnimData),
// the encodings every animation format shares (u32 pairs and arrays, counted
// record arrays, NameIdIndexTable) and the check that a path carried by data
// stays under the data root.
//
// Reading is bounded: every count is checked against the bytes that remain,
// and any fault (a read past the end, a refused count, a value the format
// forbids) fails the archive with "<file>: at byte N: <what>". A failed read
// clears the object and answers false; a half-read object is never used.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"
#include "engine/core/WideString.h"
#include "platform/DataError.h"

namespace ORV {

class AnimationSerialize {
 public:
  AnimationSerialize() = default;
  AnimationSerialize(const AnimationSerialize&) = delete;
  AnimationSerialize& operator=(const AnimationSerialize&) = delete;
  virtual ~AnimationSerialize() = default;

  /// Reads or writes the whole object, by the archive's direction. platformFlag
  /// is false for the platform word "PC"; no format reads it.
  virtual void serialize(MemoryArchive& archive, bool platformFlag) = 0;
  /// Called once right after a read, while the archive and its link map exist.
  /// May fail the archive (a link naming an object of the wrong kind).
  virtual void postLoad(MemoryArchive& archive) {}
  /// Frees the owned sub-objects (the object is then empty).
  virtual void clear() = 0;
  virtual bool checkRedirects() { return false; }
  /// Called once after a successful readCookedAnimData with the data path
  /// (without ".ckd"), the platform word and the resource's extra word.
  virtual void afterLoad(const WideString& path, const WideString& platform, std::uint32_t extra) {}
};

// ---- whole-file readers ---------------------------------------------------------------

/// Reads object from bytes named sourceName (serialize, then postLoad). On a
/// fault the object is cleared and the error (file, byte, expected, found) is
/// answered for the caller to log.
Platform::DataError readAnimDataBytes(AnimationSerialize& object, const void* bytes, std::size_t size,
                                      const std::string& sourceName, bool platformFlag);

/// Reads the file named exactly by path (no extension added) into object.
/// mustExist false marks an optional file: a missing one answers Missing without
/// reading. A file the file manager cannot deliver prints "WARNING : Empty File !"
/// and answers why; an empty file is Damaged. A failed object is cleared.
Platform::DataError loadAnimDataFile(AnimationSerialize& object, const WideString& path, bool mustExist,
                                     bool platformFlag);

/// The animation manager's entry: reads cookedFileName(path) (must exist), then
/// calls afterLoad(path, platform, extra). The platform flag is false for "PC".
Platform::DataError readCookedAnimData(AnimationSerialize& object, const WideString& path,
                                       const WideString& platform, std::uint32_t extra);

/// The object's bytes as a file (what a reader takes back).
std::vector<std::uint8_t> writeAnimDataBytes(AnimationSerialize& object, bool platformFlag = false);

// ---- shared encodings ---------------------------------------------------------------

/// Two u32 words, first then second.
void serializeU32Pair(MemoryArchive& archive, std::uint32_t& first, std::uint32_t& second);
/// A Vector2 as the bit patterns of x then y.
void serializeVector2(MemoryArchive& archive, Vector2& value);
/// u32 count, then the words. Reading empties the array first and refuses a
/// count the remaining bytes cannot hold.
void serializeU32Array(MemoryArchive& archive, std::vector<std::uint32_t>& values, const char* what);
void serializeNameIdArray(MemoryArchive& archive, std::vector<NameId>& values, const char* what);

/// Reads the u32 count of a record array whose records take at least
/// minBytesEach bytes; 0 (and a failed archive) when the bytes left cannot hold them.
std::uint32_t readRecordCount(MemoryArchive& archive, std::uint32_t minBytesEach, const char* what);

/// A counted array of records: u32 count, then each record through
/// record(archive, element). Reading empties the array and refills it with
/// count default records, each then read; a fault stops the loop.
template <class T, class RecordFn>
void serializeRecordArray(MemoryArchive& archive, std::vector<T>& records, std::uint32_t minBytesEach,
                          const char* what, RecordFn&& record) {
  std::uint32_t count = std::uint32_t(records.size());
  if (archive.isReading()) {
    records.clear();
    count = readRecordCount(archive, minBytesEach, what);
    records.resize(count);
  } else {
    archive.serializeU32(count);
  }
  for (std::uint32_t i = 0; i < count && !archive.hasFailed(); ++i) record(archive, records[i]);
}

/// Lookup from NameId to a u32 index, stored as two parallel arrays: the keys,
/// then the values.
struct NameIdIndexTable {
  std::vector<NameId> keys;
  std::vector<std::uint32_t> values;

  /// The value of the first position holding id, or -1 when the id is absent or
  /// the values array has no element there.
  std::int32_t find(NameId id) const;
  /// True when the id has a value (find would not answer -1).
  bool contains(NameId id) const { return find(id) != -1; }
  /// Sets the value of id, appending the key when absent.
  void set(NameId id, std::uint32_t value);
  void clear() {
    keys.clear();
    values.clear();
  }
  void serialize(MemoryArchive& archive, const char* what);
  bool operator==(const NameIdIndexTable&) const = default;
};

/// The index of the element of array that object is, or -1 when object is
/// not one of its elements. Links are untyped ids: a link read from data is
/// used only after this proves it names an object of the expected array.
template <class T>
std::int64_t indexInArray(const std::vector<T>& array, const void* object) {
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  const auto base = reinterpret_cast<std::uintptr_t>(array.data());
  if (object == nullptr || address < base) return -1;
  const std::uintptr_t offset = address - base;
  if (offset % sizeof(T) != 0 || offset / sizeof(T) >= array.size()) return -1;
  return std::int64_t(offset / sizeof(T));
}

// ---- paths carried by data -----------------------------------------------------------

/// Longest joined path text kept (directory + name); longer ones are refused.
inline constexpr std::uint32_t kMaxAnimDataPathLength = 255;

/// Normalises a path carried by animation data ('\' to '/', lower case, empty
/// and "." parts dropped) and checks that it stays under the data root: no
/// absolute path, no drive or scheme (':'), no ".." part, no control or
/// non-ASCII unit, at most kMaxAnimDataPathLength units. asDirectory keeps the
/// text as a directory (empty, or ending with '/'). false (path untouched) when refused.
bool normalizeAnimDataPath(WideString& path, bool asDirectory);

}  // namespace ORV
