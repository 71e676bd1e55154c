#pragma once
// Base classes of the animation tree's nodes and node templates.
//
//   BlendTreeNodeTemplate         every node template: a name; makes its node
//   BlendTreeNodeBlend_Template   templates of nodes with children
//   BlendTreeNode                 every node instance: template, transition lists
//   BlendTreeNodeBlend            nodes with children (owned, in template order)
//   BlendTreeLoadContext          what load binds to: the input vector, the node map
//   ActiveNodeList                the nodes active in one frame (24 at most)
//
// Templates are shared by every actor of one actor template and never change
// after loading; each node instance keeps its own copies of anything it
// writes (procedural input caches, states).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/animation/tree/AnimInput.h"
#include "engine/animation/tree/AnimTreeResult.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class BlendTreeNode;
class ClassFactoryMap;
class SubAnimSet;
struct BlendTreeTransition;

/// Named nodes of one tree, at any depth (not owning).
using BlendTreeNodeMap = std::map<NameId, BlendTreeNode*>;

struct BlendTreeLoadContext {
  const AnimInputVector* m_inputs = nullptr;
  BlendTreeNodeMap* m_nodeMap = nullptr;
};

/// The nodes active in one frame, children before their parents.
class ActiveNodeList {
 public:
  static constexpr std::uint32_t kCapacity = 24;

  /// Appends node; past the capacity the node is refused (logged once): false.
  bool append(BlendTreeNode* node);
  bool contains(const BlendTreeNode* node) const;
  void clear() { m_count = 0; }
  std::uint32_t size() const { return m_count; }
  BlendTreeNode* operator[](std::uint32_t i) const { return m_nodes[i]; }

 private:
  BlendTreeNode* m_nodes[kCapacity] = {};
  std::uint32_t m_count = 0;
};

// ---- templates -----------------------------------------------------------------------------

class BlendTreeNodeTemplate : public TemplateObjBase {
  ORV_DECLARE_CLASS(BlendTreeNodeTemplate, TemplateObjBase)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// A new, not yet loaded node of the kind this template describes (owned by the caller).
  virtual BlendTreeNode* createNode() const = 0;
  virtual std::uint32_t getMaxChildCount() const { return 0; }

  NameId m_name;
};

/// The node-template factory of the running engine (null without an actors manager).
const ClassFactoryMap* animTreeNodeTemplateFactory();

/// A polymorphic owning list of node templates, created through the node-template factory.
void serializeNodeTemplateList(CSerializerObject& serializer, const char* name,
                               std::vector<std::unique_ptr<BlendTreeNodeTemplate>>& list,
                               std::uint32_t flags);
/// One optional node template, created through the node-template factory.
void serializeNodeTemplate(CSerializerObject& serializer, const char* name,
                           std::unique_ptr<BlendTreeNodeTemplate>& slot, std::uint32_t flags);

class BlendTreeNodeBlend_Template : public BlendTreeNodeTemplate {
  ORV_DECLARE_CLASS(BlendTreeNodeBlend_Template, BlendTreeNodeTemplate)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  std::uint32_t getMaxChildCount() const override { return 1000; }

  std::vector<std::unique_ptr<BlendTreeNodeTemplate>> m_children;
  std::int32_t m_chooseOnRestartOnly = 0;
};

// ---- nodes -------------------------------------------------------------------------------------

class BlendTreeNode : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(BlendTreeNode)
  ORV_DECLARE_CREATABLE(BlendTreeNode)

 public:
  BlendTreeNode() = default;
  BlendTreeNode(const BlendTreeNode&) = delete;
  BlendTreeNode& operator=(const BlendTreeNode&) = delete;
  ~BlendTreeNode() override = default;

  /// Stores the template and enters a named node into the context's node map.
  virtual void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate);
  /// Binds to the sub-animations of set.
  virtual void resolve(SubAnimSet* set) {}
  /// Appends the nodes active this frame (children first), then itself.
  virtual void prepare(const AnimInputVector& inputs, ActiveNodeList& list);
  /// Appends this node's leaves to result.
  virtual void evaluate(const AnimInputVector& inputs, AnimTreeResult& result, float dt) {}
  virtual void restart(const AnimInputVector& inputs) {}
  /// A transition starts away from this node.
  virtual void leave() {}
  virtual bool isValid() const { return true; }
  virtual void addOutgoingTransition(BlendTreeTransition* transition);
  virtual void addIncomingTransition(BlendTreeTransition* transition);

  const BlendTreeNodeTemplate* getTemplate() const { return m_template; }
  bool hasIncoming(const BlendTreeTransition* transition) const;
  bool hasOutgoing(const BlendTreeTransition* transition) const;
  const std::vector<BlendTreeTransition*>& getIncoming() const { return m_incoming; }

 protected:
  const BlendTreeNodeTemplate* m_template = nullptr;
  std::vector<BlendTreeTransition*> m_outgoing;
  std::vector<BlendTreeTransition*> m_incoming;
};

class BlendTreeNodeBlend : public BlendTreeNode {
  ORV_DECLARE_CLASS(BlendTreeNodeBlend, BlendTreeNode)
  ORV_DECLARE_CREATABLE(BlendTreeNodeBlend)

 public:
  void load(BlendTreeLoadContext& context, const BlendTreeNodeTemplate* nodeTemplate) override;
  void resolve(SubAnimSet* set) override;
  bool isValid() const override;
  void addOutgoingTransition(BlendTreeTransition* transition) override;
  void addIncomingTransition(BlendTreeTransition* transition) override;

  std::uint32_t getChildCount() const { return std::uint32_t(m_children.size()); }
  BlendTreeNode* getChild(std::uint32_t i) const {
    return i < m_children.size() ? m_children[i].get() : nullptr;
  }

 protected:
  /// Evaluates child i into the cleared scratch result and merges it into result.
  void evaluateChild(std::uint32_t i, const AnimInputVector& inputs, AnimTreeResult& result, float dt,
                     std::uint32_t primary, std::uint32_t dominant, float weight);
  /// Evaluates child i with dt 0 into the scratch result, which the caller reads and drops.
  const AnimTreeResult& peekChild(std::uint32_t i, const AnimInputVector& inputs);
  void restartChild(std::uint32_t i, const AnimInputVector& inputs);
  void prepareChild(std::uint32_t i, const AnimInputVector& inputs, ActiveNodeList& list);
  void leaveChild(std::uint32_t i);

  /// Null entries stand for children whose template could not make a node.
  std::vector<std::unique_ptr<BlendTreeNode>> m_children;
  /// Reused every frame so merging allocates nothing once warmed up.
  AnimTreeResult m_scratch;
};

}  // namespace ORV
