#pragma once
// A fresh data folder with the platform file manager over it, and the log
// lines written meanwhile, for tests that read animation files from disk.

#include <string>
#include <vector>

#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "support/DataFolder.h"
#include "support/LogCapture.h"

namespace AnimTestData {

class DataFolder {
 public:
  DataFolder() = default;
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  /// Writes a data file (data files are found by their name alone).
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) { m_folder.write(name, bytes); }
  const std::vector<std::string>& log() const { return m_log.lines(); }
  /// True when a log line holds every one of the texts.
  bool logged(std::initializer_list<const char*> texts) const {
    for (const std::string& line : m_log) {
      bool all = true;
      for (const char* text : texts) all = all && line.find(text) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

 private:
  TestSupport::DataFolder m_folder;
  Vesk::IPFileMgr m_fileMgr;
  TestSupport::LogCapture m_log;
};

}  // namespace AnimTestData
