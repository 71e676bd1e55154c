/*
 * Builds real actors against in-memory services and lets a test inspect what they do. A test lists
 * component templates under a path in m_templates, then calls makeActor, which creates an actor,
 * gives it the path and any stored components and loads it. Actor code reaches the fakes through
 * the global ActorServices, which ActorFixture fills with pointers to its own members and empties
 * again in its destructor. The doubles keep inputs and counters in public members, so a test sets
 * and reads them directly.
 */
#pragma once
// Shared fixture of the actor tests: an id server, the event and component
// factories, a template source that serves templates built in the test, an
// actors-manager registry of checkpoint records, and small test components.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/AnimLightBones.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/IdServer.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/EventFactory.h"
#include "support/EngineSessionParts.h"

namespace ActorTest {

/// A component that records what it is told.
class RecordingComponent : public ORV::ActorComponent {
 public:
  bool needsUpdate() const override { return m_update; }
  bool needsDraw() const override { return m_draw; }
  bool needsDraw2D() const override { return m_draw2D; }
  void update(float) override { ++m_updates; }
  void draw() override { ++m_draws; }
  void validate(bool& ok) override { ok = m_valid; }
  // Only the class id is kept, so events may live on the test's stack and be gone when m_events is
  // read.
  void onEvent(ORV::Event* event) override { m_events.push_back(event->getClassId()); }
  void serializeFields(ORV::CSerializerObject& serializer, std::uint32_t flags) override {
    // Writes the value when flags shares a bit with 0xCF: 0x80, used by BindingTest, does, while
    // 0x10 or 0x20 alone skips it.
    if (flags & 0xCFu) serializer.serializeI32("value", m_value);
  }

  bool m_update = true;
  bool m_draw = false;
  bool m_draw2D = false;
  bool m_valid = true;
  int m_updates = 0;
  int m_draws = 0;
  std::int32_t m_value = 0;
  std::vector<ORV::ClassId> m_events;
};

// Declares a component and the template that creates it. The class macro names ORV::ActorComponent
// as parent although the C++ base is RecordingComponent, which has no class declaration of its
// own.
#define ACTOR_TEST_COMPONENT(Name)                                               \
  class Name : public RecordingComponent {                                       \
    ORV_DECLARE_CLASS(Name, ORV::ActorComponent)                                 \
    ORV_DECLARE_CREATABLE(Name)                                                  \
  };                                                                             \
  class Name##_Template : public ORV::TemplateActorComponent {                   \
    ORV_DECLARE_CLASS(Name##_Template, ORV::TemplateActorComponent)              \
    ORV_DECLARE_CREATABLE(Name##_Template)                                       \
   public:                                                                       \
    ORV::ActorComponent* createComponent() const override { return new Name(); } \
    ORV::ClassId getComponentClassId() const override { return Name::kClassId; } \
  };

ACTOR_TEST_COMPONENT(TestCompA)
ACTOR_TEST_COMPONENT(TestCompB)
ACTOR_TEST_COMPONENT(TestCompC)

/// Test double of the light animation component: one bone whose world state the test sets.
class FakeAnimLight : public RecordingComponent, public ORV::IAnimLightBones {
  ORV_DECLARE_CLASS_WITH_ID(FakeAnimLight, 0xa6e4efbau, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(FakeAnimLight)

 public:
  bool isReady() const override { return m_ready; }
  bool hasPlayingSubAnim() const override { return m_playing; }
  // Index 0 needs both flags and a matching name; with either flag clear the result is -1, which
  // is how a test holds a bone bind back.
  std::int32_t getBoneIndex(ORV::NameId bone) const override {
    return m_ready && m_playing && bone == m_boneName ? 0 : -1;
  }
  // Depends on m_ready alone and ignores index, so the index has to be checked through
  // getBoneIndex first.
  const float* getBoneWorldState(std::int32_t index) const override { return m_ready ? m_state : nullptr; }
  std::int32_t getBoneCount() const override { return m_ready && m_playing ? 1 : -1; }
  bool getBoneNameId(std::int32_t index, ORV::NameId& out) const override {
    if (index != 0) return false;
    out = m_boneName;
    return true;
  }

  bool m_ready = false;
  bool m_playing = false;
  ORV::NameId m_boneName = ORV::NameId::fromCString("hand");
  // Start point x, y, then end point x, y: by default a bone from the origin to (1, 0).
  float m_state[4] = {0, 0, 1, 0};
};
class FakeAnimLight_Template : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(FakeAnimLight_Template, "AnimLightComponent_Template", ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(FakeAnimLight_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new FakeAnimLight(); }
  ORV::ClassId getComponentClassId() const override { return FakeAnimLight::kClassId; }
};

/// Serves templates made by the test; the Actor_Template pointer is an opaque token.
class FakeTemplates final : public ORV::IActorTemplateSource {
 public:
  // The pointer is really the address of an ActorTemplateInfo, fit only to be passed back to
  // describe. std::map keeps its entries in place, so tokens stay valid while more templates are
  // added. An unknown path gives null.
  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath& path) override {
    auto it = m_infos.find(path.getNameId().value());
    return it == m_infos.end() ? nullptr : reinterpret_cast<ORV::Actor_Template*>(&it->second);
  }
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template& actorTemplate) override {
    return *reinterpret_cast<const ORV::ActorTemplateInfo*>(&actorTemplate);
  }
  // Counts clients per path and ignores who they are; balanced calls bring the count back to 0.
  void addClient(ORV::NameId pathId, const void* client) override { ++m_clients[pathId.value()]; }
  void removeClient(ORV::NameId pathId, const void* client) override { --m_clients[pathId.value()]; }

  /// A template on path listing the given component templates.
  ORV::ActorTemplateInfo& add(const char* path, std::vector<const ORV::TemplateActorComponent*> components) {
    // Adding a path twice reuses its entry and replaces the component list. The template pointers
    // are not owned, so the test must keep them alive while actors use them.
    ORV::ActorTemplateInfo& info = m_infos[ORV::FilePath::fromCString(path).getNameId().value()];
    info.componentTemplates = std::move(components);
    return info;
  }

  std::map<std::uint32_t, ORV::ActorTemplateInfo> m_infos;
  std::map<std::uint32_t, int> m_clients;
};

/// Checkpoint records of the actors manager.
class FakeRegistry final : public ORV::IActorRegistry {
 public:
  // Records own both state objects; this frees those of actors still registered at the end.
  ~FakeRegistry() override {
    for (auto& [handle, record] : m_records) {
      delete record.snapshot;
      delete record.checkpointState;
    }
  }
  // operator[] creates an empty record on first sight and leaves an existing one, with its states,
  // untouched.
  void registerActor(ORV::Actor& actor) override { m_records[actor.getHandle().value()]; }
  void unregisterActor(ORV::Actor& actor) override {
    auto it = m_records.find(actor.getHandle().value());
    if (it == m_records.end()) return;
    delete it->second.snapshot;
    delete it->second.checkpointState;
    m_records.erase(it);
  }
  ORV::ActorCheckpointRecord* findRecord(const ORV::Actor& actor) override {
    auto it = m_records.find(actor.getHandle().value());
    return it == m_records.end() ? nullptr : &it->second;
  }
  std::map<std::uint32_t, ORV::ActorCheckpointRecord> m_records;
};

class ActorFixture : public ::testing::Test {
 protected:
  ActorFixture() {
    ORV::registerEngineEventClasses(m_events);
    ORV::registerClass<TestCompA>(m_components);
    ORV::registerClass<TestCompB>(m_components);
    ORV::registerClass<TestCompC>(m_components);
    ORV::registerClass<FakeAnimLight>(m_components);
    ORV::ActorServices& services = ORV::actorServices();
    services = ORV::ActorServices();
    services.templates = &m_templates;
    services.registry = &m_registry;
    services.componentFactory = &m_components;
    services.eventFactory = &m_events;
    m_session.frames.set(1);
  }
  // Actors held by a derived fixture are destroyed before this body runs, so they still find the
  // services while going down.
  ~ActorFixture() override { ORV::actorServices() = ORV::ActorServices(); }

  /// A loaded actor of template path with the given components in its record.
  std::unique_ptr<ORV::Actor> makeActor(const char* path, std::vector<ORV::ActorComponent*> components = {}) {
    auto actor = std::make_unique<ORV::Actor>();
    actor->setTemplatePath(ORV::FilePath::fromCString(path));
    // Stored components go in before onLoaded, so that loading already sees them; a graphic
    // component stored with mode 5, for example, keeps it instead of taking the template's
    // default.
    for (ORV::ActorComponent* component : components) actor->addComponent(component);
    actor->onLoaded(ORV::LoadMode::First);
    return actor;
  }

  // Declared first, so the session parts and id server are built before the other members and
  // destroyed after them.
  TestSupport::EngineSessionParts m_session;
  ORV::IdServer m_idServer;
  ORV::ClassFactoryMap m_events;
  ORV::ClassFactoryMap m_components;
  FakeTemplates m_templates;
  FakeRegistry m_registry;
  TestCompA_Template m_templateA;
  TestCompB_Template m_templateB;
  TestCompC_Template m_templateC;
  FakeAnimLight_Template m_templateAnim;
};

}  // namespace ActorTest
