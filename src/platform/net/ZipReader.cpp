// minizip back end of Platform::Net::ZipReader (see ZipReader.h).
#include "platform/net/ZipReader.h"

#include <minizip/unzip.h>

#include <vector>

namespace Platform::Net {

namespace {
unzFile zipOf(void* zip) { return static_cast<unzFile>(zip); }
}  // namespace

ZipReader::~ZipReader() { close(); }

bool ZipReader::open(const std::string& path) {
  close();
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return false;
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip, &info) != UNZ_OK) {
    unzClose(zip);
    return false;
  }
  m_zip = zip;
  m_entryCount = info.number_entry;
  m_atEnd = false;
  return true;
}

void ZipReader::close() {
  if (m_zip) unzClose(zipOf(m_zip));
  m_zip = nullptr;
  m_entryCount = 0;
}

bool ZipReader::goToFirst() {
  if (!m_zip) return false;
  int rc = unzGoToFirstFile(zipOf(m_zip));
  m_atEnd = rc == UNZ_END_OF_LIST_OF_FILE;
  return rc == UNZ_OK;
}

bool ZipReader::goToNext() {
  if (!m_zip) return false;
  int rc = unzGoToNextFile(zipOf(m_zip));
  m_atEnd = rc == UNZ_END_OF_LIST_OF_FILE;
  return rc == UNZ_OK;
}

bool ZipReader::getInfo(Entry& out) {
  if (!m_zip) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zipOf(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // The name length comes from the archive: read exactly that many bytes.
  std::vector<char> name(static_cast<size_t>(info.size_filename) + 1, '\0');
  if (unzGetCurrentFileInfo64(zipOf(m_zip), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                              0) != UNZ_OK) {
    return false;
  }
  out.name.assign(name.data(), info.size_filename);
  out.compressedSize = info.compressed_size;
  out.uncompressedSize = info.uncompressed_size;
  out.method = static_cast<int>(info.compression_method);
  out.dosDate = static_cast<uint32_t>(info.dosDate);
  out.externalAttributes = static_cast<uint32_t>(info.external_fa);
  out.creatorSystem = static_cast<int>((info.version >> 8) & 0xff);
  return true;
}

bool ZipReader::openEntry() { return m_zip && unzOpenCurrentFile(zipOf(m_zip)) == UNZ_OK; }

int ZipReader::read(void* buffer, unsigned size) {
  if (!m_zip) return -1;
  return unzReadCurrentFile(zipOf(m_zip), buffer, size);
}

bool ZipReader::closeEntry() { return m_zip && unzCloseCurrentFile(zipOf(m_zip)) == UNZ_OK; }

}  // namespace Platform::Net
