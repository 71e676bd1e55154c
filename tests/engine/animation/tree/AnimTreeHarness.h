#pragma once
// A tree without tracks for the animation tree tests: sub-animations with
// windows given in seconds (no track is loaded, so no markers are crossed),
// the inputs, and helpers that make node templates and load nodes the way
// the tree does.
//
//   TreeHarness h;
//   h.subAnim("idle", 1.0f, true);
//   h.input("speed");
//   auto play = h.play("idleNode", "idle");
//   auto node = h.load(*play);            // a loaded, resolved node
//   h.evaluate(*node, 1.0f / 60.0f);      // into h.result

#include <memory>
#include <string>

#include "engine/animation/SubAnimSet.h"
#include "engine/animation/tree/AnimTree.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "support/EngineSessionParts.h"

namespace AnimTreeTest {

inline ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

constexpr float kStep = 1.0f / 60.0f;

inline ORV::AnimInputCriterion_Template criterion(const char* input, const char* op, float value,
                                                  bool sufficient = false) {
  ORV::AnimInputCriterion_Template c;
  c.m_input = id(input);
  c.m_operator = id(op);
  c.m_value = value;
  c.m_sufficient = sufficient ? 1 : 0;
  return c;
}

class TreeHarness {
 public:
  /// A sub-animation 0..seconds.
  void subAnim(const char* name, float seconds, bool loop, bool reverse = false) {
    ORV::SubAnim sub;
    sub.m_name = id(name);
    sub.m_start = 0.0f;
    sub.m_end = seconds;
    sub.m_loop = loop ? 1 : 0;
    sub.m_reverse = reverse ? 1 : 0;
    m_setTemplate.m_subAnims.push_back(sub);
    m_setTemplate.onLoaded(ORV::WideString());
    m_set.setTemplate(&m_setTemplate);
  }

  /// Index of a declared input.
  std::size_t input(const char* name, std::uint32_t type = ORV::kAnimInputF32) {
    ORV::AnimInput in;
    in.m_name = id(name);
    in.m_type = type;
    inputs.push_back(in);
    return inputs.size() - 1;
  }
  void setF(const char* name, float v) {
    inputs[std::size_t(ORV::findAnimInput(inputs, id(name)))].setFloat(v);
  }

  static std::unique_ptr<ORV::AnimTreeNodePlayAnim_Template> play(const char* name, const char* anim) {
    auto t = std::make_unique<ORV::AnimTreeNodePlayAnim_Template>();
    if (name != nullptr) t->m_name = id(name);
    t->m_animation = id(anim);
    return t;
  }

  /// Creates, loads and resolves the node of nodeTemplate.
  std::unique_ptr<ORV::BlendTreeNode> load(const ORV::BlendTreeNodeTemplate& nodeTemplate) {
    std::unique_ptr<ORV::BlendTreeNode> node(nodeTemplate.createNode());
    ORV::BlendTreeLoadContext context{&inputs, &nodeMap};
    node->load(context, &nodeTemplate);
    node->resolve(&m_set);
    return node;
  }

  /// Builds the tree of treeTemplate and binds it to the set.
  void buildTree() {
    ORV::BlendTreeLoadContext context{&inputs, nullptr};
    tree.init(treeTemplate, context);
    tree.resolve(&m_set);
  }

  /// result := the node's leaves for one evaluation.
  const ORV::AnimTreeResult& evaluate(ORV::BlendTreeNode& node, float dt) {
    result.clear();
    node.evaluate(inputs, result, dt);
    return result;
  }

  /// The sub-animation name of leaf i.
  ORV::NameId leafAnim(std::size_t i) const {
    const ORV::SubAnimEntry* entry = result.m_leaves.at(i).m_state->getSubAnim();
    return entry != nullptr && entry->m_subAnim != nullptr ? entry->m_subAnim->m_name : ORV::NameId();
  }
  float leafWeight(std::size_t i) const { return result.m_leaves.at(i).m_weight; }

  ORV::SubAnimSet& set() { return m_set; }

  /// The random choices the nodes draw (first, so that it outlives every node).
  TestSupport::EngineSessionParts session;
  ORV::AnimInputVector inputs;
  ORV::BlendTreeNodeMap nodeMap;
  ORV::AnimTreeResult result;
  ORV::AnimTree_Template treeTemplate;
  ORV::AnimTree tree;

 private:
  ORV::SubAnimSet_Template m_setTemplate;
  ORV::SubAnimSet m_set;
};

}  // namespace AnimTreeTest
