/*
 * Shared groundwork for the animation tree: loading node templates, building nodes from them and
 * passing calls down to children. A blend node's load creates one child per child template and
 * loads it in turn, so a whole tree is built from its root; resolve and the transition calls then
 * walk the same children. During a frame, blend nodes evaluate their children one at a time
 * through a single scratch result and merge each into their own. The active list records which
 * nodes take part, up to a fixed limit.
 */
#include "engine/animation/tree/BlendTreeNode.h"

#include <algorithm>

#include "engine/actors/ActorServices.h"
#include "engine/core/SerializeContainers.h"
#include "platform/Log.h"

namespace ORV {

// ============================================================================
// [SECTION] active node list
// ============================================================================

bool ActiveNodeList::append(BlendTreeNode* node) {
  if (m_count >= kCapacity) {
    // The flag is static, so the message appears once per run of the program, not once per list or
    // frame.
    static bool s_logged = false;
    if (!s_logged) {
      Platform::logLine("ANIM",
                        "more than %u animation tree nodes active in one frame; the rest are not tracked",
                        kCapacity);
      s_logged = true;
    }
    return false;
  }
  m_nodes[m_count++] = node;
  return true;
}

// A node refused by a full list is reported as not contained, even though it may be active.
bool ActiveNodeList::contains(const BlendTreeNode* node) const {
  for (std::uint32_t i = 0; i < m_count; ++i) {
    if (m_nodes[i] == node) return true;
  }
  return false;
}

// ============================================================================
// [SECTION] templates
// ============================================================================

const ClassFactoryMap* animTreeNodeTemplateFactory() { return actorServices().animTreeNodeTemplateFactory; }

void serializeNodeTemplateList(CSerializerObject& s, const char* name,
                               std::vector<std::unique_ptr<BlendTreeNodeTemplate>>& list,
                               std::uint32_t flags) {
  const ClassFactoryMap* factory = animTreeNodeTemplateFactory();
  // Node templates nested in the data must be created by the node factory, so it becomes the
  // default while they are read. The earlier default is put back afterwards for whatever the
  // serializer handles next. Without a node factory the current default stays in place.
  const ClassFactoryMap* saved = s.getDefaultFactory();
  if (factory != nullptr) s.setDefaultFactory(factory);
  serializePolymorphicList(s, name, list, factory, flags);
  s.setDefaultFactory(saved);
}

void serializeNodeTemplate(CSerializerObject& s, const char* name,
                           std::unique_ptr<BlendTreeNodeTemplate>& slot, std::uint32_t flags) {
  const ClassFactoryMap* factory = animTreeNodeTemplateFactory();
  const ClassFactoryMap* saved = s.getDefaultFactory();
  if (factory != nullptr) s.setDefaultFactory(factory);
  serializePolymorphicObject(s, name, slot, factory, flags);
  s.setDefaultFactory(saved);
}

void BlendTreeNodeTemplate::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  (void)flags;
  s.serializeNameId("name", m_name);
}

void BlendTreeNodeBlend_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  BlendTreeNodeTemplate::serializeFields(s, flags);
  // Children are handled only when the flags ask for data or a snapshot; the name and the choice
  // flag are handled in every case.
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0)
    serializeNodeTemplateList(s, "children", m_children, flags);
  s.serializeI32("chooseOnRestartOnly", m_chooseOnRestartOnly);
}

// ============================================================================
// [SECTION] nodes
// ============================================================================

void BlendTreeNode::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  m_template = nodeTemplate;
  // Unnamed nodes are not entered. If two nodes share a name, the one loaded last takes the map
  // entry.
  if (nodeTemplate != nullptr && nodeTemplate->m_name.isValid() && context.m_nodeMap != nullptr) {
    (*context.m_nodeMap)[nodeTemplate->m_name] = this;
  }
}

void BlendTreeNode::prepare(const AnimInputVector& inputs, ActiveNodeList& list) {
  (void)inputs;
  list.append(this);
}

void BlendTreeNode::addOutgoingTransition(BlendTreeTransition* transition) {
  m_outgoing.push_back(transition);
}

void BlendTreeNode::addIncomingTransition(BlendTreeTransition* transition) {
  m_incoming.push_back(transition);
}

bool BlendTreeNode::hasIncoming(const BlendTreeTransition* transition) const {
  return std::find(m_incoming.begin(), m_incoming.end(), transition) != m_incoming.end();
}

bool BlendTreeNode::hasOutgoing(const BlendTreeTransition* transition) const {
  return std::find(m_outgoing.begin(), m_outgoing.end(), transition) != m_outgoing.end();
}

void BlendTreeNodeBlend::load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) {
  BlendTreeNode::load(context, nodeTemplate);
  m_children.clear();
  const auto* blend = dynamic_cast<const BlendTreeNodeBlend_Template*>(nodeTemplate);
  // A template that is not a blend template leaves the node without children; the old ones are
  // already gone by then.
  if (blend == nullptr) return;
  for (const auto& childTemplate : blend->m_children) {
    std::unique_ptr<BlendTreeNode> child(childTemplate != nullptr ? childTemplate->createNode() : nullptr);
    if (child) child->load(context, childTemplate.get());
    // A null child is stored too, so that index i means the same child here and in the template.
    m_children.push_back(std::move(child));
  }
}

void BlendTreeNodeBlend::resolve(SubAnimSet* set) {
  for (auto& child : m_children) {
    if (child) child->resolve(set);
  }
}

// One missing or invalid child makes the whole node invalid, while a node with no children counts
// as valid.
bool BlendTreeNodeBlend::isValid() const {
  for (const auto& child : m_children) {
    if (!child || !child->isValid()) return false;
  }
  return true;
}

// The transition is recorded throughout the subtree, so hasOutgoing also answers true on a nested
// node when the transition was added to one of its ancestors.
void BlendTreeNodeBlend::addOutgoingTransition(BlendTreeTransition* transition) {
  BlendTreeNode::addOutgoingTransition(transition);
  for (auto& child : m_children) {
    if (child) child->addOutgoingTransition(transition);
  }
}

void BlendTreeNodeBlend::addIncomingTransition(BlendTreeTransition* transition) {
  BlendTreeNode::addIncomingTransition(transition);
  for (auto& child : m_children) {
    if (child) child->addIncomingTransition(transition);
  }
}

void BlendTreeNodeBlend::evaluateChild(std::uint32_t i, const AnimInputVector& inputs, AnimTreeResult& result,
                                       float dt, std::uint32_t primary, std::uint32_t dominant,
                                       float weight) {
  BlendTreeNode* child = getChild(i);
  if (child == nullptr) return;
  // The scratch result is shared by all children of this node, so it must be cleared before each
  // one and merged before the next. Nested blend nodes have their own, so the recursion does not
  // overwrite it. The result passed in must not be this scratch.
  m_scratch.clear();
  child->evaluate(inputs, m_scratch, dt);
  result.merge(m_scratch, primary, dominant, weight);
}

// The reference stays meaningful only until the next evaluateChild or peekChild on this node,
// which reuse the same scratch. A missing child gives an empty result with progress 0. The child
// is really evaluated, so with dt 0 an input-driven cursor still moves to its input.
const AnimTreeResult& BlendTreeNodeBlend::peekChild(std::uint32_t i, const AnimInputVector& inputs) {
  m_scratch.clear();
  if (BlendTreeNode* child = getChild(i)) child->evaluate(inputs, m_scratch, 0.0f);
  return m_scratch;
}

// Like the two helpers below, does nothing for a null child or an index past the end, since
// getChild returns null for both.
void BlendTreeNodeBlend::restartChild(std::uint32_t i, const AnimInputVector& inputs) {
  if (BlendTreeNode* child = getChild(i)) child->restart(inputs);
}

void BlendTreeNodeBlend::prepareChild(std::uint32_t i, const AnimInputVector& inputs, ActiveNodeList& list) {
  if (BlendTreeNode* child = getChild(i)) child->prepare(inputs, list);
}

void BlendTreeNodeBlend::leaveChild(std::uint32_t i) {
  if (BlendTreeNode* child = getChild(i)) child->leave();
}

}  // namespace ORV
