/*
 * Turns a handle into an object pointer by asking the id server on each call.
 */
#include "engine/core/ObjectHandle.h"

#include "engine/core/IdServer.h"
#include "framework/Assert.h"

namespace ORV {

BaseObject* ObjectHandle::getObject() const {
  IdServer* server = IdServer::instance();
  VESK_ASSERT_TEXT(server, "IdServer");
  return server->resolve(*this);
}

}  // namespace ORV
