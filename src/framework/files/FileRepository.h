#pragma once
// FileRepository: the repository of the program's data files by index. Each
// entry is a Vesk::File named by the game's table (getFileName); the entry's
// name in the repository is the file name without directories.
//
// Constructing one makes it the process-wide file repository (getFileRepository).

#include <string>

#include "framework/resources/repositories/AbstractResourceRepository.h"

namespace Vesk {

class File;

class FileRepository : public AbstractResourceRepository {
 public:
  /// A table of `size` entries; registers this repository in the global slot.
  explicit FileRepository(size_t size);
  /// Clears the global slot when it still names this repository and deletes the files
  /// that get() made and no one uses.
  ~FileRepository() override;

  /// The name of an index as a text object: getFileName, or "" when it has none.
  virtual std::string getFileNameString(int index);
  /// The name of an index, or null. The base has no table and answers null.
  virtual const char* getFileName(int index);

  /// A new, not loaded File for the entry's name.
  Resource* createResource(int index, const ResourceArgs& args) override;
  /// The entry's file name without directories.
  std::string getResourceName(int index) override;

  /// The File of an index, created and recorded when absent; counts are not touched.
  File* get(int index);
  /// First index whose file name (after its last '/' or '\\') equals the path's
  /// file name, byte for byte and case-sensitive; -1 when none.
  int findFileIndex(const std::string& path);
};

/// The process-wide file repository, or null before one is constructed.
FileRepository* getFileRepository();

}  // namespace Vesk
