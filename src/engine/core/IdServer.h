#pragma once
// IdServer: hands out the ObjectHandle of every BaseObject and resolves handles
// back to live objects. Each bank keeps a table of {generation, object} entries
// and a stack of free slots; a released slot is the next one handed out, with
// the next generation, so handles copied elsewhere resolve to null once their
// object is gone (until a slot has been reused 256 times).
//
// Only bank 0 is used. Slot 0 is never handed out, so neither 0 nor
// 0xFFFFFFFF is ever a live handle.

#include <cstdint>

#include "engine/core/EngineArray.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class BaseObject;

/// One slot of an id-server table: the generation of the handle last handed out
/// for it (low 8 bits used) and its live object, or null.
struct IdServerEntry {
  std::uint32_t generation = 0;
  BaseObject* object = nullptr;
};

using HandleArray = EngineArray<ObjectHandle>;
using ObjectArray = EngineArray<BaseObject*>;

/// A list of handles and the list of objects they last resolved to, used
/// together by scenes and worlds.
struct HandleListPair {
  HandleArray handles;
  ObjectArray objects;
};

class IdServer final : public TemplateSingleton<IdServer> {
 public:
  static constexpr std::uint32_t kBankCount = 16;
  static constexpr std::uint32_t kInitialEntries = 16384;
  /// 2^20 slots: the width of the slot field.
  static constexpr std::uint32_t kMaxEntries = 1u << 20;

  /// Bank 0 gets kInitialEntries empty entries and the free slots 1..16383
  /// (pushed in ascending order, so 16383 is handed out first).
  IdServer();
  ~IdServer() override;

  /// A new handle for object in bank: pops the most recently freed slot (the
  /// table grows by half when none is free) and bumps its generation. A full
  /// table stops the program.
  ObjectHandle allocateHandle(std::uint32_t bank, BaseObject* object);
  /// Frees the handle's slot: its object becomes null and the slot is pushed on
  /// the free stack. The handle must be live and belong to bank 0.
  void releaseHandle(ObjectHandle handle);
  /// The live object of handle, or null when its object is gone. handle must
  /// not be ObjectHandle::kNone and its slot must lie inside the table.
  BaseObject* resolve(ObjectHandle handle) const;

  /// Appends one entry per handle to out (null for stale handles).
  void resolveHandles(const HandleArray& handles, ObjectArray& out) const;
  /// Appends only the live objects of handles to out.
  void collectLiveObjects(const HandleArray& handles, ObjectArray& out) const;
  /// collectLiveObjects over bank 0's table; without out, empties and refills
  /// the pair's own object list.
  void collectLiveBank0Objects(HandleListPair& pair, ObjectArray* out = nullptr) const;

  /// Entries in a bank's table.
  std::uint32_t getEntryCount(std::uint32_t bank = 0) const { return m_banks[bank].entries.size(); }
  /// Free slots of a bank.
  std::uint32_t getFreeCount(std::uint32_t bank = 0) const { return m_banks[bank].freeSlots.size(); }

 private:
  struct Bank {
    /// Used as a stack: last in, first out; push grows 0 -> 1 -> 2 -> 4 ...
    EngineArray<std::uint32_t, 1> freeSlots;
    EngineArray<IdServerEntry, 1> entries;
  };

  void growBank(Bank& bank);
  const IdServerEntry& entryOf(ObjectHandle handle) const;

  Bank m_banks[kBankCount];
};

/// The live object of handle; null without an id server, for the none handle,
/// a slot beyond the id server's table, a stale generation or an empty slot.
BaseObject* resolveLiveObject(ObjectHandle handle);

}  // namespace ORV
