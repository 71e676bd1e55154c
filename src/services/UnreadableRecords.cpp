#include "services/UnreadableRecords.h"

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"

namespace UnreadableRecords {

namespace {

std::string keepFirstFree(const char* tag, const std::string& displayName, const std::string& base,
                          const std::function<bool(const std::string&)>& taken,
                          const std::function<bool(const std::string&)>& write) {
  for (int n = 1; n <= kMaxKeeps; ++n) {
    const std::string kept = keepName(base, n);
    if (taken(kept)) continue;
    if (write(kept)) {
      Platform::logLine(tag, "%s could not be read: kept as %s before it is saved over", displayName.c_str(),
                        kept.c_str());
      return kept;
    }
    Platform::logLine(tag, "%s could not be read and could not be kept as %s", displayName.c_str(),
                      kept.c_str());
    return {};
  }
  Platform::logLine(
      tag, "%s could not be read and is not kept: %d earlier records are kept already (%s to %s)",
      displayName.c_str(), kMaxKeeps, keepName(base, 1).c_str(), keepName(base, kMaxKeeps).c_str());
  return {};
}

}  // namespace

std::string keepName(const std::string& name, int n) {
  return n <= 1 ? name + ".bad" : name + ".bad." + std::to_string(n);
}

std::string keepDocument(const char* tag, const std::string& name) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return {};
  std::uint8_t* bytes = nullptr;
  std::int32_t size = 0;
  const Platform::DataError error =
      files->loadFile(name.c_str(), &bytes, &size, kMaxKeptBytes, Vesk::PersistentMgr::kDocumentsFolder);
  if (error || bytes == nullptr) {
    Vesk::PersistentMgr::freeData(bytes);
    Platform::logLine(tag, "%s could not be read and could not be kept: %s", name.c_str(),
                      error ? error.message().c_str() : "no bytes");
    return {};
  }
  const auto taken = [files](const std::string& kept) {
    // anything there, a kept record or a folder, holds the name
    std::uint8_t* probe = nullptr;
    std::int32_t probeSize = 0;
    const Platform::DataError there =
        files->loadFile(kept.c_str(), &probe, &probeSize, 1, Vesk::PersistentMgr::kDocumentsFolder);
    Vesk::PersistentMgr::freeData(probe);
    return !there.isMissing();
  };
  const auto write = [&](const std::string& kept) {
    return files->saveFile(kept.c_str(), bytes, size, Vesk::PersistentMgr::kDocumentsFolder, true);
  };
  std::string kept = keepFirstFree(tag, name, name, taken, write);
  Vesk::PersistentMgr::freeData(bytes);
  return kept;
}

std::string keepAt(const char* tag, const std::string& displayName, const std::string& path,
                   const std::function<bool(const std::string&)>& taken,
                   const std::function<bool(const std::string&)>& write) {
  return keepFirstFree(tag, displayName, path, taken, write);
}

}  // namespace UnreadableRecords
