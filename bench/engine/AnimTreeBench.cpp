// One frame of 100 animation trees: each chooses by a speed input between an
// idle node, a three-way speed blend and a two-step sequence, cross-fading
// over 0.2 s, with the input moving every frame so that fades and blends run
// all the time. Measures the tree updates alone (no posing, no drawing): the
// cost an animated component adds to the light component's frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/SubAnimSet.h"
#include "engine/animation/tree/AnimTree.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "engine/core/EngineStep.h"

namespace {

constexpr std::uint32_t kTrees = 100;

ORV::NameId id(const std::string& text) { return ORV::NameId::fromStdString(text); }

std::unique_ptr<ORV::AnimTreeNodePlayAnim_Template> play(const std::string& anim) {
  auto t = std::make_unique<ORV::AnimTreeNodePlayAnim_Template>();
  t->m_animation = id(anim);
  return t;
}

ORV::AnimInputCriterion_Template speedBelow(float value) {
  ORV::AnimInputCriterion_Template c;
  c.m_input = id("speed");
  c.m_operator = id("<");
  c.m_value = value;
  return c;
}

/// The shared template: "move" chooses idle (< 0.5), the speed blend (< 3), else the sequence.
std::unique_ptr<ORV::AnimTree_Template> makeTemplate() {
  auto tree = std::make_unique<ORV::AnimTree_Template>();
  auto move = std::make_unique<ORV::BlendTreeNodeChooseBranch_Template>();
  move->m_name = id("move");
  move->m_blendTime = 0.2f;
  move->m_children.push_back(play("idle"));
  auto blend = std::make_unique<ORV::BlendTreeNodeBlendBranches_Template>();
  blend->m_inputName = id("speed");
  blend->m_thresholds = {0.5f, 1.5f, 2.5f};
  for (const char* anim : {"walk", "trot", "run"}) blend->m_children.push_back(play(anim));
  move->m_children.push_back(std::move(blend));
  auto sequence = std::make_unique<ORV::AnimTreeNodeSequence_Template>();
  sequence->m_loops = -1;
  for (const char* anim : {"jump", "land"}) sequence->m_children.push_back(play(anim));
  move->m_children.push_back(std::move(sequence));
  move->m_branchCriteria = {{speedBelow(0.5f)}, {speedBelow(3.0f)}, {}};
  tree->m_nodes.push_back(std::move(move));
  return tree;
}

struct Character {
  ORV::SubAnimSet set;
  ORV::AnimInputVector inputs;
  ORV::AnimTree tree;
};

void BM_AnimTreeFrame(benchmark::State& state) {
  ORV::SubAnimSet_Template setTemplate;
  for (const char* name : {"idle", "walk", "trot", "run", "jump", "land"}) {
    ORV::SubAnim sub;
    sub.m_name = id(name);
    sub.m_end = 0.5f;
    sub.m_loop = std::string(name) == "jump" || std::string(name) == "land" ? 0 : 1;
    setTemplate.m_subAnims.push_back(sub);
  }
  setTemplate.onLoaded(ORV::WideString());
  const std::unique_ptr<ORV::AnimTree_Template> treeTemplate = makeTemplate();
  std::vector<std::unique_ptr<Character>> characters;
  for (std::uint32_t i = 0; i < kTrees; ++i) {
    auto c = std::make_unique<Character>();
    c->set.setTemplate(&setTemplate);
    ORV::AnimInput speed;
    speed.m_name = id("speed");
    c->inputs.push_back(speed);
    ORV::BlendTreeLoadContext context{&c->inputs, nullptr};
    c->tree.init(*treeTemplate, context);
    c->tree.resolve(&c->set);
    c->tree.m_requestedNode = id("move");
    characters.push_back(std::move(c));
  }
  std::uint32_t frame = 0;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kTrees; ++i) {
      Character& c = *characters[i];
      // each character sweeps 0..4 over two seconds, out of step with the others
      const std::uint32_t phase = (frame + i * 7) % 120;
      c.inputs[0].setFloat(float(phase) / 30.0f);
      c.tree.update(c.inputs, ORV::kEngineStep);
      benchmark::DoNotOptimize(c.tree.getResult().m_leaves.data());
    }
    ++frame;
  }
}
// one iteration is one frame of every tree
BENCHMARK(BM_AnimTreeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
