/*
 * Keeps one file's bytes in a buffer that the file manager allocates and frees, with a read
 * position moving over it. Call load before getSize, read or setFileOffset.
 */
#include "framework/files/File.h"

#include <algorithm>
#include <cstring>

#include "framework/Assert.h"
#include "framework/files/FileMgr.h"

namespace Vesk {

File::File(const std::string& name) : m_name(name) {}

File::File(const char* name) : m_name(name ? name : "") {}

File::~File() { releaseData(); }

void File::load() {
  FileMgr* mgr = FileMgr::getSingleton();
  // Loading twice would lose the first buffer.
  releaseData();
  uint64_t size = m_size;
  uint8_t* content = nullptr;
  m_loadError = mgr->loadFile(mgr->extractFileName(m_name).c_str(), &content, &size);
  m_content = content;
  if (m_content) m_size = size;
  m_offset = 0;
}

void File::releaseData() {
  if (!m_content) return;
  // The manager must still exist when a loaded File is destroyed; one that is not loaded returns
  // above and needs none.
  FileMgr::getSingleton()->freeData(m_content);
  m_content = nullptr;
}

uint64_t File::getSize() const {
  VESK_ASSERT_TEXT(m_content, "content");
  return m_size;
}

void File::open() { VESK_ASSERT_TEXT(false, "false"); }

void File::close() { VESK_ASSERT_TEXT(false, "false"); }

uint64_t File::read(void* destination, uint64_t length) {
  VESK_ASSERT_TEXT(m_content, "content");
  // With size 10 and offset 8, a request for 5 bytes copies 2. The subtraction cannot wrap,
  // because the offset never passes the size.
  uint64_t count = std::min(length, m_size - m_offset);
  if (count > 0) std::memcpy(destination, m_content + m_offset, count);
  m_offset += count;
  return count;
}

void File::setFileOffset(uint64_t position) {
  VESK_ASSERT_TEXT(position < m_size, "fileOffset >= 0 && fileOffset < fileSize");
  m_offset = position;
}

const uint8_t* File::getContent(uint64_t* outSize) const {
  if (outSize) *outSize = m_size;
  return m_content;
}

}  // namespace Vesk
