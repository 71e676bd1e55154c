/*
 * Builds nodes and transitions from a template and advances them one frame at a time. update first
 * serves a requested node or restart, then has the current node list its active nodes.
 * checkTransitions compares that list with the previous frame's to start, keep or drop a
 * transition, and updateTransition sets the blend length and runs the transition's node. Without a
 * running transition the current node fills the result. init must come before resolve and update,
 * and the template must outlive the tree, which keeps pointers into it.
 */
#include "engine/animation/tree/AnimTree.h"

#include <algorithm>

#include "engine/core/SerializeContainers.h"

namespace ORV {

// ============================================================================
// [SECTION] templates
// ============================================================================

void BlendTreeTransition_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeU32("blend", m_blendFrames);
  s.serializeU32("blendInterrupt", m_interruptBlendFrames);
  serializeNameIdVector(s, "from", m_from);
  serializeNameIdVector(s, "to", m_to);
  // The node is serialized only when the flags ask for data or a snapshot; otherwise m_node is
  // untouched.
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0) serializeNodeTemplate(s, "node", m_node, flags);
}

void AnimTree_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  serializeNodeTemplateList(s, "nodes", m_nodes, flags);
  serializeContainer(
      s, "transitions", m_transitions,
      [flags](CSerializerObject& c, std::unique_ptr<BlendTreeTransition_Template>& transition) {
        // Entries can arrive as null pointers and need an object before their fields can be
        // serialized.
        if (!transition) transition = std::make_unique<BlendTreeTransition_Template>();
        transition->serializeFields(c, flags);
      },
      16);
}

// ============================================================================
// [SECTION] building
// ============================================================================

void AnimTree::init(const AnimTree_Template& treeTemplate, BlendTreeLoadContext& context) {
  clear();
  m_template = &treeTemplate;
  // Loading nodes reach the name map through the context. findNode depends on that map, so the
  // top-level nodes are loaded before the transitions below look up their names.
  context.m_nodeMap = &m_nodeMap;
  for (const auto& nodeTemplate : treeTemplate.m_nodes) {
    // a top-level node without a name could never be requested
    if (nodeTemplate == nullptr || !nodeTemplate->m_name.isValid()) continue;
    std::unique_ptr<BlendTreeNode> node(nodeTemplate->createNode());
    if (!node) continue;
    node->load(context, nodeTemplate.get());
    m_nodes.push_back(std::move(node));
  }
  for (const auto& transitionTemplate : treeTemplate.m_transitions) {
    auto transition = std::make_unique<BlendTreeTransition>();
    transition->m_template = transitionTemplate.get();
    for (NameId name : transitionTemplate->m_from) {
      // Nodes receive the raw pointer. It stays valid when m_transitions grows, because the vector
      // moves the owning pointers and not the transitions. Names without a node are skipped.
      if (BlendTreeNode* node = findNode(name)) node->addOutgoingTransition(transition.get());
    }
    for (NameId name : transitionTemplate->m_to) {
      if (BlendTreeNode* node = findNode(name)) node->addIncomingTransition(transition.get());
    }
    if (transitionTemplate->m_node != nullptr) {
      transition->m_node.reset(transitionTemplate->m_node->createNode());
      if (transition->m_node) transition->m_node->load(context, transitionTemplate->m_node.get());
    }
    m_transitions.push_back(std::move(transition));
  }
}

void AnimTree::resolve(SubAnimSet* set) {
  for (auto& node : m_nodes) node->resolve(set);
  for (auto& transition : m_transitions) {
    if (transition->m_node) transition->m_node->resolve(set);
  }
}

// m_requestedNode, m_restart and m_skipTransitions are not reset, so a request made before init is
// served by the first update after it.
void AnimTree::clear() {
  m_nodes.clear();
  m_nodeMap.clear();
  m_transitions.clear();
  m_currentNode = nullptr;
  m_previousTransition = nullptr;
  m_currentTransition = nullptr;
  m_result.clear();
  m_active.clear();
}

BlendTreeNode* AnimTree::findNode(NameId name) const {
  auto it = m_nodeMap.find(name);
  return it != m_nodeMap.end() ? it->second : nullptr;
}

bool AnimTree::isValid() const {
  for (const auto& node : m_nodes) {
    if (!node->isValid()) return false;
  }
  for (const auto& transition : m_transitions) {
    if (transition->m_node && !transition->m_node->isValid()) return false;
  }
  return true;
}

// ============================================================================
// [SECTION] update
// ============================================================================

void AnimTree::update(const AnimInputVector& inputs, float dt) {
  if (m_requestedNode.isValid()) {
    BlendTreeNode* node = findNode(m_requestedNode);
    // The request is consumed even when no node has that name. Requesting the node already current
    // lets it play on unless m_restart is set.
    m_requestedNode = NameId();
    if (node != nullptr && node != m_currentNode) {
      m_currentNode = node;
      node->restart(inputs);
      setTransition(nullptr);
    } else if (m_currentNode != nullptr && m_restart != 0) {
      m_currentNode->restart(inputs);
    }
  } else if (m_restart != 0 && m_currentNode != nullptr) {
    m_currentNode->restart(inputs);
  }
  if (m_currentNode == nullptr) return;

  m_transitionBlendFrames = -1;
  m_restart = 0;
  m_previousTransition = m_currentTransition;
  // A copy is needed because m_active is refilled in place and checkTransitions needs both frames'
  // lists.
  const ActiveNodeList previous = m_active;
  m_active.clear();
  m_currentNode->prepare(inputs, m_active);

  if (m_skipTransitions != 0) {
    // The skip lasts for one update. m_active has already been refilled, so the next update
    // compares against this frame's nodes and does not start the skipped transition late.
    m_skipTransitions = 0;
    m_previousTransition = nullptr;
    m_currentTransition = nullptr;
  } else {
    checkTransitions(previous);
    updateTransition(inputs, dt);
    // A transition still running has already written the result. One that finished this frame, or
    // that has no node, is null by now, so the current node is evaluated in the same frame.
    if (m_currentTransition != nullptr) return;
  }
  m_result.clear();
  m_currentNode->evaluate(inputs, m_result, dt);
}

void AnimTree::checkTransitions(const ActiveNodeList& previous) {
  if (previous.size() == 0 || m_active.size() == 0) return;
  for (std::uint32_t a = 0; a < m_active.size(); ++a) {
    BlendTreeNode* node = m_active[a];
    // The scan ends at the first node that was already active, so only the newly active nodes
    // listed before it can start a transition.
    if (previous.contains(node)) return;
    if (m_currentTransition != nullptr) {
      // The running transition also leads to this node, so it continues.
      if (node->hasIncoming(m_currentTransition)) return;
      setTransition(nullptr);
    }
    // Without a matching transition the change is a hard cut; updateTransition replaces the 0 if
    // one is chosen.
    m_transitionBlendFrames = 0;
    for (BlendTreeTransition* candidate : node->getIncoming()) {
      bool rejected = false;
      for (std::uint32_t p = 0; p < previous.size(); ++p) {
        // A transition is refused when a previous node is already among its targets. With an empty
        // from list and targets walk and run, it starts from idle to run but not from walk to run.
        // Candidates are tried in order and the first match wins.
        if (previous[p]->hasIncoming(candidate)) {
          rejected = true;
          break;
        }
        if (previous[p]->hasOutgoing(candidate)) {
          setTransition(candidate);
          return;
        }
      }
      if (!rejected && candidate->m_template->m_from.empty()) {
        setTransition(candidate);
        return;
      }
    }
  }
}

void AnimTree::setTransition(BlendTreeTransition* transition) {
  if (transition == m_currentTransition) return;
  m_currentTransition = transition;
  // The current node is told to leave only when a transition starts, not when one is cleared.
  if (transition != nullptr && m_currentNode != nullptr) m_currentNode->leave();
}

void AnimTree::updateTransition(const AnimInputVector& inputs, float dt) {
  BlendTreeTransition* previous = m_previousTransition;
  BlendTreeTransition* current = m_currentTransition;
  if (current == nullptr) {
    if (previous != nullptr) m_transitionBlendFrames = 0;
    return;
  }
  if (previous != current) {
    const BlendTreeTransition_Template& data = *current->m_template;
    // A nonzero blendFrames takes precedence. With blendFrames 0 and interruptBlendFrames 4, the
    // blend is 4 frames if another transition was running and 0 otherwise.
    if (data.m_blendFrames != 0) {
      m_transitionBlendFrames = std::int32_t(data.m_blendFrames);
    } else if (previous != nullptr && data.m_interruptBlendFrames != 0) {
      m_transitionBlendFrames = std::int32_t(data.m_interruptBlendFrames);
    } else {
      m_transitionBlendFrames = 0;
    }
    if (current->m_node) {
      current->m_node->restart(inputs);
    } else {
      // A transition without a node is only a cross-fade: it ends at once but leaves its blend
      // length set. A transition that gets past this point therefore has a node to evaluate.
      setTransition(nullptr);
    }
  }
  if (m_currentTransition == nullptr) return;
  m_result.clear();
  m_currentTransition->m_node->evaluate(inputs, m_result, dt);
  if (m_result.m_finished != 0) m_currentTransition = nullptr;
}

}  // namespace ORV
