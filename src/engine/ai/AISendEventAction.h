#pragma once
// AISendEventAction: sends its copy of the template's event to the chosen
// receivers (the actor itself, its linked children, every bound and attached
// actor, the event manager's listeners) and/or over a virtual-link channel,
// then ends in the same frame. The same copy goes out on every activation.
//
// Template stream: the AIAction_Template fields, then event (polymorphic),
// sendToSelf i32, sendToLinkedChildren i32, sendToBoundAndAttached i32,
// broadcast i32, virtualLink NameId.

#include <cstdint>
#include <memory>

#include "engine/ai/AIAction.h"
#include "engine/core/NameId.h"

namespace ORV {

class AISendEventAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS_WITH_ID(AISendEventAction_Template, 0xf053fc8au, AIAction_Template)
  ORV_DECLARE_CREATABLE(AISendEventAction_Template)

 public:
  AISendEventAction_Template();
  ~AISendEventAction_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIAction* createAction() const override;

  std::unique_ptr<Event> m_event;
  std::int32_t m_sendToSelf = 1;
  std::int32_t m_sendToLinkedChildren = 1;
  std::int32_t m_sendToBoundAndAttached = 0;
  std::int32_t m_broadcast = 0;
  /// Valid: the event also goes out on this virtual-link channel.
  NameId m_virtualLink;
};

class AISendEventAction : public AIAction {
  ORV_DECLARE_CLASS_WITH_ID(AISendEventAction, 0xa579f4d8u, AIAction)
  ORV_DECLARE_CREATABLE(AISendEventAction)

 public:
  AISendEventAction();
  ~AISendEventAction() override;

  void finishSetup() override;
  void activate() override;

  Event* getEvent() const { return m_event.get(); }

 private:
  std::unique_ptr<Event> m_event;
};

}  // namespace ORV
