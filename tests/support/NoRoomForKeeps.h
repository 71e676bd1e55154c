#pragma once
// A documents folder with room for a record's new file but not for a copy of the old one
// under a keep's name: the persistent manager of this host, whose final step fails with
// "No space left on device" for a file written under a keep's name ("<name>.bad",
// "<name>.bad.2" ...) and succeeds for every other. A keep set aside under a second name
// (UnreadableRecords) writes nothing and needs no room.
//
//   TestSupport::NoRoomForKeeps files;   // in place of Vesk::IPPersistentMgr

#include <cerrno>
#include <cstdio>
#include <string>

#include "framework/files/persistence/IPPersistentMgr.h"

namespace TestSupport {

class NoRoomForKeeps final : public Vesk::IPPersistentMgr {
 public:
  /// Keep writes tried, failed or not.
  int keepsTried = 0;

 protected:
  bool commitFile(const std::string& tempPath, const std::string& path) override {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (name.find(".bad") != std::string::npos) {
      ++keepsTried;
      errno = ENOSPC;
      return false;
    }
    return std::rename(tempPath.c_str(), path.c_str()) == 0;
  }
};

}  // namespace TestSupport
