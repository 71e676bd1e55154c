#pragma once
// RelayEventComponent: turns events that reach its actor into other events.
// Each relay pairs an input event (only its class matters) with an output
// event; when an event of the input's class arrives, the component sends its
// copy of the output, at once or after a delay, to its own actor, its linked
// children (with their "delay" tags) and/or every listener of the event
// manager. It also passes EventActivate on to the linked children. A relay
// whose output comes back to it while it is being sent is not sent again.
//
// Template stream: the relays (u32 count, per relay: inputEvent and
// outputEvent (polymorphic events), relayDelay f32, sendToSelf i32,
// sendToChildren i32, broadcastToAll i32, senderIsSelf i32,
// senderFromActivator i32).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"

namespace ORV {

class LinkComponent;

/// One relay of the template.
struct RelayEntry_Template {
  RelayEntry_Template();
  ~RelayEntry_Template();
  RelayEntry_Template(RelayEntry_Template&&) noexcept;
  RelayEntry_Template& operator=(RelayEntry_Template&&) noexcept;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  std::unique_ptr<Event> inputEvent;
  std::unique_ptr<Event> outputEvent;
  /// Seconds between the input and the sending; 0 or less sends at once.
  float relayDelay = 0.0f;
  std::int32_t sendToSelf = 1;
  std::int32_t sendToChildren = 1;
  std::int32_t broadcastToAll = 0;
  /// The output's sender is the relaying actor (else the input's sender).
  std::int32_t senderIsSelf = 0;
  /// The output's sender is the input's activator (applied after senderIsSelf).
  std::int32_t senderFromActivator = 0;
};

class RelayEventComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS(RelayEventComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(RelayEventComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<RelayEntry_Template> m_relays;
};

class RelayEventComponent : public ActorComponent {
  ORV_DECLARE_CLASS(RelayEventComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(RelayEventComponent)

 public:
  RelayEventComponent();
  ~RelayEventComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Counts the pending delays down and fires the relays whose time came.
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onEvent(Event* event) override;

  /// A relay at run time: its copies and its timer.
  struct RelayEntry {
    const RelayEntry_Template* relay = nullptr;
    std::unique_ptr<Event> inputCopy;
    std::unique_ptr<Event> outputCopy;
    /// Seconds left; -1 when idle.
    float timer = -1.0f;
    std::uint32_t busy = 0;
    bool usable = false;
  };
  const std::vector<RelayEntry>& getRelays() const { return m_relays; }

 private:
  void fire(RelayEntry& entry);

  LinkComponent* m_link = nullptr;
  std::vector<RelayEntry> m_relays;
  std::uint32_t m_relayingActivate = 0;
};

}  // namespace ORV
