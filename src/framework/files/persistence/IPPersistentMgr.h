#pragma once
// IPPersistentMgr: save files of this host, in the documents and caches folders
// of Platform::Paths. Depends on: platform/system/Paths.
//
// Backup exclusion has no counterpart here: keepBackup is accepted and ignored.

#include <string>

#include "framework/files/persistence/PersistentMgr.h"

namespace Vesk {

class IPPersistentMgr : public PersistentMgr {
 public:
  IPPersistentMgr() = default;
  ~IPPersistentMgr() override = default;

  Platform::DataError loadFile(const char* name, uint8_t** outBuffer, int32_t* outSize, int32_t maxBytes,
                               int32_t folder) override;
  bool saveFile(const char* name, const void* data, int32_t size, int32_t folder, bool keepBackup,
                std::string* why = nullptr) override;

  /// The file of folder/name: pathOf.
  std::string filePath(const char* name, int32_t folder) const override { return pathOf(name, folder); }

  /// "<folder path>/<name>", or "" when the name is empty, absolute or has a ".." part.
  static std::string pathOf(const char* name, int32_t folder);

 protected:
  /// Moves the finished temporary file over the destination (rename). A seam for
  /// tests that simulate a failure at this step.
  virtual bool commitFile(const std::string& tempPath, const std::string& path);
};

}  // namespace Vesk
