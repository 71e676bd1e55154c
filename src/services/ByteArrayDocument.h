#pragma once
// ByteArrayDocument: one save slot's document of the cloud slot manager: a file
// name, the path it lives at (the cloud container's folder or the documents
// folder) and its bytes. Opening reads the file whole (bounded); saving writes
// it through a temporary file renamed over it, so a failed save leaves the
// previous document whole.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DataError.h"

class ByteArrayDocument final {
 public:
  /// The most a slot document may hold; a larger file is refused when opened.
  static constexpr std::uint64_t kMaxBytes = 64 * 1024;

  /// fileName: the document's name; path: where it lives. No bytes yet.
  ByteArrayDocument(std::string fileName, std::string path);

  const std::string& getFileName() const { return m_fileName; }
  const std::string& getPath() const { return m_path; }

  /// Replaces the bytes with a copy of size bytes of data (none for a negative size).
  void writeBytes(const std::uint8_t* data, std::int32_t size);
  std::int32_t getSize() const { return static_cast<std::int32_t>(m_bytes.size()); }
  const std::uint8_t* getByteArray() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

  /// Reads the file at the path into the bytes; on an error (a missing, unreadable
  /// or too large file) the bytes are untouched.
  Platform::DataError open();
  /// Writes the bytes over the path; false (the previous file kept) when it could not, and
  /// why (when given) says what failed and the system's reason.
  bool save(std::string* why = nullptr) const;

 private:
  std::string m_fileName;
  std::string m_path;
  std::vector<std::uint8_t> m_bytes;
};
