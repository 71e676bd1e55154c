/*
 * Keeps a path as three parts: a directory entry shared through DirectoryPool, a name stored in
 * the object, and a hash id computed on first demand. Text from callers is narrowed to bytes and
 * goes through buildFromBytes, which normalizes and splits it; archive records go through
 * setFromRecord, which takes the parts as they stand. A path with a directory counts as one user
 * of its entry, so each change releases the old entry before taking another. Code that changes the
 * text must also reset or replace m_id, or getNameId would answer for the old text. The free
 * functions at the end work on whole strings and touch neither the pool nor the id.
 */
#include "engine/core/FilePath.h"

#include <cstring>

#include "engine/core/MemoryArchive.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

// Only ASCII capitals are lowered, by adding 0x20 ('A' 0x41 becomes 'a' 0x61), so the result does
// not depend on the locale and other bytes pass unchanged.
char normalizedByte(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 0x20);
  return c;
}

}  // namespace

// ---- construction -----------------------------------------------------------

FilePath::FilePath(const FilePath& other) { assign(other); }

FilePath::~FilePath() {
  releaseDirectory();
  m_id = kIdNotComputed;
}

FilePath FilePath::fromCString(const char* text) {
  FilePath path;
  path.assignCString(text);
  return path;
}

FilePath FilePath::fromWideString(const WideString& text) {
  FilePath path;
  path.assignWideString(text);
  return path;
}

void FilePath::assign(const FilePath& other) {
  // Without this check a self-assignment would release the directory and clear the very pointer
  // that is to be shared below, leaving the path with its name alone.
  if (this == &other) return;
  releaseDirectory();
  std::memcpy(m_name, other.m_name, kNameSize);
  if (other.m_directory != nullptr) {
    VESK_ASSERT_TEXT(other.m_directory->userCount > 0, "sharing a directory entry without users");
    ++other.m_directory->userCount;
    m_directory = other.m_directory;
  }
  m_id = other.m_id;
}

// Null text gives an empty path. Reading stops at the terminator or after kMaxSourceUnits bytes,
// whichever comes first, and the rest is ignored.
void FilePath::assignCString(const char* text) {
  char bytes[kMaxSourceUnits];
  std::uint32_t n = 0;
  if (text != nullptr) {
    while (n < kMaxSourceUnits && text[n] != 0) {
      bytes[n] = text[n];
      ++n;
    }
  }
  buildFromBytes(bytes, n);
}

void FilePath::assignWideString(const WideString& text) {
  char bytes[kMaxSourceUnits];
  const char16_t* units = text.cStr();
  std::uint32_t n = 0;
  while (n < kMaxSourceUnits && n < text.length() && units[n] != 0) {
    // Only the low byte of each unit is kept, which is exact for units up to 0xff.
    bytes[n] = static_cast<char>(units[n] & 0xff);
    ++n;
  }
  buildFromBytes(bytes, n);
}

void FilePath::buildFromBytes(const char* bytes, std::uint32_t count) {
  releaseDirectory();
  m_id = kIdNotComputed;
  char text[kMaxSourceUnits];
  std::uint32_t length = 0;
  std::uint32_t nameStart = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const char c = normalizedByte(bytes[i]);
    if (c == '/') {
      // A run of slashes becomes one, also at the start, where a single slash is kept.
      // "Data\\World//Map.ISC" becomes "data/world/map.isc", with directory "data/world/" and name
      // "map.isc"; a text ending in a slash has an empty name.
      if (length > 0 && text[length - 1] == '/') continue;
      text[length++] = c;
      nameStart = length;
    } else {
      text[length++] = c;
    }
  }
  std::uint32_t nameLength = length - nameStart;
  // A longer name is cut, not refused, unlike in setFromRecord.
  if (nameLength > kMaxNameLength) nameLength = kMaxNameLength;
  std::memset(m_name, 0, kNameSize);
  std::memcpy(m_name, text + nameStart, nameLength);
  m_directory = internDirectory(std::string_view(text, nameStart));
}

DirectoryEntry* FilePath::internDirectory(std::string_view directoryText) {
  // No directory is stored as null and never as an entry for empty text, so two paths without one
  // compare equal by pointer.
  if (directoryText.empty()) return nullptr;
  DirectoryEntry& entry = DirectoryPool::instance().intern(directoryText);
  ++entry.userCount;
  return &entry;
}

void FilePath::releaseDirectory() {
  if (m_directory == nullptr) return;
  VESK_ASSERT_TEXT(m_directory->userCount > 0, "releasing a directory entry without users");
  // Only the count goes down; the entry itself is not removed here.
  --m_directory->userCount;
  m_directory = nullptr;
}

// ---- text -------------------------------------------------------------------

NameId FilePath::getNameId() const {
  // The id is cached even though the method is const. It hashes directory and name as one run of
  // bytes, so the split between them does not affect it.
  if (m_id == kIdNotComputed) {
    // directory texts built from text can exceed the 256-byte join buffer
    char text[kMaxSourceUnits + kNameSize];
    const std::uint32_t dirLength = directoryLength();
    const std::uint32_t length = nameLength();
    std::memcpy(text, directoryText(), dirLength);
    std::memcpy(text + dirLength, m_name, length);
    m_id = nameHashOfBytes(text, dirLength + length);
  }
  return NameId(m_id);
}

std::uint32_t FilePath::nameLength() const { return static_cast<std::uint32_t>(strnlen(m_name, kNameSize)); }

const char* FilePath::directoryText() const {
  return m_directory != nullptr ? m_directory->text.cStr() : emptyCString;
}

std::uint32_t FilePath::directoryLength() const {
  return m_directory != nullptr ? m_directory->text.length() : 0u;
}

void FilePath::toCString(char* buffer) const { joinDirAndName(buffer, directoryText(), m_name); }

// No separator is put between the parts, because a directory built from text already ends in its
// slash.
void FilePath::copyToWideString(WideString& out) const {
  out.assignCString(directoryText());
  out.appendCString(m_name);
}

void FilePath::copyToNarrowString(NarrowString& out) const {
  out.assignCString(directoryText());
  out.appendCString(m_name);
}

WideString FilePath::toWideString() const {
  WideString out;
  copyToWideString(out);
  return out;
}

void FilePath::changeExtension(const char* extension) {
  if (extension == nullptr) extension = emptyCString;
  if (extension[0] == '.') ++extension;
  char* dot = std::strrchr(m_name, '.');
  // Everything from the last dot to the end of the buffer is zeroed, since the copy below writes
  // no terminator of its own. "a.b.c" with "x" becomes "a.b.x".
  if (dot != nullptr) std::memset(dot, 0, static_cast<std::size_t>(m_name + kNameSize - dot));
  const std::size_t length = nameLength();
  const std::size_t extensionLength = std::strlen(extension);
  // Null or empty only removes the old extension. One that does not fit is left off whole: with a
  // limit of 47, a 43-byte stem takes ".ckd" and a 44-byte stem ends up with no extension.
  if (extensionLength > 0 && length + 1 + extensionLength <= kMaxNameLength) {
    m_name[length] = '.';
    std::memcpy(m_name + length + 1, extension, extensionLength);
  }
  m_id = kIdNotComputed;
}

bool FilePath::operator==(const FilePath& other) const {
  // Comparing directories by address relies on the pool giving equal texts the same entry. The ids
  // are not consulted, so no hash is computed.
  return m_directory == other.m_directory && std::strncmp(m_name, other.m_name, kNameSize) == 0;
}

// ---- record -----------------------------------------------------------------

bool FilePath::setFromRecord(std::string_view directoryText, std::string_view name, std::uint32_t id) {
  releaseDirectory();
  std::memset(m_name, 0, kNameSize);
  m_id = kIdNotComputed;
  // the joined text must fit the 256-byte buffer every user writes the path into
  if (directoryText.size() > kMaxDirectoryLength || name.size() > kMaxNameLength ||
      directoryText.size() + name.size() >= kTextBufferSize ||
      directoryText.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    // The path was emptied before the checks, so a refused record leaves it empty. Both parts can
    // pass alone and fail together: 220 and 40 bytes join to 260.
    return false;
  }
  m_directory = internDirectory(directoryText);
  if (!name.empty()) std::memcpy(m_name, name.data(), name.size());
  m_id = id;
  return true;
}

// Writing and reading use the same order: directory length and bytes, name length and bytes, then
// the id. A change to one branch has to be made in the other.
void FilePath::serialize(MemoryArchive& archive) {
  if (!archive.isReading()) {
    std::uint32_t dirLength = directoryLength();
    archive.serializeU32(dirLength);
    if (dirLength > 0) archive.writeBytes(directoryText(), dirLength);
    std::uint32_t length = nameLength();
    archive.serializeU32(length);
    if (length > 0) archive.writeBytes(m_name, length);
    std::uint32_t id = getNameId().value();
    archive.serializeU32(id);
    return;
  }
  setFromRecord({}, {}, kIdNotComputed);
  m_id = kIdNotComputed;
  char directory[kMaxDirectoryLength];
  char name[kMaxNameLength];
  std::uint32_t dirLength = 0;
  archive.serializeU32(dirLength);
  // The length is checked before the bytes are read because the local buffer holds just
  // kMaxDirectoryLength of them; the name is handled alike.
  if (dirLength > kMaxDirectoryLength) {
    archive.fail("a path directory of at most 255 bytes", std::to_string(dirLength) + " bytes");
    return;
  }
  archive.serializeBytes(directory, dirLength);
  std::uint32_t length = 0;
  archive.serializeU32(length);
  if (length > kMaxNameLength) {
    archive.fail("a path name of at most 47 bytes", std::to_string(length) + " bytes");
    return;
  }
  archive.serializeBytes(name, length);
  std::uint32_t id = kIdNotComputed;
  archive.serializeU32(id);
  // After a failed read the local buffers may be unfilled, so they must not reach setFromRecord;
  // the path stays empty.
  if (archive.hasFailed()) return;
  if (!setFromRecord(std::string_view(directory, dirLength), std::string_view(name, length), id)) {
    archive.fail("a path record without 0 bytes joining to fewer than 256 bytes", "one that does not");
  }
}

// ---- path text helpers -------------------------------------------------------

void joinDirAndName(char* buffer, const char* directoryText, const char* name) {
  // The buffer must have room for the joined text and its terminator, so kTextBufferSize bytes are
  // enough for every join that passes the assertion.
  const std::size_t dirLength = std::strlen(directoryText);
  const std::size_t nameLength = std::strlen(name);
  VESK_ASSERT_TEXT(dirLength + nameLength < FilePath::kTextBufferSize,
                   "joined path of 256 characters or more");
  std::memcpy(buffer, directoryText, dirLength);
  std::memcpy(buffer + dirLength, name, nameLength);
  buffer[dirLength + nameLength] = 0;
}

WideString cookedFileName(const WideString& path) {
  WideString result(path);
  // The suffix is added after the existing extension: "map.tga" becomes "map.tga.ckd".
  result.appendCString(".ckd");
  return result;
}

void pathNormalize(WideString& path) {
  path.replaceChar('\\', '/');
  path.toLower();
}

WideString pathNormalized(const WideString& path) {
  WideString result(path);
  pathNormalize(result);
  return result;
}

WideString pathGetDirectory(const WideString& path) {
  const WideString normalized = pathNormalized(path);
  const std::uint32_t slash = normalized.findLastChar(u'/');
  if (slash == WideString::kNotFound) return WideString::emptyString();
  // A leading slash is dropped here, though FilePath keeps it: "/Data/World/Map.isc" gives
  // "data/world/", 11 units from index 1.
  const std::uint32_t start = normalized.at(0) == u'/' ? 1u : 0u;
  return normalized.substring(start, slash + 1 - start);
}

WideString pathGetBaseName(const WideString& path) {
  const char16_t* units = path.cStr();
  const std::uint32_t n = path.length();
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (units[i] == u'/' || units[i] == u'\\') start = i + 1;
  }
  std::uint32_t end = start;
  while (end < n && units[end] != u'.') ++end;
  // The name ends at its first dot, not its last, and keeps its case: "World/Map.main.isc" gives
  // "Map".
  return WideString::fromUnits(units + start, end - start);
}

void pathSetExtension(WideString& path, const WideString& extension) {
  pathNormalize(path);
  const bool dotted = extension.length() > 0 && extension.at(0) == u'.';
  const std::uint32_t dot = path.findLastChar(u'.');
  if (dot != WideString::kNotFound) {
    // The old dot is kept when the new extension brings none: "data/map.isc" is cut to "data/map."
    // for "ckd" and to "data/map" for ".ckd", and both end as "data/map.ckd".
    path.truncate(dotted ? dot : dot + 1);
  } else if (extension.length() > 0 && !dotted) {
    path.appendChar(u'.');
  }
  path.append(extension);
}

void narrowPathSetExtension(NarrowString& path, const char* extension) {
  path.replaceChar('\\', '/');
  path.toLower();
  // Null counts as an empty extension, so nothing is appended for it below.
  const bool hasExtension = extension != nullptr && extension[0] != 0;
  const bool dotted = hasExtension && extension[0] == '.';
  const std::uint32_t dot = path.findLastChar('.');
  if (dot != NarrowString::kNotFound) {
    path.truncate(dotted ? dot : dot + 1);
  } else if (hasExtension && !dotted) {
    path.appendChar('.');
  }
  if (hasExtension) path.appendCString(extension);
}

}  // namespace ORV
