/*
 * Moves an unreadable record out of the way of the next save by giving its file a second name.
 * keepDocument and keepAt both describe the record and pass it to keep, which picks the keep
 * number, by reusing a keep, taking a free name or removing the oldest. keepAs then does the
 * renaming work and logs the outcome. The answer true is the caller's permission to save over the
 * record, so it has to come before that save.
 */
#include "services/UnreadableRecords.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "platform/system/FileOps.h"

namespace UnreadableRecords {

namespace {

using Platform::FileOps::NameHolder;

/// Ends every line of a record that is not kept: the caller leaves it alone.
constexpr const char* kLeftAsItWas = "it is left as it was, not saved over";

/// The record at path and how its keeps are named: keepName(base, n) in the log line, and
/// keepName(path, n) on the disk.
struct Record {
  // The strings below are references: the caller's strings must outlive the Record, which holds
  // for the temporaries built in keepDocument and keepAt.
  const char* tag;
  const std::string& displayName;
  const std::string& path;
  const std::string& base;
};

/// Gives the record the keep number n: true when it may be saved over.
bool keepAs(const Record& record, int n, std::string* keptAs) {
  const std::string keptPath = keepName(record.path, n);
  const std::string kept = keepName(record.base, n);
  std::string why;
  switch (Platform::FileOps::setAside(record.path, keptPath, &why)) {
    case Platform::FileOps::SetAside::Kept:
      Platform::logLine(record.tag, "%s could not be read: kept as %s before it is saved over",
                        record.displayName.c_str(), kept.c_str());
      // Set only when a keep exists: a record that is gone also answers true but leaves keptAs
      // untouched.
      if (keptAs != nullptr) *keptAs = keptPath;
      return true;
    case Platform::FileOps::SetAside::Gone:
      // gone since it was read: nothing of it is left to lose
      Platform::logLine(record.tag, "%s could not be read and is gone now: nothing to keep",
                        record.displayName.c_str());
      return true;
    case Platform::FileOps::SetAside::NameTaken:
      // No other number is tried here; the record stays in place, and a later call scans the names
      // afresh.
      why = "the name was taken in the meantime";
      break;
    case Platform::FileOps::SetAside::Failed:
      break;
  }
  Platform::logLine(record.tag, "%s could not be read and could not be kept as %s (%s): %s",
                    record.displayName.c_str(), kept.c_str(), why.empty() ? "no reason given" : why.c_str(),
                    kLeftAsItWas);
  return false;
}

// Looks through the keep names twice at most: first for this same file or a free name, then, with
// all of them held, for the oldest keep.
bool keep(const Record& record, std::string* keptAs) {
  const NameHolder live = Platform::FileOps::holderOf(record.path);
  if (live.kind == NameHolder::Kind::None) {
    Platform::logLine(record.tag, "%s could not be read and is gone now: nothing to keep",
                      record.displayName.c_str());
    return true;
  }
  std::array<NameHolder, kMaxKeeps> holders;
  int freeName = 0;
  for (int n = 1; n <= kMaxKeeps; ++n) {
    const NameHolder& holder = holders[static_cast<std::size_t>(n - 1)] =
        Platform::FileOps::holderOf(keepName(record.path, n));
    // Tested for each number even after a free name was found. If ".bad" is free but ".bad.2" is
    // already this file, stopping early would keep it twice.
    if (holder.isSameFileAs(live)) {
      // set aside by an earlier keep whose save then failed: the keep holds it already
      Platform::logLine(record.tag, "%s could not be read: kept already as %s", record.displayName.c_str(),
                        keepName(record.base, n).c_str());
      if (keptAs != nullptr) *keptAs = keepName(record.path, n);
      return true;
    }
    // 0 stands for no free name yet, so the lowest one wins: with 1 and 3 held, 2 is taken.
    if (freeName == 0 && holder.kind == NameHolder::Kind::None) freeName = n;
  }
  if (freeName != 0) return keepAs(record, freeName, keptAs);
  // every name taken: the keep of the record written longest ago makes room for this one
  int oldest = 0;
  for (int n = 1; n <= kMaxKeeps; ++n) {
    const NameHolder& holder = holders[static_cast<std::size_t>(n - 1)];
    if (holder.kind != NameHolder::Kind::File) continue;
    // The strict comparison leaves a tie with the lower number: times 30, 10, 10 choose keep 2.
    if (oldest == 0 || holder.modifiedNs < holders[static_cast<std::size_t>(oldest - 1)].modifiedNs)
      oldest = n;
  }
  if (oldest == 0) {
    Platform::logLine(
        record.tag,
        "%s could not be read and is not kept: every keep name (%s to %s) is held by a folder or "
        "a link, which is never replaced; %s",
        record.displayName.c_str(), keepName(record.base, 1).c_str(),
        keepName(record.base, kMaxKeeps).c_str(), kLeftAsItWas);
    return false;
  }
  const std::string oldestKept = keepName(record.base, oldest);
  // Cleared so that the log line below cannot report an error left by some earlier call.
  errno = 0;
  if (!Platform::FileOps::removeFile(keepName(record.path, oldest))) {
    Platform::logLine(
        record.tag,
        "%s could not be read and is not kept: all %d keep names are taken and the oldest keep, "
        "%s, cannot be removed (%s); %s",
        record.displayName.c_str(), kMaxKeeps, oldestKept.c_str(),
        errno != 0 ? std::strerror(errno) : "no reason given", kLeftAsItWas);
    return false;
  }
  Platform::logLine(record.tag, "%s: all %d keep names are taken; the oldest keep, %s, gives way",
                    record.displayName.c_str(), kMaxKeeps, oldestKept.c_str());
  return keepAs(record, oldest, keptAs);
}

}  // namespace

std::string keepName(const std::string& name, int n) {
  // Number 1 has no suffix of its own: "a" gives "a.bad", then "a.bad.2".
  return n <= 1 ? name + ".bad" : name + ".bad." + std::to_string(n);
}

bool keepDocument(const char* tag, const std::string& name) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) {
    Platform::logLine(tag, "%s could not be read and could not be kept (no persistent-file manager): %s",
                      name.c_str(), kLeftAsItWas);
    return false;
  }
  const std::string path = files->filePath(name.c_str(), Vesk::PersistentMgr::kDocumentsFolder);
  if (path.empty()) {
    Platform::logLine(tag, "%s could not be read and could not be kept (a name outside its folder): %s",
                      name.c_str(), kLeftAsItWas);
    return false;
  }
  return keep({tag, name, path, name}, nullptr);
}

bool keepAt(const char* tag, const std::string& displayName, const std::string& path, std::string* keptAs) {
  // The path is also the base name, so the log line gives the keep's full path.
  return keep({tag, displayName, path, path}, keptAs);
}

}  // namespace UnreadableRecords
