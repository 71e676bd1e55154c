#pragma once
// PersistentMgr: reads and writes small save files whole (progress slots,
// achievements, settings, content-pack markers). It knows nothing of their
// contents: callers build and parse byte buffers with the helpers of
// ByteHelpers.h. IPPersistentMgr is the implementation of this host.
//
// A file is "<folder>/<name>": folder 1 is the caches folder, any other value the
// documents folder. Saves go to a temporary file that is renamed over the old
// one, so a crash or a full disk never leaves a half-written save.

#include <cstdint>
#include <string>

#include "platform/DataError.h"

namespace Vesk {

class PersistentMgr {
 public:
  static constexpr int32_t kCachesFolder = 1;
  static constexpr int32_t kDocumentsFolder = 0;

  /// Registers the new manager as the process-wide one.
  PersistentMgr();
  virtual ~PersistentMgr();
  PersistentMgr(const PersistentMgr&) = delete;
  PersistentMgr& operator=(const PersistentMgr&) = delete;

  /// The manager, or null before one was made (no assertion).
  static PersistentMgr* getSingleton() { return s_instance; }

  /// Reads at most maxBytes bytes (-1: the whole file) of folder/name into a new
  /// buffer (*outBuffer; free it with freeData) and writes the count to outSize.
  /// A missing, unreadable or refused file answers its error (not logged), sets
  /// *outBuffer to null and leaves outSize untouched.
  virtual Platform::DataError loadFile(const char* name, uint8_t** outBuffer, int32_t* outSize,
                                       int32_t maxBytes, int32_t folder) = 0;
  /// Replaces folder/name with size bytes of data. keepBackup false marks the file
  /// as not worth backing up (markers). Returns true when the new content is in place;
  /// on false the previous file is untouched, and the failure is logged, or, when why is
  /// given, told there (the step that failed and the system's reason) for the caller to log.
  virtual bool saveFile(const char* name, const void* data, int32_t size, int32_t folder, bool keepBackup,
                        std::string* why = nullptr) = 0;

  /// Where folder/name lives on this host's file system ("" for a name that would leave its
  /// folder): for the file operations the manager has none of, such as setting a save aside.
  virtual std::string filePath(const char* name, int32_t folder) const = 0;

  /// Frees a buffer returned by loadFile. Null does nothing.
  static void freeData(void* buffer);

 private:
  static inline PersistentMgr* s_instance = nullptr;
};

}  // namespace Vesk
