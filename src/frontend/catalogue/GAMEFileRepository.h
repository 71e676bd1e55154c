#pragma once
// GAMEFileRepository: the game's file repository, 52 files of the art folder by
// index. The indices are what the texture repository's table refers to, so the
// three entries that nothing loads (two folder descriptions and a sprite-sheet
// description) keep their places with no name.

#include "framework/files/FileRepository.h"

namespace Vesk {

class GAMEFileRepository final : public FileRepository {
 public:
  static constexpr int kFileCount = 52;

  /// Registers itself as the process-wide file repository.
  GAMEFileRepository() : FileRepository(kFileCount) {}

  /// The path of an index, or null for an entry without a name or outside the table.
  const char* getFileName(int index) override { return fileNameOf(index); }
  static const char* fileNameOf(int index);
};

}  // namespace Vesk
