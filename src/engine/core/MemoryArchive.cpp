/*
 * Implements the archive's slower paths: buffer growth, bounded reads, failure and object links.
 * Reads and writes share one cursor; reads take from m_bytes while writes go to m_data, so reserve
 * sets both together. A change of size, direction or failure must be followed by refreshReadLimit,
 * or the inline reads test against an old bound. The link map calls back into the archive for its
 * id words and so moves the same cursor.
 */
#include "engine/core/MemoryArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/ColorRGBA.h"
#include "framework/Assert.h"

namespace ORV {

namespace {

constexpr std::uint32_t kMaxArchiveBytes = 0x7fffffffu;

}  // namespace

// ---- PointerLinkMap --------------------------------------------------------

void PointerLinkMap::registerObject(void* object) {
  if (m_reading) {
    // Reads the id, or writes a 0 word when the archive is written instead.
    std::uint32_t id = 0;
    m_archive.serializeU32(id);
    m_objects[id] = object;
  } else if (m_archive.isReading()) {
    m_archive.skipBytes(4);
  } else {
    std::uint32_t id = linkIdOf(object);
    m_archive.serializeU32(id);
  }
}

void* PointerLinkMap::find(std::uint32_t id) const {
  auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : it->second;
}

std::uint32_t PointerLinkMap::linkIdOf(const void* object) {
  if (object == nullptr) return 0;
  // The new id is computed before the insertion, so the first object gets 1 and 0 stays free for
  // null; a known object keeps its id.
  auto [it, inserted] = m_ids.try_emplace(object, std::uint32_t(m_ids.size() + 1));
  return it->second;
}

// ---- MemoryArchive ---------------------------------------------------------

MemoryArchive::MemoryArchive(std::uint32_t reserveBytes) { reserve(reserveBytes); }

MemoryArchive::MemoryArchive(const void* bytes, std::size_t size, std::string sourceName)
    : m_reading(1), m_sourceName(std::move(sourceName)) {
  VESK_ASSERT(size <= kMaxArchiveBytes);
  reserve(std::uint32_t(size));
  if (size > 0) std::memcpy(m_data.get(), bytes, size);
  m_size = std::int32_t(size);
  refreshReadLimit();
}

MemoryArchive::MemoryArchive(Borrow, const void* bytes, std::size_t size, std::string sourceName)
    : m_bytes(static_cast<const std::uint8_t*>(bytes)), m_reading(1), m_sourceName(std::move(sourceName)) {
  VESK_ASSERT(size <= kMaxArchiveBytes);
  // Capacity 0: the first write makes a buffer of its own and copies the bytes.
  m_size = std::int32_t(size);
  refreshReadLimit();
}

MemoryArchive::~MemoryArchive() = default;

// Keeps the size and any failure: an archive that has failed still reads zeros after the rewind.
void MemoryArchive::rewindForReading() {
  m_cursor = 0;
  m_reading = 1;
  refreshReadLimit();
}

void MemoryArchive::reserve(std::uint32_t n) {
  VESK_ASSERT(n <= kMaxArchiveBytes && std::int32_t(n) >= m_size);
  std::unique_ptr<std::uint8_t[]> data(n > 0 ? new std::uint8_t[n] : nullptr);
  // The copy comes before the move below, which frees the old buffer that m_bytes may point into.
  if (m_bytes && m_size > 0) std::memcpy(data.get(), m_bytes, std::size_t(m_size));
  m_data = std::move(data);
  m_bytes = m_data.get();
  m_capacity = std::int32_t(n);
}

// With 10 borrowed bytes, capacity 0 and the cursor at 4, writing 2 bytes reserves 2 x (10 + 2) =
// 24.
void MemoryArchive::growFor(std::uint32_t n) {
  std::uint64_t end = std::uint64_t(m_cursor) + n;
  VESK_ASSERT(end <= kMaxArchiveBytes / 2);
  if (end <= std::uint64_t(m_capacity)) return;
  // Grow from size + n, as the stream is appended to.
  std::uint64_t grown = 2 * (std::uint64_t(std::max(m_size, m_cursor)) + n);
  reserve(std::uint32_t(grown));
}

const char* MemoryArchive::valueName(std::uint32_t size) {
  switch (size) {
    case 1:
      return "a 1-byte value";
    case 2:
      return "a 2-byte value";
    case 4:
      return "a 4-byte value";
    default:
      return "an 8-byte value";
  }
}

// The cursor moves only on success, so a failure reports the position where the refused read
// began.
bool MemoryArchive::readBytes(void* out, std::uint32_t n, const char* what) {
  if (m_failed || n > bytesLeft()) {
    if (!m_failed) {
      fail(std::string(what) + " (" + std::to_string(n) + " bytes)",
           "the end of the data, " + std::to_string(bytesLeft()) + " bytes left");
    }
    // serializeBigEndian passes an unset local and uses it whatever the result, so it must be
    // filled here.
    if (out && n > 0) std::memset(out, 0, n);
    return false;
  }
  if (out && n > 0) std::memcpy(out, m_bytes + m_cursor, n);
  m_cursor += std::int32_t(n);
  return true;
}

void MemoryArchive::serializeBytes(void* buffer, std::uint32_t n) {
  if (isReading()) {
    readBytes(buffer, n, "bytes");
  } else {
    writeBytes(buffer, n);
  }
}

void MemoryArchive::skipBytes(std::uint32_t n) {
  if (isReading()) {
    readBytes(nullptr, n, "bytes to skip");
    return;
  }
  std::uint64_t end = std::uint64_t(m_cursor) + n;
  if (end > std::uint64_t(m_size)) {
    // Skipping while writing leaves zeros behind, as a written 0 word would.
    std::uint8_t zeros[16] = {};
    // Starting from the end keeps the bytes already written after the cursor. With cursor 8, size
    // 10 and n 20, 18 zeros are missing, written as 16 and then 2.
    m_cursor = m_size;
    std::uint64_t missing = end - std::uint64_t(m_size);
    while (missing > 0) {
      std::uint32_t step = std::uint32_t(std::min<std::uint64_t>(missing, sizeof zeros));
      writeBytes(zeros, step);
      missing -= step;
    }
  } else {
    m_cursor = std::int32_t(end);
  }
}

// Vectors and colours are read in place, as consecutive floats (see serializeF32s).
static_assert(sizeof(Vector2) == 2 * sizeof(float) && offsetof(Vector2, y) == sizeof(float));
static_assert(sizeof(Vector3) == 3 * sizeof(float) && offsetof(Vector3, z) == 2 * sizeof(float));
static_assert(sizeof(ColorRGBA) == 4 * sizeof(float) && offsetof(ColorRGBA, a) == 3 * sizeof(float));

// The exchange undoes itself, so the same steps serve both directions: 0x11223344 is stored as
// 0x11443322, and writing leaves color as it was.
void MemoryArchive::serializePackedColor(std::uint32_t& color) {
  auto swapRedBlue = [](std::uint32_t c) {
    return (c & 0xff00ff00u) | ((c & 0xffu) << 16) | ((c >> 16) & 0xffu);
  };
  std::uint32_t stored = swapRedBlue(color);
  serializeU32(stored);
  color = swapRedBlue(stored);
}

// ---- bounded reading ---------------------------------------------------------

void MemoryArchive::fail(const std::string& expected, const std::string& found) {
  if (m_failed) return;
  m_failed = true;
  // Needs m_failed set first: the limit then drops to 0 and the inline reads turn to readBytes,
  // which gives zeros.
  refreshReadLimit();
  m_error = Platform::DataError::damaged(m_sourceName, std::uint64_t(m_cursor), expected, found);
  m_errorText = m_error.message();
}

bool MemoryArchive::expectEnd(const char* what) {
  if (m_failed) return false;
  if (!isReading() || bytesLeft() == 0) return true;
  fail(what, std::to_string(bytesLeft()) + " more bytes");
  return false;
}

bool MemoryArchive::checkCount(std::uint64_t count, std::uint32_t minBytesEach, const char* what) {
  if (!isReading()) return true;
  if (m_failed) return false;
  // Dividing the bytes left avoids the overflow a product could have: 10 bytes left at 4 each
  // allow 2 elements, so a count of 3 fails.
  bool fits =
      minBytesEach == 0 ? count <= kMaxEmptyElements : count <= std::uint64_t(bytesLeft()) / minBytesEach;
  if (!fits) {
    fail(std::string("a count of ") + what + " that fits in the " + std::to_string(bytesLeft()) +
             " bytes left",
         std::to_string(count));
  }
  return fits;
}

// ---- link map ---------------------------------------------------------------

void MemoryArchive::createPointerLinkMap() {
  // The map's direction is fixed here; after a later setReading, registerObject takes its
  // mismatched branches.
  m_linkMap = std::make_unique<PointerLinkMap>(*this, isReading());
}

void MemoryArchive::registerLinkedObject(void* object) {
  VESK_ASSERT_TEXT(m_linkMap, "archive has no link map");
  m_linkMap->registerObject(object);
}

void MemoryArchive::serializeLinkedPointer(void*& pointer) {
  VESK_ASSERT_TEXT(m_linkMap, "archive has no link map");
  std::uint32_t id = 0;
  if (isReading()) {
    serializeU32(id);
    // An object has to be registered before a pointer to it is read, since an id not yet seen
    // gives null.
    pointer = m_linkMap->find(id);
  } else {
    id = m_linkMap->linkIdOf(pointer);
    serializeU32(id);
  }
}

}  // namespace ORV
