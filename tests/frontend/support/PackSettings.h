#pragma once
// The content-pack settings a test runs the chooser under, installed in a file manager as
// the game installs them (a download proxy with its content server and its pinned hashes)
// and taken out again at the scope's end. Nothing is fetched unless a download is started.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/app/ContentServerSettings.h"
#include "framework/files/FileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "frontend/menus/ManyWorldsMenu.h"

namespace TestSupport {

class PackSettings {
 public:
  /// The game's own defaults: the first content server of ContentServerSettings, no pin.
  static PackSettings defaults(Vesk::FileMgr& files) {
    return PackSettings(files, Vesk::ContentServerSettings{}.baseAddresses[0], {});
  }
  /// A server that can exist and a pin for each world's pack: every world's download can start.
  static PackSettings everyWorldPinned(Vesk::FileMgr& files) {
    std::map<std::string, std::string> pins;
    for (const char* pack : ManyWorldsMenu::kWorldPacks) {
      if (*pack != '\0') pins[pack] = std::string(64, 'a');
    }
    return PackSettings(files, "https://packs.example.org/dlc/", std::move(pins));
  }

  PackSettings(Vesk::FileMgr& files, std::string server, std::map<std::string, std::string> pins)
      : m_files(&files) {
    auto proxy = std::make_unique<Vesk::AsynchronousDownloadProxy>(&files);
    proxy->setServerUrlProvider([server = std::move(server)] { return server; });
    proxy->setPinnedHashes(std::move(pins));
    files.setContentPackHandler(std::move(proxy));
  }
  PackSettings(PackSettings&& other) noexcept : m_files(std::exchange(other.m_files, nullptr)) {}
  PackSettings& operator=(PackSettings&&) = delete;
  ~PackSettings() {
    if (m_files != nullptr) m_files->setContentPackHandler(nullptr);
  }

 private:
  Vesk::FileMgr* m_files;
};

}  // namespace TestSupport
