#pragma once
// iCloudRobustDataSlotMgr: the save slots as documents that live in a cloud
// container when one is in use, and in the documents folder otherwise.
//
// On this host the container is a folder named by a setting (AppSettings'
// CloudSlotFolder), which a synchronising tool may share between machines; the
// slot documents live in its "Documents" folder. When the setting is empty the
// start-up routine makes a LocalDataSlotMgr instead; when the folder is missing
// (signed out), the documents stay in the documents folder under the same names.
//
// Slot i is the document "slot<i>.dat", counting from 0 (the local manager
// counts its files from 1). Documents found by listing take the slot index of
// the digits after the first four characters of their name ("slot2.dat" is slot
// 2); a name that gives no valid index is ignored. A new slot is 283 zero bytes,
// which progress reads as a new game. A slot found only in the documents folder
// is moved into the container.
//
// A diverging version of a slot saved on another machine is the file
// "<document name>.conflict.<machine>" beside it in the container; resolving the
// slot merges each one into the document with the attached conflict solver and
// removes it. Without a solver the versions stay unresolved.
//
// Every slot has a state (DataSlotMgr): opening, ready, failed (until the next
// refresh) or writing. Document work is done at once on the calling (main)
// thread, so a state is busy only while its call runs, or failed.

#include <memory>
#include <string>
#include <vector>

#include "services/ByteArrayDocument.h"
#include "services/DataSlotMgr.h"

class iCloudRobustDataSlotMgr final : public Vesk::DataSlotMgr {
 public:
  static constexpr int kDefaultSlotCount = 3;
  /// What a new slot holds: zero bytes, a record of no version.
  static constexpr std::int32_t kNewSlotBytes = 283;
  /// Marks a diverging version of a document: "<name>.conflict.<machine>".
  static constexpr const char* kConflictMark = ".conflict.";

  /// containerId is only kept; containerFolder stands for the cloud container ("":
  /// none). Finds every slot's document at once (refresh).
  iCloudRobustDataSlotMgr(int slotCount, std::string containerId, std::string containerFolder);
  ~iCloudRobustDataSlotMgr() override;

  /// "slot<index>.dat".
  static std::string slotFileName(int index);
  /// The slot index a document's name gives, or -1 when it gives none inside the slots.
  int slotIndexOfName(const std::string& name) const;

  int getSlotCount() const override { return m_slotCount; }
  /// The slot document's first maxBytes bytes, zeros after them; null for an index
  /// outside the slots or a slot without a document (outSize untouched).
  std::unique_ptr<std::uint8_t[]> loadSlot(int index, std::int32_t& outSize, std::int32_t maxBytes) override;
  /// Replaces the document's bytes and saves it (writing, then ready or failed). A slot
  /// without a document is logged and not written. A document whose file is there but could not
  /// be opened (too large, unreadable) is set aside first, as an unreadable record is; when it
  /// cannot be, nothing is written.
  bool saveSlot(int index, const std::uint8_t* data, std::int32_t size) override;
  /// Sets the slot's document file aside under its first free keep ("<document path>.bad", then
  /// ".bad.2" ...; UnreadableRecords.h); false when it could not (nor for a slot without a document).
  [[nodiscard]] bool keepUnreadableSlot(int index) override;
  /// Finds every slot's document again: in the container when it is in use (moving
  /// the slots found only in the documents folder into it), else in the documents folder.
  void refresh() override;
  int getSlotState(int index) const override;
  bool isCloudAvailable() const override { return m_cloudAvailable; }
  /// Moves a slot's document from the documents folder into the container. When the
  /// move fails the slot keeps its document where it was and is ready again at once.
  void migrateSlotToServer(int index) override;
  void resolveAllConflicts() override;
  /// Merges the slot's diverging versions into its document (only with a container).
  void resolveConflicts(int index) override;

  /// The container's slot folder ("" when the cloud is not in use).
  const std::string& getCloudDocumentsPath() const { return m_cloudDocumentsPath; }
  const std::string& getContainerId() const { return m_containerId; }
  /// The slot's document, or null when the slot has none.
  const ByteArrayDocument* getDocument(int index) const;

 private:
  bool isSlotIndex(int index) const { return index >= 0 && index < m_slotCount; }
  void setState(int index, int state) { m_states[static_cast<std::size_t>(index)] = state; }
  /// "Slot [index] ERROR!!!" and the failed state.
  void fail(int index, const std::string& why);
  /// Opens the slot's document (opening, then ready or failed); true when it opened.
  bool openDocument(int index);
  /// Saves the slot's document (writing, then ready or failed); true when it was saved.
  bool saveDocument(int index);
  /// The container's documents, then the slots found only on this machine.
  void fileListReceived();
  /// The documents folder's slot documents (no container).
  void scanLocalFolder();
  /// The slot's document in the documents folder: opened when its file exists,
  /// else created as a new slot. True when it is usable.
  bool setUpLocalDocument(int index, bool opening);

  int m_slotCount;
  std::vector<int> m_states;
  /// Per slot: its document's file is there but could not be opened, so the game never read it.
  std::vector<bool> m_isFileUnopened;
  std::string m_containerId;
  std::string m_containerFolder;
  /// Null: the slot has no document.
  std::vector<std::unique_ptr<ByteArrayDocument>> m_documents;
  std::string m_cloudDocumentsPath;
  std::string m_localDocumentsPath;
  bool m_cloudAvailable = false;
};
