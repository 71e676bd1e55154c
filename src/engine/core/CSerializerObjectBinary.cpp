/*
 * Reads and writes engine fields as a bare binary stream through a MemoryArchive. Plain fields
 * normally bypass the do* overrides here, because the base class calls the direct archive itself;
 * texts, paths, sizes and container counts come through the virtual methods. The archive pointer,
 * the direct archive and m_reading must change together, as they do in the constructor and
 * adoptArchive. A read failure is recorded in the archive, so callers can test it after a run of
 * fields. The cooked-file variant loads a file and lends its bytes to a borrowing archive.
 */
#include "engine/core/CSerializerObjectBinary.h"

#include <cstddef>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ScenePath.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/WideString.h"
#include "framework/Assert.h"
#include "framework/files/File.h"
#include "framework/files/FileMgr.h"

namespace ORV {

// ---- construction ------------------------------------------------------------

CSerializerObjectBinary::CSerializerObjectBinary(MemoryArchive* archive, bool ownsArchive)
    : m_archive(archive), m_ownsArchive(ownsArchive) {
  VESK_ASSERT(archive != nullptr);
  m_reading = archive->isReading();
  setDirectArchive(archive);
}

// Starts without an archive; one must come through adoptArchive before any field is visited.
// Owning the null pointer is harmless, since deleting null does nothing.
CSerializerObjectBinary::CSerializerObjectBinary() : m_ownsArchive(true) {}

CSerializerObjectBinary::~CSerializerObjectBinary() {
  if (m_ownsArchive) delete m_archive;
}

void CSerializerObjectBinary::adoptArchive(MemoryArchive* archive) {
  // The old archive is deleted before the new pointer is stored, so an owned archive must not be
  // adopted a second time. Null is accepted and leaves the serializer empty.
  if (m_ownsArchive) delete m_archive;
  m_archive = archive;
  m_ownsArchive = true;
  m_reading = archive != nullptr && archive->isReading();
  setDirectArchive(archive);
}

void CSerializerObjectBinary::rewindForReading() {
  VESK_ASSERT(m_archive != nullptr);
  m_archive->rewindForReading();
  m_reading = true;
  // Groups still open from the writing pass would otherwise count against kMaxGroupDepth while
  // reading.
  m_groupDepth = 0;
}

bool CSerializerObjectBinary::doHasFailed() const { return m_archive != nullptr && m_archive->hasFailed(); }

std::string CSerializerObjectBinary::getError() const {
  return m_archive ? m_archive->getError() : std::string();
}

Platform::DataError CSerializerObjectBinary::getDataError() const {
  return m_archive ? m_archive->getDataError() : Platform::DataError();
}

// ---- groups -------------------------------------------------------------------

bool CSerializerObjectBinary::doOpenGroup(const char* name, std::uint32_t index) {
  // With a direct archive, openGroup comes here only when reading at the limit: the 256th nested
  // group still opens inline, the 257th fails here. Writing has no limit.
  if (m_reading && m_groupDepth >= kMaxGroupDepth) {
    // Only damaged data nests this deep; refusing keeps a crafted file from
    // exhausting the stack through recursive objects.
    m_archive->fail(std::string("groups nested at most ") + std::to_string(kMaxGroupDepth) + " deep",
                    std::string("a deeper group ") + name);
    return false;
  }
  ++m_groupDepth;
  return true;
}

void CSerializerObjectBinary::doCloseGroup() {
  // The depth is unsigned: an unmatched close at 0 would wrap to 0xFFFFFFFF, and every later group
  // would be refused while reading.
  if (m_groupDepth > 0) --m_groupDepth;
}

// ---- plain values ----------------------------------------------------------------

void CSerializerObjectBinary::serializeSize(const char* name, std::uint64_t& size) {
  // The stream holds sizes in 32 bits, so a larger one would lose its upper half in the cast
  // below. When reading, the incoming size is irrelevant because it is overwritten.
  VESK_ASSERT_TEXT(m_reading || size <= 0xFFFFFFFFu, "size above 32 bits");
  std::uint32_t value = std::uint32_t(size);
  m_archive->serializeU32(value);
  size = value;
}

void CSerializerObjectBinary::doSerializeChar(const char* name, char& value) {
  std::uint8_t byte = std::uint8_t(value);
  m_archive->serializeU8(byte);
  value = char(byte);
}
void CSerializerObjectBinary::doSerializeU8(const char* name, std::uint8_t& value) {
  m_archive->serializeU8(value);
}
void CSerializerObjectBinary::doSerializeI16(const char* name, std::int16_t& value) {
  m_archive->serializeI16(value);
}
void CSerializerObjectBinary::doSerializeI32(const char* name, std::int32_t& value) {
  m_archive->serializeI32(value);
}
void CSerializerObjectBinary::doSerializeU32(const char* name, std::uint32_t& value) {
  m_archive->serializeU32(value);
}
void CSerializerObjectBinary::doSerializeF32(const char* name, float& value) {
  m_archive->serializeF32(value);
}
void CSerializerObjectBinary::doSerialize64(const char* name, std::int64_t& value) {
  m_archive->serializeI64(value);
}
void CSerializerObjectBinary::doSerializeU64(const char* name, std::uint64_t& value) {
  m_archive->serializeU64(value);
}
void CSerializerObjectBinary::doSerializeBool(const char* name, bool& value) {
  m_archive->serializeBool(value);
}
void CSerializerObjectBinary::doSerializeVector2(const char* name, Vector2& value) {
  m_archive->serializeVector2(value);
}
void CSerializerObjectBinary::doSerializeVector3(const char* name, Vector3& value) {
  m_archive->serializeVector3(value);
}
void CSerializerObjectBinary::doSerializeColor(const char* name, ColorRGBA& value) {
  m_archive->serializeColor(value);
}
void CSerializerObjectBinary::doSerializeAngle(const char* name, float& angleRad) {
  m_archive->serializeF32(angleRad);
}
void CSerializerObjectBinary::doSerializeAngleAlias(const char* name, float& angleRad) {
  m_archive->serializeF32(angleRad);
}
void CSerializerObjectBinary::doSerializeNameId(const char* name, NameId& value) {
  m_archive->serializeNameId(value);
}
void CSerializerObjectBinary::doSerializeVolume(const char* name, float& value) {
  m_archive->serializeF32(value);
}
void CSerializerObjectBinary::doSerializeU32Alias(const char* name, std::uint32_t& value) {
  m_archive->serializeU32(value);
}
void CSerializerObjectBinary::doSerializeEnumBegin(const char* name, std::int32_t& value) {
  m_archive->serializeI32(value);
}

// ---- texts -------------------------------------------------------------------------

bool CSerializerObjectBinary::readText(std::string& out, std::uint32_t maxBytes, const char* what) {
  // A text is a u32 byte count followed by the bytes, with no terminator. Both limits are tested
  // before the resize, so a damaged count such as 0xFFFFFFFF fails the stream instead of asking
  // for 4 GiB of memory.
  std::uint32_t count = 0;
  m_archive->serializeU32(count);
  if (m_archive->hasFailed()) return false;
  if (count > maxBytes) {
    m_archive->fail(std::string(what) + " of at most " + std::to_string(maxBytes) + " bytes",
                    std::to_string(count) + " bytes");
    return false;
  }
  if (!m_archive->checkCount(count, 1, what)) return false;
  out.resize(count);
  return m_archive->readBytes(out.data(), count, what);
}

void CSerializerObjectBinary::serializeWideString(const char* name, WideString& value) {
  if (m_reading) {
    std::uint32_t count = 0;
    m_archive->serializeU32(count);
    // The count is in 16-bit units, hence 2 bytes each: a text of 3 units takes 4 + 6 = 10 bytes
    // in the stream. A count the remaining data cannot hold leaves value with no units.
    if (!m_archive->checkCount(count, 2, "wide string units")) {
      value.assignUnits(nullptr, 0);
      return;
    }
    std::vector<char16_t> units(count);
    for (char16_t& unit : units) {
      std::uint16_t raw = 0;
      m_archive->serializeU16(raw);
      unit = char16_t(raw);
    }
    value.assignUnits(units.data(), count);
    return;
  }
  std::uint32_t count = value.length();
  m_archive->serializeU32(count);
  const char16_t* units = value.cStr();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t raw = std::uint16_t(units[i]);
    m_archive->serializeU16(raw);
  }
}

void CSerializerObjectBinary::serializeNarrowString(const char* name, NarrowString& value) {
  if (m_reading) {
    std::string text;
    // The result can be ignored: a refused length leaves text empty, so value becomes empty too,
    // and the archive keeps the failure.
    readText(text, 0xFFFFFFFFu, "string");
    value.assignBytes(text.data(), std::uint32_t(text.size()));
    return;
  }
  std::uint32_t count = value.length();
  m_archive->serializeU32(count);
  m_archive->writeBytes(value.cStr(), count);
}

void CSerializerObjectBinary::serializeStdString(const char* name, std::string& value) {
  if (m_reading) {
    std::string text;
    readText(text, 0xFFFFFFFFu, "string");
    value = std::move(text);
    return;
  }
  // The length prefix is a u32, so a longer string could not be read back.
  VESK_ASSERT(value.size() <= 0xFFFFFFFFu);
  std::uint32_t count = std::uint32_t(value.size());
  m_archive->serializeU32(count);
  m_archive->writeBytes(value.data(), count);
}

void CSerializerObjectBinary::serializeScenePath(const char* name, ScenePath& value) {
  if (m_reading) {
    std::string text;
    readText(text, 0xFFFFFFFFu, "scene path");
    value.parse(text);
    return;
  }
  // A scene path travels as its text form, with the same count and bytes as a std::string, which
  // is why the reading branch can use readText.
  std::string text = value.toText();
  serializeStdString(name, text);
}

void CSerializerObjectBinary::serializeFilePath(const char* name, FilePath& value) {
  if (m_reading) {
    std::string directory;
    std::string fileName;
    std::uint32_t id = 0;
    // The order is directory, name, id, and must match the writing half below. The name is not
    // read once the directory has failed.
    bool ok = readText(directory, kMaxPathDirectoryBytes, "path directory") &&
              readText(fileName, kMaxPathNameBytes, "path name");
    m_archive->serializeU32(id);
    if (!ok || m_archive->hasFailed()) {
      // A partly read record is never kept: value goes back to a default path.
      value.assign(FilePath());
      return;
    }
    // Both parts can pass their own length limits and still not form an acceptable path together,
    // so a refusal here is turned into a stream failure.
    if (!value.setFromRecord(directory, fileName, id)) {
      m_archive->fail("a path record without 0 bytes joining to fewer than 256 bytes", "one that does not");
    }
    return;
  }
  std::uint32_t id = value.getNameId().value();
  std::uint32_t directoryLength = value.directoryLength();
  m_archive->serializeU32(directoryLength);
  m_archive->writeBytes(value.directoryText(), directoryLength);
  std::uint32_t nameLength = value.nameLength();
  m_archive->serializeU32(nameLength);
  m_archive->writeBytes(value.name(), nameLength);
  m_archive->serializeU32(id);
}

// ---- containers -----------------------------------------------------------------------

bool CSerializerObjectBinary::readContainerCount(const char* name, std::uint32_t& count,
                                                 std::uint32_t minBytesEach) {
  // On entry count holds the container's present size, which does not matter here because the
  // binary form always stores a count.
  count = 0;
  m_archive->serializeU32(count);
  if (m_archive->hasFailed() || !m_archive->checkCount(count, minBytesEach, name)) {
    // Zeroed so that a caller looping up to count visits no element, even if it ignores the
    // result.
    count = 0;
    return false;
  }
  return true;
}

bool CSerializerObjectBinary::writeContainerCount(const char* name, std::uint32_t count) {
  if (m_reading) {
    // Steps over the u32 that the writing branch stores, keeping both directions at the same
    // stream position.
    m_archive->skipBytes(4);
  } else {
    m_archive->serializeU32(count);
  }
  return true;
}

// ---- cooked files -----------------------------------------------------------------------

CSerializerObjectBinaryFile::CSerializerObjectBinaryFile() = default;

// The archive borrows the bytes of m_file. Members are destroyed before the base destructor runs,
// so leaving the deletion to the base would let the archive outlive its bytes.
CSerializerObjectBinaryFile::~CSerializerObjectBinaryFile() { adoptArchive(nullptr); }

bool CSerializerObjectBinaryFile::open(const FilePath& path, bool forReading) {
  return openPath(path.toWideString(), forReading);
}

Platform::DataError CSerializerObjectBinaryFile::getDataError() const {
  // After a failed open there is no archive to ask, so the error kept by openPath is reported
  // instead.
  return getArchive() == nullptr ? m_openError : CSerializerObjectBinary::getDataError();
}

bool CSerializerObjectBinaryFile::openPath(const WideString& path, bool forReading) {
  m_flags |= kFlagPolymorphic;
  // Only reading is supported; a request to write returns before the archive and file already held
  // are touched.
  if (!forReading) return false;
  m_reading = true;
  // When reopening, the old archive goes before the file whose bytes it borrows.
  adoptArchive(nullptr);
  m_file.reset();
  m_openError = Platform::DataError();

  std::unique_ptr<char[]> fileName = cookedFileName(path).toNewCString();
  auto file = std::make_unique<Vesk::File>(fileName.get());
  file->load();
  std::uint64_t size = 0;
  const std::uint8_t* content = file->getContent(&size);
  // Null content means the load failed. No archive is adopted, so getDataError answers with
  // m_openError.
  if (content == nullptr) {
    m_openError = file->getLoadError();
    return false;
  }
  // The largest accepted size is 0x7fffffff, or 2147483647 bytes; one byte more is refused.
  if (size > 0x7fffffffu) {
    m_openError = Platform::DataError::damaged(fileName.get(), Platform::DataError::kNoOffset,
                                               "a cooked file under 2 GiB", std::to_string(size) + " bytes");
    return false;
  }
  // The archive reads the file's bytes in place: no second copy of the file.
  auto* archive = new MemoryArchive(MemoryArchive::Borrow{}, content, std::size_t(size), fileName.get());
  // Moving the unique_ptr does not move the File itself, so content stays valid, and the member
  // keeps it alive as long as the archive needs it.
  m_file = std::move(file);
  adoptArchive(archive);
  return true;
}

}  // namespace ORV
