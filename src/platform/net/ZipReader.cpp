// minizip back end of Platform::Net::ZipReader (see ZipReader.h).
#include "platform/net/ZipReader.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace Platform::Net {

namespace {
unzFile zipOf(void* zip) { return static_cast<unzFile>(zip); }
}  // namespace

ZipReader::~ZipReader() { close(); }

DataError ZipReader::open(const std::string& path) {
  // An earlier archive is released first, so one reader can open several in turn, and a failed
  // open leaves no archive and an entry count of 0.
  close();
  m_path = path;
  m_error = {};
  std::error_code ec;
  // On Linux fopen for reading succeeds on a folder, so the probe below would let one through and
  // it would be reported as a damaged archive.
  if (std::filesystem::is_directory(path, ec)) return m_error = DataError::cannotOpen(path, EISDIR);
  errno = 0;
  // unzOpen64 answers only null on failure. The probe's errno tells a file that cannot be opened
  // from one that opens but is no zip.
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    return m_error = DataError::cannotOpen(path, errno);
  }
  unzFile zip = unzOpen64(path.c_str());
  if (!zip)
    return m_error =
               DataError::damaged(path, DataError::kNoOffset, "a zip archive", "no end of central directory");
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip, &info) != UNZ_OK) {
    // m_zip is not set yet, so close() would not release this handle.
    unzClose(zip);
    return m_error = DataError::damaged(path, DataError::kNoOffset, "a zip archive",
                                        "an unreadable central directory");
  }
  m_zip = zip;
  m_entryCount = info.number_entry;
  m_atEnd = false;
  return {};
}

bool ZipReader::fail(const std::string& expected, const std::string& found) {
  // An offset of 0 is passed on as kNoOffset, since minizip also answers 0 when it stands past the
  // last entry.
  const std::uint64_t offset = m_zip ? unzGetOffset64(zipOf(m_zip)) : DataError::kNoOffset;
  m_error = DataError::damaged(m_path, offset == 0 ? DataError::kNoOffset : offset, expected, found);
  return false;
}

void ZipReader::close() {
  if (m_zip) unzClose(zipOf(m_zip));
  // m_error and m_path stay, so the reason for a failure can still be read after closing.
  m_zip = nullptr;
  m_entryCount = 0;
}

bool ZipReader::goToFirst() {
  if (!m_zip) return fail("an open archive", "none");
  int rc = unzGoToFirstFile(zipOf(m_zip));
  m_atEnd = rc == UNZ_END_OF_LIST_OF_FILE;
  if (m_atEnd) return fail("at least one entry", "an empty archive");
  return rc == UNZ_OK || fail("an entry record", "a broken central directory");
}

bool ZipReader::goToNext() {
  if (!m_zip) return fail("an open archive", "none");
  int rc = unzGoToNextFile(zipOf(m_zip));
  m_atEnd = rc == UNZ_END_OF_LIST_OF_FILE;
  // Reaching the end is no failure: m_error keeps its earlier value, so check isAtEnd() before
  // reading getError().
  if (m_atEnd) return false;
  return rc == UNZ_OK || fail("an entry record", "a broken central directory");
}

bool ZipReader::getInfo(Entry& out) {
  if (!m_zip) return fail("an open archive", "none");
  unz_file_info64 info{};
  // The first call passes no buffers and only learns the name's length; the second fetches the
  // name itself.
  if (unzGetCurrentFileInfo64(zipOf(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return fail("an entry record", "a broken entry record");
  // The name length comes from the archive: read exactly that many bytes.
  std::vector<char> name(static_cast<size_t>(info.size_filename) + 1, '\0');
  if (unzGetCurrentFileInfo64(zipOf(m_zip), &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    return fail("an entry name", "a broken entry record");
  }
  // The length is given explicitly, so the extra terminator byte is left out: a 5-byte name uses a
  // 6-byte buffer and yields 5 bytes.
  out.name.assign(name.data(), info.size_filename);
  out.compressedSize = info.compressed_size;
  out.uncompressedSize = info.uncompressed_size;
  out.method = static_cast<int>(info.compression_method);
  out.dosDate = static_cast<uint32_t>(info.dosDate);
  out.externalAttributes = static_cast<uint32_t>(info.external_fa);
  // The low byte is the zip specification version: 0x0314 gives 3 here.
  out.creatorSystem = static_cast<int>((info.version >> 8) & 0xff);
  return true;
}

bool ZipReader::openEntry() {
  if (!m_zip) return fail("an open archive", "none");
  return unzOpenCurrentFile(zipOf(m_zip)) == UNZ_OK ||
         fail("entry data (stored or deflated)", "a broken local header or method");
}

int ZipReader::read(void* buffer, unsigned size) {
  // The comma drops fail()'s false, which would convert to 0 and look like the end of the entry.
  if (!m_zip) return fail("an open archive", "none"), -1;
  const int got = unzReadCurrentFile(zipOf(m_zip), buffer, size);
  if (got < 0) fail("entry data", "damaged compressed data (error " + std::to_string(got) + ")");
  return got;
}

bool ZipReader::closeEntry() {
  if (!m_zip) return fail("an open archive", "none");
  // minizip compares the checksum only once the entry has been read to its end; closing earlier
  // answers true without that check.
  return unzCloseCurrentFile(zipOf(m_zip)) == UNZ_OK ||
         fail("entry data matching its checksum", "another checksum");
}

}  // namespace Platform::Net
