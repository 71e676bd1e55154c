// Costs of the event paths: a broadcast over the engine's sixteen listened
// class ids (a kind test per entry, no allocation), creating an event by class
// id, and cloning one by serialization.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/EventTrigger.h"

namespace {

// Times three separate event paths, each benchmark building its own state before its loop so that
// setup stays out of the figure. The broadcast run sends one event again and again through a
// manager holding sixteen counting listeners. The other two make an event and delete it in each
// iteration, so their times cover destruction as well.
class CountingListener final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override { ++m_calls; }
  std::uint64_t m_calls = 0;
};

void broadcastOverSixteenEntries(benchmark::State& state) {
  ORV::EventManager manager;
  // Sized once, before registration, because the manager is given the address of each element and
  // growing the vector would move them.
  std::vector<CountingListener> listeners(16);
  const char* classes[] = {"EventSetBusVolume",
                           "EventSetBusReverb",
                           "EventSetBusFilter",
                           "EventBusMix",
                           "EventMetronomeSetBPM",
                           "EventRegisterCameraSubject",
                           "EventCameraShake",
                           "EventCameraIgnoreShake",
                           "EventVirtualLinkBroadcast",
                           "EventPlayerActivationChanged",
                           "EventPlayerHpChanged",
                           "EventRevertToLastCheckpoint",
                           "EventPreCheckpointSave",
                           "EventPlayerModeChanged",
                           "EventTrigger",
                           "Tav_EventTriggerVictory"};
  for (int i = 0; i < 16; ++i) manager.registerListener(ORV::NameId::fromCString(classes[i]), &listeners[i]);
  ORV::EventZoneTrigger event;
  for (auto _ : state) manager.broadcast(&event);
  // Index 14 is the listener registered for "EventTrigger"; using its count after the loop keeps
  // the counting observable to the optimizer.
  benchmark::DoNotOptimize(listeners[14].m_calls);
}
BENCHMARK(broadcastOverSixteenEntries);

void createEventById(benchmark::State& state) {
  ORV::ClassFactoryMap factory;
  // The factory starts out empty, so the classes are registered before the first lookup, and
  // outside the timed loop.
  ORV::registerEngineEventClasses(factory);
  for (auto _ : state) {
    std::unique_ptr<ORV::Event> event(ORV::createEventByClassId(factory, ORV::EventShow::kClassId));
    benchmark::DoNotOptimize(event.get());
  }
}
BENCHMARK(createEventById);

void cloneEventBySerialization(benchmark::State& state) {
  ORV::EventShow show;
  show.m_alpha = 0.25f;
  for (auto _ : state) {
    // The clone is owned by this iteration and deleted at its end, while the source event is
    // reused unchanged.
    std::unique_ptr<ORV::Event> clone(ORV::cloneEventBySerialization(show));
    benchmark::DoNotOptimize(clone.get());
  }
}
BENCHMARK(cloneEventBySerialization);

}  // namespace
BENCHMARK_MAIN();
