#pragma once
// The content-pack side of the file manager: unpacking zip archives into the
// documents folder and downloading packs from the content server. The file
// manager forwards its pack operations to the one handler installed in it
// (FileMgr::setContentPackHandler); without one they answer "nothing done".

#include <cstdint>
#include <string>

namespace Vesk {

class ContentPackHandler {
 public:
  virtual ~ContentPackHandler() = default;

  /// Starts unpacking on a background thread and returns true at once.
  virtual bool unzipAsynchronously(const std::string& zipPath, const std::string& destination) = 0;
  /// Unpacks and writes the pack's marker; returns when done.
  virtual void unzipOnMainThread(const std::string& zipPath, const std::string& destination) = 0;
  /// True when the pack's marker is older than the read-only archive of that name.
  virtual bool isContentPackOutdated(const std::string& zipFileName) = 0;
  /// Unpacks the archive into documents/destination: 1 when every entry was processed, else 0.
  virtual int unzipFileAtPathToDestination(const std::string& zipPath, const std::string& destination) = 0;
  /// 1 when every entry of documents/zipFileName can be opened and read, else 0.
  virtual int verifyZIPFileConsistency(const std::string& zipFileName) = 0;
  /// Starts a download into the documents folder; returns the download id.
  virtual uint32_t downloadFileAsynchronously(const std::string& relativePath) = 0;
  /// 0..100, or -1 for a download never started or failed.
  virtual int getDownLoadCompletion(const std::string& relativePath) = 0;
  /// Whether a download of the pack can succeed as far as the settings tell, without asking the
  /// network: false when no download of it could ever be made or kept.
  virtual bool canDownload(const std::string& relativePath) = 0;
};

}  // namespace Vesk
