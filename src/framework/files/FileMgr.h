#pragma once
// FileMgr: the file-manager singleton. Every file the program reads is found by
// its file name alone (the directories of a logical path are ignored): first in
// the read-only data folder, then in the documents folder. A name of the form
// "<distribution>@<name>.<ext>" names a file inside that distribution's folder of
// the documents folder. File names are therefore unique across the data set.
//
// Buffers returned by load, extractFileName, duplicateString and toWideString
// belong to the caller, who frees them with freeData.
//
// Depends on: platform/system/Paths (where the folders are), ContentPackHandler
// (pack unpacking and downloads, installed by the start-up code).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DataError.h"

namespace Vesk {

class File;
class ContentPackHandler;

class FileMgr {
 public:
  /// Registers the new manager as the singleton (one per process).
  FileMgr();
  /// Clears the singleton slot and releases the pack handler.
  virtual ~FileMgr();
  FileMgr(const FileMgr&) = delete;
  FileMgr& operator=(const FileMgr&) = delete;

  /// The manager; stops with the assertion "singleton" when there is none.
  static FileMgr* getSingleton();
  /// The manager, or null when there is none.
  static FileMgr* findSingleton();
  /// The manager, creating the platform one (IPFileMgr) when there is none yet.
  static FileMgr* getOrCreateSingleton();

  virtual void init() {}
  virtual void terminate() {}

  // ---- whole files ----------------------------------------------------------
  /// = load(path.c_str(), outSize).
  virtual uint8_t* load(const std::string& path, uint64_t* outSize);
  /// Reads the whole resolved file into a new buffer followed by a 0 byte. The size is
  /// written to outSize (may be null) only on success. Missing or unreadable: null.
  virtual uint8_t* load(const char* path, uint64_t* outSize) = 0;
  /// load that says why it failed: *outBuffer and *outSize are set on success
  /// only; a file that does not exist is Missing, one that cannot be read
  /// Unreadable. Nothing is logged. The default knows no reason: Missing.
  virtual Platform::DataError loadFile(const char* path, uint8_t** outBuffer, uint64_t* outSize);
  /// Frees a buffer returned by this manager. Null does nothing.
  virtual void freeData(void* buffer);
  /// = exists(path.c_str()).
  virtual bool exists(const std::string& path);
  /// True when the resolved path is a regular file that can be opened for reading.
  virtual bool exists(const char* path) = 0;
  /// The platform path a logical path resolves to ("" when the name is refused).
  virtual std::string resolvePath(const char* path) = 0;

  // ---- text helpers -----------------------------------------------------------
  /// The characters after the last '/' or '\\' (the whole path when there is none).
  virtual std::string extractFileName(const std::string& path);
  /// Same, as a new 0-terminated buffer (free it with freeData).
  virtual char* extractFileName(const char* path);
  /// A new 0-terminated copy (free it with freeData).
  virtual char* duplicateString(const char* text);
  /// The multibyte text converted to a new 0-terminated buffer of 32-bit characters
  /// (free it with freeData). Invalid sequences stop the conversion there.
  virtual uint32_t* toWideString(const char* text);

  /// A new, not loaded File of that name; the caller owns it.
  virtual File* createFile(const std::string& name);

  /// Removes every item of the documents folder, logging each name. Returns true.
  virtual bool clearDocuments() = 0;

  // ---- content packs (forwarded to the installed ContentPackHandler) -----------
  virtual bool unzipAsynchronously(const std::string& zipPath, const std::string& destination);
  virtual void unzipOnMainThread(const std::string& zipPath, const std::string& destination);
  virtual bool isContentPackOutdated(const std::string& zipFileName);
  virtual int unzipFileAtPathToDestination(const std::string& zipPath, const std::string& destination);
  virtual int verifyZIPFileConsistency(const std::string& zipFileName);
  virtual uint32_t downloadFileAsynchronously(const std::string& relativePath);
  virtual int getDownLoadCompletion(const std::string& relativePath);
  /// False without a handler: nothing could download the pack.
  virtual bool canDownload(const std::string& relativePath);

  /// Installs the pack handler (the manager owns it); null removes it.
  void setContentPackHandler(std::unique_ptr<ContentPackHandler> handler);
  ContentPackHandler* getContentPackHandler() const { return m_packHandler.get(); }

  /// Returns the download counter, then adds 1 (0 first).
  uint32_t nextDownloadId() { return m_downloadCounter++; }

 private:
  uint32_t m_downloadCounter = 0;
  std::unique_ptr<ContentPackHandler> m_packHandler;
};

}  // namespace Vesk
