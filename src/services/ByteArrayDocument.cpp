/*
 * Carries a slot's bytes between memory and its file: writeBytes and open replace the buffer, and
 * save hands it to the file layer.
 */
#include "services/ByteArrayDocument.h"

#include <utility>

#include "platform/system/FileOps.h"

ByteArrayDocument::ByteArrayDocument(std::string fileName, std::string path)
    : m_fileName(std::move(fileName)), m_path(std::move(path)) {}

void ByteArrayDocument::writeBytes(const std::uint8_t* data, std::int32_t size) {
  if (data == nullptr || size <= 0) {
    m_bytes.clear();
    return;
  }
  m_bytes.assign(data, data + size);
}

Platform::DataError ByteArrayDocument::open() {
  // The file is read into a local buffer first, so m_bytes changes only after the whole read
  // succeeded.
  std::vector<std::uint8_t> bytes;
  if (Platform::DataError error = Platform::DataError::readFile(m_path, kMaxBytes, bytes)) return error;
  m_bytes = std::move(bytes);
  return {};
}

bool ByteArrayDocument::save(std::string* why) const {
  return Platform::FileOps::writeAtomically(m_path, m_bytes.data(), m_bytes.size(), why);
}
