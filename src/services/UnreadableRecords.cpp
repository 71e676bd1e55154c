#include "services/UnreadableRecords.h"

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"

namespace UnreadableRecords {

namespace {

/// Ends every line of a record that is not kept: the caller leaves it alone.
constexpr const char* kLeftAsItWas = "it is left as it was, not saved over";

bool keepFirstFree(const char* tag, const std::string& displayName, const std::string& base,
                   const std::function<bool(const std::string&)>& taken, const WriteKeep& write,
                   std::string* keptAs) {
  for (int n = 1; n <= kMaxKeeps; ++n) {
    const std::string kept = keepName(base, n);
    if (taken(kept)) continue;
    std::string why;
    if (write(kept, &why)) {
      Platform::logLine(tag, "%s could not be read: kept as %s before it is saved over", displayName.c_str(),
                        kept.c_str());
      if (keptAs != nullptr) *keptAs = kept;
      return true;
    }
    Platform::logLine(tag, "%s could not be read and could not be kept as %s (%s): %s", displayName.c_str(),
                      kept.c_str(), why.empty() ? "no reason given" : why.c_str(), kLeftAsItWas);
    return false;
  }
  Platform::logLine(
      tag, "%s could not be read and is not kept: %d earlier records are kept already (%s to %s); %s",
      displayName.c_str(), kMaxKeeps, keepName(base, 1).c_str(), keepName(base, kMaxKeeps).c_str(),
      kLeftAsItWas);
  return false;
}

}  // namespace

std::string keepName(const std::string& name, int n) {
  return n <= 1 ? name + ".bad" : name + ".bad." + std::to_string(n);
}

bool keepDocument(const char* tag, const std::string& name) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) {
    Platform::logLine(tag, "%s could not be read and could not be kept (no persistent-file manager): %s",
                      name.c_str(), kLeftAsItWas);
    return false;
  }
  std::uint8_t* bytes = nullptr;
  std::int32_t size = 0;
  // one byte past the bound tells a record too large to keep whole from one that fills it
  const Platform::DataError error =
      files->loadFile(name.c_str(), &bytes, &size, kMaxKeptBytes + 1, Vesk::PersistentMgr::kDocumentsFolder);
  if (error && error.isMissing()) {
    // gone since it was read: nothing of it is left to lose
    Platform::logLine(tag, "%s could not be read and is gone now: nothing to keep", name.c_str());
    return true;
  }
  if (error || bytes == nullptr) {
    Vesk::PersistentMgr::freeData(bytes);
    Platform::logLine(tag, "%s could not be read and could not be kept (%s): %s", name.c_str(),
                      error ? error.message().c_str() : "no bytes", kLeftAsItWas);
    return false;
  }
  if (size > kMaxKeptBytes) {
    // a keep cut short would lose the rest of it once the record is saved over
    Vesk::PersistentMgr::freeData(bytes);
    Platform::logLine(
        tag, "%s could not be read and could not be kept (larger than %d bytes, the most a keep holds): %s",
        name.c_str(), static_cast<int>(kMaxKeptBytes), kLeftAsItWas);
    return false;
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
  const auto write = [&](const std::string& kept, std::string* why) {
    return files->saveFile(kept.c_str(), bytes, size, Vesk::PersistentMgr::kDocumentsFolder, true, why);
  };
  const bool isKept = keepFirstFree(tag, name, name, taken, write, nullptr);
  Vesk::PersistentMgr::freeData(bytes);
  return isKept;
}

bool keepAt(const char* tag, const std::string& displayName, const std::string& path,
            const std::function<bool(const std::string&)>& taken, const WriteKeep& write,
            std::string* keptAs) {
  return keepFirstFree(tag, displayName, path, taken, write, keptAs);
}

}  // namespace UnreadableRecords
