#include "framework/files/FileRepository.h"

#include "framework/Assert.h"
#include "framework/files/File.h"

namespace Vesk {

namespace {

FileRepository* s_fileRepository = nullptr;

/// The characters after the last '/' or '\\' (the whole text when there is none).
std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileRepository* getFileRepository() { return s_fileRepository; }

FileRepository::FileRepository(size_t size) : AbstractResourceRepository(size) { s_fileRepository = this; }

FileRepository::~FileRepository() {
  if (s_fileRepository == this) s_fileRepository = nullptr;
  // Files that get() made for a look-up are counted by no one: they go with the
  // repository (files still used stay, as in every repository).
  for (int num = 0; num < static_cast<int>(getSize()); ++num) {
    const ResourceEntry& entry = getEntry(num);
    if (entry.resource != nullptr && entry.allocCmpt == 0 && entry.loadCmpt == 0) deleteResource(num);
  }
}

std::string FileRepository::getFileNameString(int index) {
  const char* name = getFileName(index);
  return name ? std::string(name) : std::string();
}

const char* FileRepository::getFileName(int) { return nullptr; }

Resource* FileRepository::createResource(int num, const ResourceArgs&) {
  VESK_ASSERT_TEXT(static_cast<uint32_t>(num) < getSize() && num >= 0, "num < entries.size() && num >= 0");
  const char* name = getFileName(num);
  if (name != nullptr) return new File(name);
  return new File(getFileNameString(num));
}

std::string FileRepository::getResourceName(int index) {
  // the same split as the file manager's extractFileName, without needing one
  return fileNameOf(getFileNameString(index));
}

File* FileRepository::get(int num) {
  VESK_ASSERT_TEXT(static_cast<uint32_t>(num) < getSize() && num >= 0, "num < entries.size() && num >= 0");
  Resource* res = getEntry(num).resource;
  if (res == nullptr) {
    res = createResource(num, ResourceArgs{});
    adopt(checkedEntry(num), num, res);
  }
  return static_cast<File*>(res);
}

int FileRepository::findFileIndex(const std::string& path) {
  const std::string wanted = fileNameOf(path);
  const int size = static_cast<int>(getSize());
  for (int j = 0; j < size; ++j) {
    const char* name = getFileName(j);
    if (name != nullptr && fileNameOf(name) == wanted) return j;
  }
  return -1;
}

}  // namespace Vesk
