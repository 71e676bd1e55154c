#pragma once
// LinkComponent: the children an actor is linked to in scene data, each a
// ScenePath with text tags keyed by NameId ("delay" and the keys of other
// components). When its actor loads it records the links in the LinkManager
// (both directions); it sends events at once to its children, and the
// iterators walk them. Delayed sending is DelayedLinkEventQueue's.
//
// Two resolutions of a child path: link bookkeeping resolves an absolute path
// from the world's scenes and a relative one from the owner; delivery and
// iteration always resolve from the owner, so a child written as an absolute
// path is linked but never receives events and is never iterated.
//
// Also here: BoundChildIterator and sendEventToBoundChildren over an actor's
// bound children, which tweens use next to the links.

#include <cstdint>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/core/NameId.h"
#include "engine/core/NarrowString.h"
#include "engine/core/ScenePath.h"

namespace ORV {

class Actor;
class Pickable;

/// One tag of a link child: a hashed key and its text.
struct LinkTag {
  NameId key;
  NarrowString value;
};

/// One child of a link component: where it is and its tags.
struct LinkChildEntry {
  ScenePath path;
  std::vector<LinkTag> tags;

  bool hasTag(NameId key) const;
  /// The first tag of key parsed with atof rules (0 for text that is no number); false without the tag.
  bool getFloatTag(NameId key, float& out) const;
  /// "true" or "false" ignoring case; false for other text or without the tag (out untouched).
  bool getBoolTag(NameId key, bool& out) const;
  /// The NameId of the first tag's text (invalid for empty text); false without the tag.
  bool getNameIdTag(NameId key, NameId& out) const;

 private:
  const LinkTag* findTag(NameId key) const;
};

class LinkComponent_Template final : public TemplateActorComponent {
  ORV_DECLARE_CLASS(LinkComponent_Template, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(LinkComponent_Template)

 public:
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;
};

class LinkComponent final : public ActorComponent {
  ORV_DECLARE_CLASS(LinkComponent, ActorComponent)
  ORV_DECLARE_CREATABLE(LinkComponent)

 public:
  LinkComponent() = default;
  /// Removes the owner's links from the manager (without events: see clearLinks).
  ~LinkComponent() override;

  /// The children, in the data groups only (never in the checkpoint groups alone).
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  /// Registers the links.
  void onOwnerLoaded(LoadMode mode) override;
  /// Clears the links when the actor leaves its scene to be deleted.
  void onRemovedFromScene(BaseObject* scene) override;

  /// Rebuilds the owner's links in the LinkManager from the child list.
  void registerLinks();
  /// Removes the owner's links and empties the child list, sending the owner an
  /// EventOnLink (linked 0) for each former child that resolves.
  void clearLinks();
  bool hasChild(const ScenePath& path) const;
  /// Appends a child without tags unless the path is already there; records
  /// the link when registerLink is set and the child resolves.
  void addChild(const ScenePath& path, bool registerLink);
  /// Delivers event at once to every child that resolves from the owner
  /// (only to children without tags when untaggedOnly); the same object
  /// goes to each child in turn.
  void sendEventToChildren(Event* event, bool untaggedOnly);

  /// The child resolved from the owner (delivery rule); null when it leads nowhere.
  Pickable* resolveChild(LinkChildEntry& entry) const;
  /// The child by the bookkeeping rule: absolute from the world's scenes, else from the owner.
  Pickable* resolveForLinking(LinkChildEntry& entry) const;
  std::vector<LinkChildEntry>& children() { return m_children; }
  const std::vector<LinkChildEntry>& children() const { return m_children; }

 private:
  std::vector<LinkChildEntry> m_children;
};

/// Walks a link component's children that resolve to actors; made on the stack.
class LinkChildIterator final {
 public:
  LinkChildIterator(LinkComponent& link, bool skipDataError) : m_link(link), m_skipDataError(skipDataError) {}
  /// The next child that resolves to an actor (and, with skipDataError, is not
  /// in data error); null at the end.
  Actor* nextActor();
  /// The same among the children having a tag of key (invert: not having one).
  Actor* nextActorWithTag(NameId key, bool invert);
  /// The entry of the child last returned.
  LinkChildEntry* currentEntry() const;

 private:
  Actor* next(const NameId* key, bool invert);

  LinkComponent& m_link;
  bool m_skipDataError;
  std::uint32_t m_nextIndex = 0;
};

/// Walks the live bound children of an actor; made on the stack.
class BoundChildIterator final {
 public:
  BoundChildIterator(Actor& actor, bool skipDataError) : m_actor(actor), m_skipDataError(skipDataError) {}
  /// The next live bound child (skipping those in data error when asked); null at the end.
  Actor* next();

 private:
  Actor& m_actor;
  bool m_skipDataError;
  std::uint32_t m_nextIndex = 0;
};

/// Delivers event to every live bound child of actor not in data error (not to the actor).
void sendEventToBoundChildren(Actor& actor, Event* event);

}  // namespace ORV
