#pragma once
// AnimTree: the data-driven animation tree an animated component owns.
//
// AnimTree_Template (inside the component template) lists the top-level node
// templates and the transition templates. The tree builds one node per named
// top-level template (children are built by their parents) and one
// transition per transition template. Every frame the component feeds the
// inputs and the frame time; the tree switches to a requested node, starts
// and runs transitions between nodes, and evaluates the current node (or the
// running transition's node) into its result: weighted leaves, a finished
// flag and the cross-fade length to start.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/tree/BlendTreeNode.h"

namespace ORV {

class BlendTreeTransition_Template : public TemplateObj {
  ORV_DECLARE_CLASS(BlendTreeTransition_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(BlendTreeTransition_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// Nodes the transition leaves; empty: from any node.
  std::vector<NameId> m_from;
  std::vector<NameId> m_to;
  /// Played while the transition runs; null: a cross-fade only.
  std::unique_ptr<BlendTreeNodeTemplate> m_node;
  /// Cross-fade frames (1/60 s) when the transition starts.
  std::uint32_t m_blendFrames = 0;
  /// Used instead of a zero blendFrames when the transition interrupts another.
  std::uint32_t m_interruptBlendFrames = 4;
};

struct BlendTreeTransition {
  const BlendTreeTransition_Template* m_template = nullptr;
  std::unique_ptr<BlendTreeNode> m_node;
};

class AnimTree_Template : public TemplateObj {
  ORV_DECLARE_CLASS(AnimTree_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(AnimTree_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::vector<std::unique_ptr<BlendTreeNodeTemplate>> m_nodes;
  std::vector<std::unique_ptr<BlendTreeTransition_Template>> m_transitions;
};

class AnimTree {
 public:
  AnimTree() = default;
  AnimTree(const AnimTree&) = delete;
  AnimTree& operator=(const AnimTree&) = delete;
  ~AnimTree() { clear(); }

  /// Builds the nodes and transitions of treeTemplate; the context's inputs
  /// are the component's input vector (criteria bind to it).
  void init(const AnimTree_Template& treeTemplate, BlendTreeLoadContext& context);
  /// Binds every node and transition node to the sub-animations of set.
  void resolve(SubAnimSet* set);
  void clear();
  /// One frame (dt not 0): requests, transitions, evaluation into the result.
  void update(const AnimInputVector& inputs, float dt);
  bool isValid() const;

  // ---- read and written by the component ------------------------------------------------
  const AnimTreeResult& getResult() const { return m_result; }
  BlendTreeNode* getCurrentNode() const { return m_currentNode; }
  const BlendTreeTransition* getCurrentTransition() const { return m_currentTransition; }
  BlendTreeNode* findNode(NameId name) const;
  std::uint32_t getNodeCount() const { return std::uint32_t(m_nodes.size()); }
  BlendTreeNode* getNode(std::uint32_t i) const { return i < m_nodes.size() ? m_nodes[i].get() : nullptr; }
  const AnimTree_Template* getTemplate() const { return m_template; }
  const ActiveNodeList& getActiveNodes() const { return m_active; }

  NameId m_requestedNode;
  /// -1 no change, 0 stop any cross-fade, n > 0 start one over n frames.
  std::int32_t m_transitionBlendFrames = 0;
  std::uint32_t m_restart = 0;
  std::uint32_t m_skipTransitions = 0;

 private:
  void setTransition(BlendTreeTransition* transition);
  void checkTransitions(const ActiveNodeList& previous);
  void updateTransition(const AnimInputVector& inputs, float dt);

  const AnimTree_Template* m_template = nullptr;
  std::vector<std::unique_ptr<BlendTreeNode>> m_nodes;
  BlendTreeNodeMap m_nodeMap;
  std::vector<std::unique_ptr<BlendTreeTransition>> m_transitions;
  AnimTreeResult m_result;
  ActiveNodeList m_active;
  BlendTreeNode* m_currentNode = nullptr;
  BlendTreeTransition* m_previousTransition = nullptr;
  BlendTreeTransition* m_currentTransition = nullptr;
};

}  // namespace ORV
