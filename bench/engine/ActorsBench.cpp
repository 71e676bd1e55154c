// Costs of the per-frame actor paths: updating loaded actors (once per engine
// frame) and dispatching an event through an actor's
// listener table, where entries of other classes are passed by a kind test.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/EngineStep.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/runtime/EngineRuntime.h"

namespace {

// Serves as the updated component in one benchmark and as the listener in the other. Both
// callbacks only bump a member, so little of its own work adds to the actor's loop or dispatch
// being timed.
class CountingComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS(CountingComponent, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(CountingComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override { m_time += dt; }
  void onEvent(ORV::Event*) override { ++m_events; }
  float m_time = 0.0f;
  std::uint64_t m_events = 0;
};

class CountingTemplate final : public ORV::TemplateActorComponent {
 public:
  ORV::ActorComponent* createComponent() const override { return new CountingComponent(); }
  ORV::ClassId getComponentClassId() const override { return CountingComponent::kClassId; }
  ORV::IRTTIObject* createNew() const override { return new CountingTemplate(); }
};

/// One actor template of one updated component; the Actor_Template pointer is an opaque token.
class OneTemplate final : public ORV::IActorTemplateSource {
 public:
  // m_info keeps the address of the sibling m_component, so a copied OneTemplate would still point
  // into the object it was copied from.
  OneTemplate() { m_info.componentTemplates.push_back(&m_component); }
  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath&) override {
    // The token is just the address of m_info, and describe() ignores it and returns m_info, so
    // every path leads to the same one-component template.
    return reinterpret_cast<ORV::Actor_Template*>(&m_info);
  }
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template&) override { return m_info; }
  void addClient(ORV::NameId, const void*) override {}
  void removeClient(ORV::NameId, const void*) override {}
  ORV::ActorTemplateInfo m_info;
  CountingTemplate m_component;
};

void updateActors(benchmark::State& state) {
  OneTemplate templates;
  // The engine is handed the address of templates, which is declared first and so outlives it;
  // actors, declared last, is destroyed before both.
  ORV::EngineRuntime engine({&templates});
  std::vector<std::unique_ptr<ORV::Actor>> actors;
  for (int i = 0; i < state.range(0); ++i) {
    auto actor = std::make_unique<ORV::Actor>();
    actor->setTemplatePath(ORV::FilePath::fromCString("bench.act"));
    actor->onLoaded(ORV::LoadMode::First);
    actors.push_back(std::move(actor));
  }
  for (auto _ : state) {
    engine.advanceFrame();
    for (auto& actor : actors) actor->update(ORV::kEngineStep);
  }
  // An item is one actor update: with the argument 1000, each iteration counts 1000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(updateActors)->Arg(1000);

void dispatchThroughTenListenerEntries(benchmark::State& state) {
  ORV::EngineRuntime engine;
  ORV::Actor actor;
  std::vector<std::unique_ptr<CountingComponent>> listeners;
  // EventShow comes first, so listeners[0] is the entry for the class of event sent below; the
  // other nine name other classes.
  const char* classes[] = {"EventShow",   "EventReset",   "EventTeleport",  "EventDie",
                           "EventDead",   "EventGeneric", "EventSetTarget", "EventSetTargetPos",
                           "EventOnLink", "EventPause"};
  for (const char* name : classes) {
    listeners.push_back(std::make_unique<CountingComponent>());
    // The vector owns the components and the actor gets raw pointers. These stay valid as the
    // vector grows, since only the unique_ptrs move.
    actor.registerEventListener(ORV::NameId::fromCString(name), listeners.back().get());
  }
  ORV::EventShow event;
  for (auto _ : state) actor.onEvent(&event);
  // Makes the matching listener's count observable, so the compiler must keep it.
  benchmark::DoNotOptimize(listeners[0]->m_events);
}
BENCHMARK(dispatchThroughTenListenerEntries);

}  // namespace
BENCHMARK_MAIN();
