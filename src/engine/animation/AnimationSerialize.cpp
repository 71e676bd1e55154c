/*
 * Moves animation objects between byte buffers, files and MemoryArchive, and checks the paths such
 * data carries. readCookedAnimData picks the cooked name and calls loadAnimDataFile, which fetches
 * the content and passes it to readAnimDataBytes, where the object's own serialize and postLoad
 * run. An error travels back up the same chain as a Platform::DataError, and afterLoad runs only
 * when there is none. The array helpers build on serializeRecordArray, so one routine serves both
 * reading and writing.
 */
#include "engine/animation/AnimationSerialize.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/FilePath.h"
#include "framework/files/File.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

// ---- whole-file readers ---------------------------------------------------------------

Platform::DataError readAnimDataBytes(AnimationSerialize& object, const void* bytes, std::size_t size,
                                      const std::string& sourceName, bool platformFlag) {
  MemoryArchive archive(bytes, size, sourceName);
  archive.createPointerLinkMap();
  object.serialize(archive, platformFlag);
  // postLoad can fail the archive too, hence the second test: a fault in either stage ends in the
  // clear below.
  if (!archive.hasFailed()) object.postLoad(archive);
  if (!archive.hasFailed()) return {};
  object.clear();
  return archive.getDataError();
}

Platform::DataError loadAnimDataFile(AnimationSerialize& object, const WideString& path, bool mustExist,
                                     bool platformFlag) {
  std::unique_ptr<char[]> name = path.toNewCString();
  Vesk::FileMgr* files = Vesk::FileMgr::getSingleton();
  // The existence test comes before the File is made, so a missing optional file gives ENOENT
  // without the warning printed below.
  if (!mustExist && !files->exists(name.get())) return Platform::DataError::cannotOpen(name.get(), ENOENT);

  Vesk::File file(name.get());
  file.load();
  std::uint64_t size = 0;
  const std::uint8_t* content = file.getContent(&size);
  if (content == nullptr) {
    std::printf("WARNING : Empty File !\n");
    // The file's own load error wins; ENOENT stands in when it reports none, so that null content
    // never passes as success.
    return file.getLoadError() ? file.getLoadError() : Platform::DataError::cannotOpen(name.get(), ENOENT);
  }
  // a file beyond the archive's 31-bit cursor cannot be a real animation file
  if (size == 0 || size > 0x7fffffffu) {
    return Platform::DataError::damaged(name.get(), Platform::DataError::kNoOffset,
                                        "an animation file of 1 to 2147483647 bytes",
                                        std::to_string(size) + " bytes");
  }
  return readAnimDataBytes(object, content, std::size_t(size), name.get(), platformFlag);
}

Platform::DataError readCookedAnimData(AnimationSerialize& object, const WideString& path,
                                       const WideString& platform, std::uint32_t extra) {
  const bool platformFlag = !(platform == WideString::fromCString("PC"));
  if (Platform::DataError error = loadAnimDataFile(object, cookedFileName(path), true, platformFlag))
    return error;
  object.afterLoad(path, platform, extra);
  return {};
}

std::vector<std::uint8_t> writeAnimDataBytes(AnimationSerialize& object, bool platformFlag) {
  MemoryArchive archive;
  archive.createPointerLinkMap();
  object.serialize(archive, platformFlag);
  const std::uint8_t* data = archive.getData();
  return std::vector<std::uint8_t>(data, data + archive.getSize());
}

// ---- shared encodings ---------------------------------------------------------------

void serializeU32Pair(MemoryArchive& archive, std::uint32_t& first, std::uint32_t& second) {
  archive.serializeU32(first);
  archive.serializeU32(second);
}

void serializeVector2(MemoryArchive& archive, Vector2& value) {
  archive.serializeF32(value.x);
  archive.serializeF32(value.y);
}

// An answer of 0 can mean an empty array or a fault, so a caller must ask the archive which it
// was.
std::uint32_t readRecordCount(MemoryArchive& archive, std::uint32_t minBytesEach, const char* what) {
  std::uint32_t count = 0;
  archive.serializeU32(count);
  if (archive.hasFailed()) return 0;
  if (!archive.checkCount(count, minBytesEach, what)) return 0;
  return count;
}

void serializeU32Array(MemoryArchive& archive, std::vector<std::uint32_t>& values, const char* what) {
  serializeRecordArray(archive, values, 4, what,
                       [](MemoryArchive& a, std::uint32_t& v) { a.serializeU32(v); });
}

void serializeNameIdArray(MemoryArchive& archive, std::vector<NameId>& values, const char* what) {
  serializeRecordArray(archive, values, 4, what, [](MemoryArchive& a, NameId& v) { v.serialize(a); });
}

std::int32_t NameIdIndexTable::find(NameId id) const {
  auto it = std::find(keys.begin(), keys.end(), id);
  if (it == keys.end()) return -1;
  const std::size_t position = std::size_t(it - keys.begin());
  return position < values.size() ? std::int32_t(values[position]) : -1;
}

void NameIdIndexTable::set(NameId id, std::uint32_t value) {
  auto it = std::find(keys.begin(), keys.end(), id);
  // Taken before push_back, which may invalidate the iterator; for an absent id it equals the old
  // key count, the slot the new key then gets.
  std::size_t position = std::size_t(it - keys.begin());
  if (it == keys.end()) keys.push_back(id);
  // The values may be shorter than the keys after a read. With 3 keys and 1 value, setting the key
  // at position 2 grows the values to 3, and slot 1 gets 0xFFFFFFFF, which find answers as -1.
  if (values.size() <= position) values.resize(position + 1, 0xFFFFFFFFu);
  values[position] = value;
}

void NameIdIndexTable::serialize(MemoryArchive& archive, const char* what) {
  serializeNameIdArray(archive, keys, what);
  serializeU32Array(archive, values, what);
}

// ---- paths carried by data -----------------------------------------------------------

bool normalizeAnimDataPath(WideString& path, bool asDirectory) {
  // Works in two passes, first on characters and then on parts, and writes path only at the end.
  // For example "Anim\.\Hero//Run.TRK" becomes "anim/hero/run.trk".
  std::string text;
  text.reserve(path.length());
  for (std::uint32_t i = 0; i < path.length(); ++i) {
    const char16_t unit = path.at(i);
    if (unit == 0) break;
    // control and non-ASCII units: file names are looked up by their low bytes,
    // so such a unit would alias another name
    if (unit < 0x20 || unit >= 0x7f) return false;
    char c = char(unit);
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c == ':') return false;
    text.push_back(c);
  }
  if (!text.empty() && text[0] == '/') return false;

  std::string out;
  std::size_t start = 0;
  // With <= an empty text or a trailing '/' gives one last empty part, which is skipped; start
  // then passes the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    if (!out.empty()) out.push_back('/');
    out += part;
  }
  if (asDirectory && !out.empty()) out.push_back('/');
  // Measured after the closing '/' is added, so a directory has 254 characters for its parts.
  if (out.size() > kMaxAnimDataPathLength) return false;
  path = WideString::fromCString(out.c_str());
  return true;
}

}  // namespace ORV
