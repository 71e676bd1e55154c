#pragma once
// VirtualLinkComponent: links actors by a shared channel name instead of scene
// paths. A parent, on its first activation (or its first relay), broadcasts a
// discovery on its channel; every child listening on that channel answers and
// becomes one of its children for the rest of its life. From then on every
// event of the relayed classes that reaches the parent is wrapped in an
// EventVirtualLinkBroadcast and handed to each child, which delivers the
// wrapped event to its own actor. An actor that is relaying an event does not
// take it back from a child that relays it on.
//
// Template stream: channel NameId, isParent i32, isChild i32, relayedEvents
// (u32 count, then per element a polymorphic event; elements of unknown
// classes are dropped). Instance stream: channelOverride NameId.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/NameId.h"

namespace ORV {

class VirtualLinkComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(VirtualLinkComponent_Template, 0xf5be9917u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(VirtualLinkComponent_Template)

 public:
  VirtualLinkComponent_Template();
  ~VirtualLinkComponent_Template() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_channel;
  std::int32_t m_isParent = 0;
  std::int32_t m_isChild = 1;
  /// Only the class ids of these events are used.
  std::vector<std::unique_ptr<Event>> m_relayedEvents;
};

class VirtualLinkComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(VirtualLinkComponent, 0xa68df4a2u, ActorComponent)
  ORV_DECLARE_CREATABLE(VirtualLinkComponent)

 public:
  VirtualLinkComponent();
  ~VirtualLinkComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onEvent(Event* event) override;

  /// The instance's channel when valid, else the template's.
  NameId getChannel() const;
  void setChannelOverride(NameId channel) { m_channelOverride = channel; }

  const std::vector<std::uint32_t>& getChildren() const { return m_children; }
  const std::vector<std::uint32_t>& getKnownParents() const { return m_knownParents; }
  std::uint32_t getLastBroadcaster() const { return m_lastBroadcaster; }
  std::uint32_t isDiscoveryDone() const { return m_discoveryDone; }

 private:
  const VirtualLinkComponent_Template* linkTemplate() const;
  void discover();
  void relay(Event* event);

  std::uint32_t m_lastBroadcaster = 0;
  std::vector<std::uint32_t> m_children;
  std::uint32_t m_discoveryDone = 0;
  std::vector<std::uint32_t> m_knownParents;
  NameId m_channelOverride;
  /// Set while this parent hands an event to its children.
  std::uint32_t m_relaying = 0;
  bool m_listeningGlobally = false;
};

}  // namespace ORV
