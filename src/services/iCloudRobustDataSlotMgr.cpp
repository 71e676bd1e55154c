/*
 * Keeps one document per save slot, in the cloud container when its folder is usable and in the
 * local documents folder otherwise. refresh chooses the place and rebuilds all the documents; in
 * the container it also merges conflict versions and moves local slots in. Loads and saves then
 * work on the documents, while m_states records how each slot's last step went. m_isFileUnopened
 * marks files that exist but could not be opened, and saveSlot has those set aside before it
 * writes.
 */
#include "services/iCloudRobustDataSlotMgr.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Log.h"
#include "platform/system/FileOps.h"
#include "platform/system/Paths.h"
#include "services/SlotConflictSolver.h"
#include "services/UnreadableRecords.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  // The size test comes first: with a shorter text the subtraction would wrap round and compare
  // would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The vectors are sized from m_slotCount, so that member must be declared before them in the
// class. A negative count becomes 0, leaving no valid index.
iCloudRobustDataSlotMgr::iCloudRobustDataSlotMgr(int slotCount, std::string containerId,
                                                 std::string containerFolder)
    : m_slotCount(std::max(slotCount, 0)),
      m_states(static_cast<std::size_t>(m_slotCount), kSlotReady),
      m_isFileUnopened(static_cast<std::size_t>(m_slotCount), false),
      m_containerId(std::move(containerId)),
      m_containerFolder(std::move(containerFolder)),
      m_documents(static_cast<std::size_t>(m_slotCount)) {
  // Construction already does the file work: slots are opened, and missing ones are created,
  // before the constructor returns.
  refresh();
}

iCloudRobustDataSlotMgr::~iCloudRobustDataSlotMgr() = default;

std::string iCloudRobustDataSlotMgr::slotFileName(int index) {
  return "slot" + std::to_string(index) + ".dat";
}

int iCloudRobustDataSlotMgr::slotIndexOfName(const std::string& name) const {
  // "xxxx<digits>.dat": a temporary or conflict file never passes for a slot
  if (name.size() < 9 || !endsWith(name, ".dat")) return -1;
  // Drops the four leading characters and the four of ".dat": "slot12.dat" has 10, leaving 2 for
  // "12". The length test above guarantees at least one. The leading four are not compared here,
  // so a caller that cares checks them itself.
  const std::string digits = name.substr(4, name.size() - 8);
  if (digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // At most four digits reach stoi, so it can neither throw nor overflow. Leading zeros are
  // accepted: "slot007.dat" is slot 7, so two names can stand for one slot.
  const int index = std::stoi(digits);
  return isSlotIndex(index) ? index : -1;
}

const ByteArrayDocument* iCloudRobustDataSlotMgr::getDocument(int index) const {
  return isSlotIndex(index) ? m_documents[static_cast<std::size_t>(index)].get() : nullptr;
}

int iCloudRobustDataSlotMgr::getSlotState(int index) const {
  return isSlotIndex(index) ? m_states[static_cast<std::size_t>(index)] : kSlotFailed;
}

// ---- reading and writing ------------------------------------------------------------

std::unique_ptr<std::uint8_t[]> iCloudRobustDataSlotMgr::loadSlot(int index, std::int32_t& outSize,
                                                                  std::int32_t maxBytes) {
  const ByteArrayDocument* document = getDocument(index);
  // outSize is left untouched on this path; callers must test the pointer before using it.
  if (document == nullptr) return nullptr;
  const std::int32_t limit = std::max<std::int32_t>(maxBytes, 0);
  // The buffer is always limit bytes and starts as zeros. For a 493-byte document and maxBytes
  // 512, outSize is 493 and the last 19 bytes are 0; with maxBytes 100 the data is cut to 100.
  auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(limit));
  const std::int32_t count = std::min(document->getSize(), limit);
  if (count > 0) std::memcpy(buffer.get(), document->getByteArray(), static_cast<std::size_t>(count));
  outSize = count;
  return buffer;
}

// Replaces the slot's content and writes it to disk. False means an invalid index, no document, an
// unreadable file that could not be set aside, or a failed write; only the last sets the state to
// kSlotFailed.
bool iCloudRobustDataSlotMgr::saveSlot(int index, const std::uint8_t* data, std::int32_t size) {
  if (!isSlotIndex(index)) return false;
  ByteArrayDocument* document = m_documents[static_cast<std::size_t>(index)].get();
  if (document == nullptr) {
    Platform::logLine("SLOTS", "WARNING : no Slot in %d!!", index);
    return false;
  }
  if (m_isFileUnopened[static_cast<std::size_t>(index)]) {
    // the file the game could not open is what this save goes over: it goes aside first, and
    // what cannot be set aside is not saved over (the keep's log line says why)
    if (!keepUnreadableSlot(index)) return false;
    // Cleared only after the keep succeeded. From here the path belongs to the new content, which
    // later saves may replace without another keep.
    m_isFileUnopened[static_cast<std::size_t>(index)] = false;
  }
  document->writeBytes(data, size);
  return saveDocument(index);
}

bool iCloudRobustDataSlotMgr::keepUnreadableSlot(int index) {
  const ByteArrayDocument* document = getDocument(index);
  if (document == nullptr) return false;
  // the file itself goes aside, as it is on the disk now: what a save would go over
  return UnreadableRecords::keepAt("SLOTS", document->getFileName(), document->getPath());
}

void iCloudRobustDataSlotMgr::fail(int index, const std::string& why) {
  Platform::logLine("SLOTS", "Slot [%d] ERROR!!! %s", index, why.c_str());
  setState(index, kSlotFailed);
}

// The slot must already have a document, since it is dereferenced unchecked; the same holds for
// saveDocument.
bool iCloudRobustDataSlotMgr::openDocument(int index) {
  ByteArrayDocument& document = *m_documents[static_cast<std::size_t>(index)];
  setState(index, kSlotOpening);
  if (Platform::DataError error = document.open()) {
    // A missing file leaves nothing to lose, so only a file that is there and failed to open has
    // to be set aside before a save.
    m_isFileUnopened[static_cast<std::size_t>(index)] = !error.isMissing();
    fail(index, error.message());
    return false;
  }
  m_isFileUnopened[static_cast<std::size_t>(index)] = false;
  setState(index, kSlotReady);
  return true;
}

// Writes what the document holds now, so callers fill it with writeBytes first. The state ends as
// kSlotReady or, through fail, kSlotFailed.
bool iCloudRobustDataSlotMgr::saveDocument(int index) {
  const ByteArrayDocument& document = *m_documents[static_cast<std::size_t>(index)];
  setState(index, kSlotWriting);
  std::string why;
  if (!document.save(&why)) {
    fail(index, "cannot write " + document.getPath() + ": " + why);
    return false;
  }
  setState(index, kSlotReady);
  return true;
}

// ---- finding the documents ------------------------------------------------------------

void iCloudRobustDataSlotMgr::refresh() {
  m_localDocumentsPath = Platform::Paths::documentsDir();
  // the container is in use when its folder is there (a missing one: signed out)
  m_cloudAvailable = false;
  m_cloudDocumentsPath.clear();
  if (!m_containerFolder.empty() && Platform::FileOps::isFolder(m_containerFolder)) {
    const std::string documents = m_containerFolder + "/Documents";
    if (Platform::FileOps::makeFolder(documents)) {
      m_cloudAvailable = true;
      m_cloudDocumentsPath = documents;
    } else {
      Platform::logLine("SLOTS", "cannot make %s: the slots stay on this machine", documents.c_str());
    }
  }
  for (int i = 0; i < m_slotCount; ++i) {
    // Destroys the old documents, so a pointer obtained from getDocument is no longer valid after
    // a refresh.
    m_documents[static_cast<std::size_t>(i)].reset();
    m_isFileUnopened[static_cast<std::size_t>(i)] = false;
    setState(i, kSlotOpening);
  }
  if (m_cloudAvailable) {
    fileListReceived();
  } else {
    scanLocalFolder();
  }
}

// Container files come first and local ones only fill the gaps, so a slot present in both places
// uses the container's.
void iCloudRobustDataSlotMgr::fileListReceived() {
  for (const std::string& name : Platform::FileOps::listFiles(m_cloudDocumentsPath)) {
    if (!endsWith(name, ".dat")) continue;
    const int index = slotIndexOfName(name);
    if (index < 0) continue;
    m_documents[static_cast<std::size_t>(index)] =
        std::make_unique<ByteArrayDocument>(name, m_cloudDocumentsPath + "/" + name);
    // Conflicts are merged only into a document that opened; otherwise a version would be merged
    // with content that was never read.
    if (openDocument(index)) resolveConflicts(index);
  }
  // the slots not in the container yet: taken from this machine, or new, then moved in
  for (int i = 0; i < m_slotCount; ++i) {
    // A container file that failed to open still has its document here, so the local copy does not
    // take its place.
    if (m_documents[static_cast<std::size_t>(i)] != nullptr) continue;
    if (setUpLocalDocument(i, false)) migrateSlotToServer(i);
  }
}

void iCloudRobustDataSlotMgr::scanLocalFolder() {
  bool found = false;
  for (const std::string& name : Platform::FileOps::listFiles(m_localDocumentsPath)) {
    // slotIndexOfName ignores the first four characters, so the prefix is checked here.
    if (name.compare(0, 4, "slot") != 0) continue;
    const int index = slotIndexOfName(name);
    if (index < 0) continue;
    found = true;
    m_documents[static_cast<std::size_t>(index)] =
        std::make_unique<ByteArrayDocument>(name, m_localDocumentsPath + "/" + name);
    openDocument(index);
  }
  const bool missing = std::any_of(m_documents.begin(), m_documents.end(),
                                   [](const std::unique_ptr<ByteArrayDocument>& d) { return d == nullptr; });
  if (found && !missing) return;
  // One gap sets up all the slots again under their standard names. With three slots and slot1.dat
  // missing, slots 0 and 2 are opened a second time and slot 1 is created.
  for (int i = 0; i < m_slotCount; ++i) setUpLocalDocument(i, true);
}

// Gives the slot a document at its standard local name, opening the file or creating it. With
// opening false the caller is about to move the slot into the container.
bool iCloudRobustDataSlotMgr::setUpLocalDocument(int index, bool opening) {
  const std::string name = slotFileName(index);
  const std::string path = m_localDocumentsPath + "/" + name;
  m_documents[static_cast<std::size_t>(index)] = std::make_unique<ByteArrayDocument>(name, path);
  if (Platform::FileOps::isFile(path)) {
    const bool opened = openDocument(index);
    // Keeps the slot marked as busy until migrateSlotToServer has finished with it.
    if (opened && !opening) setState(index, kSlotWriting);
    // A file that exists but does not open is reported, not replaced by the zeros below.
    return opened;
  }
  // a new slot of its own: whatever another name of this slot failed to open is not at this path
  m_isFileUnopened[static_cast<std::size_t>(index)] = false;
  // A record of zeros does not carry version 3, so SlotRecord::read answers OtherVersion and the
  // slot counts as a new game.
  const std::vector<std::uint8_t> zeros(kNewSlotBytes, 0);
  m_documents[static_cast<std::size_t>(index)]->writeBytes(zeros.data(), kNewSlotBytes);
  return saveDocument(index);
}

// ---- the container ----------------------------------------------------------------------

void iCloudRobustDataSlotMgr::migrateSlotToServer(int index) {
  if (!m_cloudAvailable || !isSlotIndex(index)) return;
  // A reference to the vector's element, not a copy: after the assignment below it names the moved
  // document, so the old path and bytes must be used before that.
  const std::unique_ptr<ByteArrayDocument>& old = m_documents[static_cast<std::size_t>(index)];
  if (old == nullptr) return;
  const std::string destination = m_cloudDocumentsPath + "/" + old->getFileName();
  if (old->getPath() == destination) return;
  setState(index, kSlotWriting);
  if (!Platform::FileOps::moveFile(old->getPath(), destination)) {
    // the slot keeps its document on this machine, usable now; the next refresh tries again
    Platform::logLine("SLOTS", "slot %d stays on this machine: cannot move %s into %s", index,
                      old->getPath().c_str(), m_cloudDocumentsPath.c_str());
    setState(index, kSlotReady);
    return;
  }
  // The file has moved but the old document still has the local path; a new one is built for the
  // destination and given the bytes in memory.
  auto moved = std::make_unique<ByteArrayDocument>(old->getFileName(), destination);
  moved->writeBytes(old->getByteArray(), old->getSize());
  m_documents[static_cast<std::size_t>(index)] = std::move(moved);
  saveDocument(index);
}

void iCloudRobustDataSlotMgr::resolveAllConflicts() {
  for (int i = 0; i < m_slotCount; ++i) resolveConflicts(i);
}

// Merges each conflict version in the container into the slot's document. A version that cannot be
// handled is skipped and its file stays for a later call.
void iCloudRobustDataSlotMgr::resolveConflicts(int index) {
  if (!m_cloudAvailable || !isSlotIndex(index)) return;
  ByteArrayDocument* document = m_documents[static_cast<std::size_t>(index)].get();
  if (document == nullptr) return;
  const std::string prefix = document->getFileName() + kConflictMark;
  for (const std::string& name : Platform::FileOps::listFiles(m_cloudDocumentsPath)) {
    // Something must follow the mark, so a name equal to the prefix alone does not count as a
    // version.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    Platform::logLine("SLOTS", "CONFLICT!! generated by %s", name.substr(prefix.size()).c_str());
    Vesk::SlotConflictSolver* solver = getConflictSolver();
    if (solver == nullptr) continue;
    const std::string path = m_cloudDocumentsPath + "/" + name;
    std::vector<std::uint8_t> distant;
    if (Platform::DataError error =
            Platform::DataError::readFile(path, ByteArrayDocument::kMaxBytes, distant)) {
      Platform::logLine("SLOTS", "slot %d: conflict version not merged: %s", index, error.message().c_str());
      continue;
    }
    Platform::logLine("SLOTS", "Merging slot %d with local [%d] and distant [%d]", index, document->getSize(),
                      static_cast<int>(distant.size()));
    std::int32_t size = 0;
    // The local side is the document as it stands now, so with several versions each merge builds
    // on the one before. An empty version is passed as null, which TavrinConflictSolver takes as
    // no distant side.
    const std::unique_ptr<std::uint8_t[]> merged = solver->mergeConflicts(
        document->getByteArray(), document->getSize(), distant.empty() ? nullptr : distant.data(),
        static_cast<std::int32_t>(distant.size()), size);
    Platform::logLine("SLOTS", "Writing bytes for length %d.", size);
    document->writeBytes(merged.get(), size);
    // the version stays unresolved until the merged document is safely written
    if (!saveDocument(index)) continue;
    if (!Platform::FileOps::removeFile(path)) {
      Platform::logLine("SLOTS", "cannot remove the merged version %s", path.c_str());
      // The version will be met again on a later call. With TavrinConflictSolver merging it twice
      // changes nothing, as the larger Vells and the smaller time are already in the document.
      continue;
    }
    Platform::logLine("SLOTS", "Conflict handled successfully.");
  }
}
