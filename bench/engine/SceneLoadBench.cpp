// Loading a cooked scene of 10,000 actors through the scene manager (read the
// file, build every actor from a template of three components read through the
// template database, run every load step, flush), against reading the same
// file's bytes through the file manager. Counters: "ns_per_actor" and
// "x_file_read", the load time over the plain read.
//
// Destroying scenes of 1,000 to 16,000 such actors, each against loading the
// same scene: "x_load" is the destruction time over the load time, and
// "ns_per_actor" shows whether destruction grows linearly. Times are the main
// thread's CPU time, so the machine's load does not count.
//
//   ./build/<dir>/bench/engine/bench_engine_scene_load

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/core/SerializeContainers.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/files/File.h"
#include "framework/files/IPFileMgr.h"
#include "platform/system/Paths.h"
#include "support/ThreadCpuTime.h"

namespace {

constexpr int kActors = 10000;

// The actors' template: a graphic, a physics and a texture graphic component.
const char* const kCrateTemplate = R"({"NAME": "Actor_Template", "COMPONENTS": [
  {"NAME": "GraphicComponent_Template"}, {"NAME": "PhysComponent_Template"},
  {"NAME": "TextureGraphicComponent_Template"}]})";

/// A data folder holding the cooked scene, and the engine objects a load needs.
class LoadEnv {
 public:
  explicit LoadEnv(int actors = kActors) {
    m_root =
        std::filesystem::temp_directory_path() /
        ("tavrin_scene_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(m_root / "data");
    Platform::Paths::setDataRoot((m_root / "data").string());
    Platform::Paths::setUserDir((m_root / "user").string());
    TavrinCook::Json description = {{"ACTORS", TavrinCook::Json::array()}};
    for (int i = 0; i < actors; ++i) {
      description["ACTORS"].push_back({{"NAME", "Actor"},
                                       {"USERFRIENDLY", "actor" + std::to_string(i)},
                                       {"LUA", "actors/crate.act"},
                                       {"POS2D", {float(i % 100) * 3.0f, float(i / 100) * 3.0f}},
                                       {"RELATIVEBOUNDINGBOX", {{"MIN", {-1, -1}}, {"MAX", {1, 1}}}}});
    }
    const std::vector<std::uint8_t> bytes = TavrinCook::cookScene(description);
    fileBytes = bytes.size();
    write("crowd.isc.ckd", bytes);
    // the actors' template, read once through the template database
    std::vector<std::uint8_t> crate;
    std::string error;
    const auto registry = TavrinCook::CookRegistry::forRunningEngine();
    if (!TavrinCook::cookDescription(*registry, TavrinCook::Json::parse(kCrateTemplate), crate, error)) {
      std::fprintf(stderr, "crate template: %s\n", error.c_str());
      std::abort();
    }
    write("crate.act.ckd", crate);
  }
  ~LoadEnv() {
    Platform::Paths::reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  std::size_t fileBytes = 0;

 private:
  void write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(m_root / "data" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path m_root;
  Vesk::IPFileMgr m_files;

 public:
  ORV::EngineRuntime engine;
};

double secondsOfFileRead() {
  constexpr int kReads = 20;
  const double start = BenchSupport::threadCpuSeconds();
  for (int i = 0; i < kReads; ++i) {
    Vesk::File file("crowd.isc.ckd");
    file.load();
    std::uint64_t size = 0;
    benchmark::DoNotOptimize(file.getContent(&size));
    file.releaseData();
  }
  return (BenchSupport::threadCpuSeconds() - start) / kReads;
}

void BM_LoadSceneOf10000Actors(benchmark::State& state) {
  LoadEnv env;
  const double readSeconds = secondsOfFileRead();
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString("levels/crowd.isc");
  double loadSeconds = 0.0;
  for (auto _ : state) {
    const double start = BenchSupport::threadCpuSeconds();
    ORV::Scene* scene = env.engine.scenes().loadScene(request, true, true, true);
    loadSeconds += BenchSupport::threadCpuSeconds() - start;
    if (scene->getActors().size() != std::uint32_t(kActors)) std::abort();
    if (scene->getActors()[0]->getObjectType() != ORV::ObjectType::Actor) std::abort();
    state.PauseTiming();
    env.engine.scenes().destroyScene(scene);
    state.ResumeTiming();
  }
  const double perLoad = loadSeconds / double(state.iterations());
  state.counters["actors"] = kActors;
  state.counters["file_bytes"] = double(env.fileBytes);
  state.counters["ns_per_actor"] = perLoad * 1e9 / kActors;
  state.counters["x_file_read"] = perLoad / readSeconds;
}
BENCHMARK(BM_LoadSceneOf10000Actors)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DestroySceneAgainstLoadingIt(benchmark::State& state) {
  const int actors = static_cast<int>(state.range(0));
  LoadEnv env(actors);
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString("levels/crowd.isc");
  double loadSeconds = 0.0, destroySeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const double t0 = BenchSupport::threadCpuSeconds();
    ORV::Scene* scene = env.engine.scenes().loadScene(request, true, true, true);
    const double t1 = BenchSupport::threadCpuSeconds();
    if (scene->getActors().size() != std::uint32_t(actors)) std::abort();
    state.ResumeTiming();
    env.engine.scenes().destroyScene(scene);
    const double t2 = BenchSupport::threadCpuSeconds();
    loadSeconds += t1 - t0;
    destroySeconds += t2 - t1;
  }
  const double n = double(state.iterations());
  state.counters["actors"] = actors;
  state.counters["ns_per_actor"] = destroySeconds / n * 1e9 / actors;
  state.counters["x_load"] = loadSeconds > 0.0 ? destroySeconds / loadSeconds : 0.0;
}
BENCHMARK(BM_DestroySceneAgainstLoadingIt)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000);

}  // namespace

BENCHMARK_MAIN();
