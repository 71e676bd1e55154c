/*
 * Gives each object two identities: a handle held at the IdServer from constructor to destructor,
 * and a serialized unique id from a process-wide counter.
 */
#include "engine/core/BaseObject.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/IdServer.h"
#include "framework/Assert.h"

namespace ORV {

namespace {
// Process-wide: unique ids only grow during the run and are never reused.
std::uint64_t s_uniqueIdCounter = 0;
}  // namespace

std::uint64_t BaseObject::nextUniqueId() { return s_uniqueIdCounter++; }

BaseObject::BaseObject() : m_uniqueId(nextUniqueId()) {
  IdServer* server = IdServer::instance();
  VESK_ASSERT_TEXT(server, "IdServer");
  m_handle = server->allocateHandle(0, this);
}

BaseObject::~BaseObject() {
  m_marker = kDeadMarker;
  // At shut-down the server may already be gone; there is then nothing to give the handle back to.
  if (IdServer* server = IdServer::instance()) server->releaseHandle(m_handle);
}

void BaseObject::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("BaseObject")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

void BaseObject::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  // Reading replaces the id taken at construction; the handle is not serialized.
  serializer.serializeU64("ObjectId", m_uniqueId);
}

void BaseObject::regenerateObjectId() { m_uniqueId = nextUniqueId(); }

}  // namespace ORV
