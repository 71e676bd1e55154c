#pragma once
// IPFileMgr: the file manager of this host. The read-only data folder and the
// documents folder come from Platform::Paths.
//
// Resolution of a logical path (exists, load, sounds, music, textures):
//   1. only the file name counts: the text after the last '/' or '\\';
//   2. base = the name up to its last '.', extension = what follows it;
//   3. "<dist>@<rest>" in base: documents/<dist>/<rest>.<extension>, no existence test;
//   4. else data/<base>.<extension> when that file exists;
//   5. else documents/<base>.<extension>, whether it exists or not.
// Names that would leave their folder ("..@x", a bare "..") resolve to "" and
// behave as missing files.

#include "framework/files/FileMgr.h"

namespace Vesk {

class IPFileMgr final : public FileMgr {
 public:
  IPFileMgr() = default;
  ~IPFileMgr() override = default;

  using FileMgr::exists;
  using FileMgr::load;
  uint8_t* load(const char* path, uint64_t* outSize) override;
  Platform::DataError loadFile(const char* path, uint8_t** outBuffer, uint64_t* outSize) override;
  bool exists(const char* path) override;
  std::string resolvePath(const char* path) override;
  bool clearDocuments() override;
};

}  // namespace Vesk
