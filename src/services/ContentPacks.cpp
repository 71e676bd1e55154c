/*
 * Decides whether a content pack is ready by looking for its archive and then loading its marker.
 */
#include "services/ContentPacks.h"

#include <cstdint>

#include "framework/files/FileMgr.h"
#include "framework/files/persistence/PersistentMgr.h"

bool hasOkMarker(const std::string& archiveName) {
  if (archiveName.empty()) return true;
  const size_t slash = archiveName.rfind('/');
  // "a/b.zip" has its last slash at 1, so substr(2) gives "b.zip"; a path ending in a slash leaves
  // no name and fails.
  const std::string name = slash == std::string::npos ? archiveName : archiveName.substr(slash + 1);
  if (name.empty()) return false;
  Vesk::FileMgr* files = Vesk::FileMgr::findSingleton();
  Vesk::PersistentMgr* persistence = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr || persistence == nullptr || !files->exists(name)) return false;
  uint8_t* marker = nullptr;
  int32_t size = 0;
  // loadFile's result is negated: zero counts as success here.
  const bool found = !persistence->loadFile((name + ".OK").c_str(), &marker, &size, 1,
                                            Vesk::PersistentMgr::kDocumentsFolder) &&
                     marker != nullptr;
  Vesk::PersistentMgr::freeData(marker);
  return found;
}
