#pragma once
// Reading zip archives entry by entry, over minizip.
//
// Supports: stored and deflated entries, entry names, sizes, method, DOS date and
// the creator's file attributes, reading an entry's data in chunks with its CRC
// checked at the end.
// Does not support: writing, encryption, zip64 beyond what minizip reads.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DataError.h"

namespace Platform::Net {

class ZipReader final {
 public:
  struct Entry {
    std::string name;  ///< as stored (bytes, no conversion)
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    int method = 0;  ///< 0 stored, 8 deflated
    uint32_t dosDate = 0;
    uint32_t externalAttributes = 0;
    int creatorSystem = 0;  ///< high byte of "version made by" (3 = Unix)
  };

  ZipReader() = default;
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  /// Opens the archive and reads its global information: Missing or Unreadable
  /// when the file cannot be opened, Damaged when it is not a zip.
  DataError open(const std::string& path);
  void close();
  bool isOpen() const { return m_zip != nullptr; }
  uint64_t getEntryCount() const { return m_entryCount; }

  /// Moves to the first entry; false when there is none or the directory is broken.
  bool goToFirst();
  /// Moves to the next entry; false at the end or when the directory is broken
  /// (isAtEnd tells which).
  bool goToNext();
  bool isAtEnd() const { return m_atEnd; }

  /// Information of the current entry.
  bool getInfo(Entry& out);
  /// Opens the current entry for reading.
  bool openEntry();
  /// Reads up to size bytes of the open entry: the count read, 0 at its end, < 0 on error.
  int read(void* buffer, unsigned size);
  /// Closes the open entry; false when its data failed the CRC check.
  bool closeEntry();
  /// Why the last call that answered false or a negative count failed: the archive,
  /// the position of the current entry's directory record, expected and found.
  const DataError& getError() const { return m_error; }

 private:
  void* m_zip = nullptr;
  uint64_t m_entryCount = 0;
  bool m_atEnd = false;
  std::string m_path;
  DataError m_error;

  /// Records a failure at the current entry and answers false.
  bool fail(const std::string& expected, const std::string& found);
};

}  // namespace Platform::Net
