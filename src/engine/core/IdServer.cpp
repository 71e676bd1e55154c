/*
 * Ties each live object to a slot in a bank's table and checks every later lookup against that
 * slot's generation. Allocation and release move slots between the table and the free stack, while
 * the resolving functions only read the table. resolve expects a handle whose slot exists;
 * resolveLiveObject tests that first and suits handles of unknown state.
 */
#include "engine/core/IdServer.h"

#include "framework/Assert.h"

namespace ORV {

IdServer::IdServer() {
  Bank& bank = m_banks[0];
  bank.entries.resize(kInitialEntries);
  for (std::uint32_t slot = 1; slot < kInitialEntries; ++slot) bank.freeSlots.push(slot);
}

IdServer::~IdServer() {
  for (Bank& bank : m_banks) {
    bank.freeSlots.destroy();
    bank.entries.destroy();
  }
}

// Adds half the current size, cut to kMaxEntries: 16384 entries become 24576, then 36864. At the
// limit nothing is gained and the assertion fires. Only the new slots are pushed, since the old
// ones are all in use.
void IdServer::growBank(Bank& bank) {
  const std::uint32_t count = bank.entries.size();
  std::uint32_t grown = count + count / 2;
  if (grown > kMaxEntries) grown = kMaxEntries;
  VESK_ASSERT_TEXT(grown > count, "IdServer table full");
  bank.entries.resize(grown);
  for (std::uint32_t slot = count; slot < grown; ++slot) bank.freeSlots.push(slot);
}

ObjectHandle IdServer::allocateHandle(std::uint32_t bankIndex, BaseObject* object) {
  VESK_ASSERT(bankIndex == 0);
  Bank& bank = m_banks[bankIndex];
  // Growth must come before the entry reference below is taken, so that no reference is held
  // across the resize.
  if (bank.freeSlots.isEmpty()) growBank(bank);
  const std::uint32_t slot = bank.freeSlots.back();
  bank.freeSlots.popBack();
  IdServerEntry& entry = bank.entries[slot];
  entry.object = object;
  // Wraps from 255 to 0 to stay within 8 bits; a slot's first handle has generation 1.
  entry.generation = (entry.generation + 1) & 0xffu;
  const ObjectHandle handle = ObjectHandle::make(entry.generation, slot, bankIndex);
  VESK_ASSERT_TEXT(resolve(handle) == object, "IdServer handle does not resolve to its object");
  return handle;
}

void IdServer::releaseHandle(ObjectHandle handle) {
  VESK_ASSERT_TEXT(handle.isValid() && handle.bank() == 0, "IdServer release of a handle outside bank 0");
  Bank& bank = m_banks[0];
  IdServerEntry& entry = bank.entries[handle.slot()];
  // A second release would put the slot on the free stack twice and hand it to two objects.
  VESK_ASSERT_TEXT(entry.object != nullptr && entry.generation == handle.generation(),
                   "IdServer release of a handle that is not live");
  // The generation stays as it is until the slot is allocated again; until then the null object
  // alone makes old handles resolve to null.
  entry.object = nullptr;
  bank.freeSlots.push(handle.slot());
}

const IdServerEntry& IdServer::entryOf(ObjectHandle handle) const {
  VESK_ASSERT_TEXT(handle.isValid(), "IdServer resolve of the none handle");
  // operator[] stops the program for a slot outside the table
  return m_banks[handle.bank()].entries[handle.slot()];
}

BaseObject* IdServer::resolve(ObjectHandle handle) const {
  const IdServerEntry& entry = entryOf(handle);
  // After a reuse the generations differ, say 1 in the old handle and 2 in the entry, which keeps
  // the new object from answering to the old handle.
  return entry.generation == handle.generation() ? entry.object : nullptr;
}

void IdServer::resolveHandles(const HandleArray& handles, ObjectArray& out) const {
  const std::uint32_t count = handles.size();
  BaseObject** results = out.appendRoom(count);
  // Stale handles keep their place as null, so results[i] belongs to handles[i].
  for (std::uint32_t i = 0; i < count; ++i) results[i] = resolve(handles[i]);
}

void IdServer::collectLiveObjects(const HandleArray& handles, ObjectArray& out) const {
  // Summed in 64 bits so that two large counts cannot wrap; room is reserved as if every handle
  // were live.
  const std::uint64_t wanted = std::uint64_t(out.size()) + handles.size();
  if (out.capacity() < wanted) out.setCapacity(std::uint32_t(wanted));
  for (ObjectHandle handle : handles) {
    if (BaseObject* object = resolve(handle)) out.push(object);
  }
}

void IdServer::collectLiveBank0Objects(HandleListPair& pair, ObjectArray* out) const {
  ObjectArray& target = out ? *out : pair.objects;
  if (!out) pair.objects.clear();
  const std::uint64_t wanted = std::uint64_t(target.size()) + pair.handles.size();
  if (target.capacity() < wanted) target.setCapacity(std::uint32_t(wanted));
  const Bank& bank = m_banks[0];
  for (ObjectHandle handle : pair.handles) {
    VESK_ASSERT_TEXT(handle.isValid(), "IdServer resolve of the none handle");
    const IdServerEntry& entry = bank.entries[handle.slot()];
    if (entry.generation == handle.generation() && entry.object) target.push(entry.object);
  }
}

BaseObject* resolveLiveObject(ObjectHandle handle) {
  const IdServer* ids = IdServer::instance();
  if (ids == nullptr || !handle.isValid()) return nullptr;
  // Banks without entries have a count of 0, so every slot in them gives null here instead of
  // stopping the program in resolve.
  if (handle.slot() >= ids->getEntryCount(handle.bank())) return nullptr;
  return ids->resolve(handle);
}

}  // namespace ORV
