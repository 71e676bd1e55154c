/*
 * Keeps an actor's list of child paths in step with the LinkManager and passes events along that
 * list. Serialization fills the list, onOwnerLoaded turns each path that resolves into a pair of
 * handles in the manager, and clearLinks undoes both while telling the owner. The manager stores
 * handles but the list stores paths, so delivery and iteration resolve a path at each use and pass
 * over a child that leads nowhere at that moment. The iterators at the end keep a plain index into
 * the link list or the bound children, and each walk needs a fresh iterator.
 */
#include "engine/gameplay/LinkComponent.h"

#include <cstdlib>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/LinkManager.h"
#include "engine/scene/ScenePathResolver.h"

namespace ORV {

// ---- tags ---------------------------------------------------------------------

const LinkTag* LinkChildEntry::findTag(NameId key) const {
  // The first match wins when a key stands twice. The returned pointer goes into the tags vector,
  // so it holds only until the tags change.
  for (const LinkTag& tag : tags) {
    if (tag.key == key) return &tag;
  }
  return nullptr;
}

bool LinkChildEntry::hasTag(NameId key) const { return findTag(key) != nullptr; }

bool LinkChildEntry::getFloatTag(NameId key, float& out) const {
  const LinkTag* tag = findTag(key);
  if (tag == nullptr) return false;
  // "1.5s" gives 1.5 and "abc" gives 0, both with a true result: true means that the tag exists,
  // not that its text was a number. Without the tag out is untouched, so a caller can preset its
  // default.
  out = float(std::atof(tag->value.cStr()));
  return true;
}

bool LinkChildEntry::getBoolTag(NameId key, bool& out) const {
  const LinkTag* tag = findTag(key);
  if (tag == nullptr) return false;
  if (tag->value.compare(NarrowString("true"), true)) {
    out = true;
    return true;
  }
  if (tag->value.compare(NarrowString("false"), true)) {
    out = false;
    return true;
  }
  // Text such as "1" or "yes" ends here like a missing tag, and the caller's preset value stands.
  return false;
}

bool LinkChildEntry::getNameIdTag(NameId key, NameId& out) const {
  const LinkTag* tag = findTag(key);
  if (tag == nullptr) return false;
  out = NameId::fromCString(tag->value.cStr());
  return true;
}

// ---- template -----------------------------------------------------------------

ActorComponent* LinkComponent_Template::createComponent() const { return new LinkComponent(); }

ClassId LinkComponent_Template::getComponentClassId() const { return LinkComponent::kClassId; }

// ---- component ----------------------------------------------------------------

LinkComponent::~LinkComponent() {
  // The owner is being torn down and its scene may be too: paths are not
  // resolved and no event goes out here. A deleting removal from the scene has
  // already run clearLinks with its events.
  LinkManager* links = LinkManager::instance();
  if (m_actor != nullptr && links != nullptr) links->removeAllChildLinks(m_actor->getHandle().value());
}

void LinkComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  ActorComponent::serializeFields(serializer, flags);
  // One bit of the mask is enough to go on. With none of them the child list stays as it is,
  // neither read nor written.
  if ((flags & (SerializeFlags::kInitialValues)) == 0) return;
  // a path takes at least its length word, a tag its key and length words
  serializeContainer(
      serializer, "children", m_children,
      [](CSerializerObject& s, LinkChildEntry& entry) {
        s.serializeScenePath("path", entry.path);
        serializeContainer(
            s, "tags", entry.tags,
            [](CSerializerObject& t, LinkTag& tag) {
              t.serializeNameId("key", tag.key);
              t.serializeNarrowString("value", tag.value);
            },
            8);
      },
      8);
}

void LinkComponent::onOwnerLoaded(LoadMode mode) { registerLinks(); }

void LinkComponent::onRemovedFromScene(BaseObject* scene) {
  // a plain removal (a move to another scene) keeps the links
  if (m_actor != nullptr && m_actor->isMarkedForDeletion()) clearLinks();
}

Pickable* LinkComponent::resolveChild(LinkChildEntry& entry) const {
  if (m_actor == nullptr) return nullptr;
  return ScenePathResolver::resolveFrom(*m_actor, entry.path);
}

Pickable* LinkComponent::resolveForLinking(LinkChildEntry& entry) const {
  // A path that names its scene file does not depend on the owner's place, so it also resolves
  // when the owner has no scene in common with the child.
  if (entry.path.getSceneFileFlag() != 0) return ScenePathResolver::resolveAbsolute(entry.path);
  return resolveChild(entry);
}

void LinkComponent::registerLinks() {
  LinkManager* links = LinkManager::instance();
  if (m_actor == nullptr || links == nullptr) return;
  const std::uint32_t owner = m_actor->getHandle().value();
  // Clearing first makes a repeated call harmless: addLink does not look for duplicates, so a
  // second load would otherwise record each link twice. Children that do not resolve now get no
  // link until this runs again.
  links->removeAllChildLinks(owner);
  for (LinkChildEntry& entry : m_children) {
    if (Pickable* child = resolveForLinking(entry)) links->addLink(owner, child->getHandle().value());
  }
}

void LinkComponent::clearLinks() {
  if (m_actor == nullptr) {
    m_children.clear();
    return;
  }
  LinkManager* links = LinkManager::instance();
  // Without a manager the child list is kept and no event goes out.
  if (links == nullptr) return;
  links->removeAllChildLinks(m_actor->getHandle().value());
  std::vector<LinkChildEntry> former;
  // The member list is emptied before the first event. A handler that looks at children() finds
  // the links already gone, and one that calls addChild appends to the new list without disturbing
  // this loop.
  former.swap(m_children);
  for (LinkChildEntry& entry : former) {
    Pickable* child = resolveForLinking(entry);
    if (child == nullptr) continue;
    EventOnLink event;
    event.setSender(ObjectHandle(0u));
    event.m_child = child->getHandle();
    event.m_linked = 0;
    m_actor->onEvent(&event);
  }
}

bool LinkComponent::hasChild(const ScenePath& path) const {
  for (const LinkChildEntry& entry : m_children) {
    if (entry.path.equals(path)) return true;
  }
  return false;
}

void LinkComponent::addChild(const ScenePath& path, bool registerLink) {
  // Paths are compared, not the objects they lead to: two different paths to one child both get
  // in.
  if (hasChild(path)) return;
  m_children.push_back(LinkChildEntry{path, {}});
  // The entry stays in the list even when this gives null, so a later registerLinks can still
  // record the link. The stored copy is passed because the resolver takes a mutable entry.
  Pickable* child = resolveForLinking(m_children.back());
  LinkManager* links = LinkManager::instance();
  if (registerLink && child != nullptr && links != nullptr && m_actor != nullptr) {
    links->addLink(m_actor->getHandle().value(), child->getHandle().value());
  }
}

void LinkComponent::sendEventToChildren(Event* event, bool untaggedOnly) {
  // by index: a receiver may add children
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    // The size and the entry are read anew on each pass, since an append may move the vector's
    // storage. A child added by a receiver therefore gets this event too, in the same call.
    if (untaggedOnly && !m_children[i].tags.empty()) continue;
    if (Pickable* child = resolveChild(m_children[i])) child->onEvent(event);
  }
}

// ---- iterators ----------------------------------------------------------------

Actor* LinkChildIterator::next(const NameId* key, bool invert) {
  std::vector<LinkChildEntry>& children = m_link.children();
  while (m_nextIndex < children.size()) {
    // The index moves on before the tests, so a skipped entry is not met again and the entry of a
    // returned child is at m_nextIndex - 1.
    LinkChildEntry& entry = children[m_nextIndex++];
    // Without the tag hasTag is false: with invert false the two are equal and the entry is
    // skipped, with invert true they differ and it is kept.
    if (key != nullptr && entry.hasTag(*key) == invert) continue;
    Pickable* child = m_link.resolveChild(entry);
    // The type test is what makes the static_cast below valid.
    if (child == nullptr || child->getObjectType() != ObjectType::Actor) continue;
    if (m_skipDataError && child->isDataError()) continue;
    return static_cast<Actor*>(child);
  }
  return nullptr;
}

Actor* LinkChildIterator::nextActor() { return next(nullptr, false); }

Actor* LinkChildIterator::nextActorWithTag(NameId key, bool invert) { return next(&key, invert); }

// Null before the first step. Read it right after a successful step, and do not hold the pointer
// while children are added, as it goes into the vector.
LinkChildEntry* LinkChildIterator::currentEntry() const {
  std::vector<LinkChildEntry>& children = m_link.children();
  return m_nextIndex > 0 && m_nextIndex <= children.size() ? &children[m_nextIndex - 1] : nullptr;
}

Actor* BoundChildIterator::next() {
  const EngineArray<std::uint32_t>& children = m_actor.getBoundChildren().getChildren();
  while (m_nextIndex < children.size()) {
    // resolved through the id server: a broken handle stops the program, a stale one is skipped
    BaseObject* object = ObjectHandle(children[m_nextIndex++]).getObject();
    if (object == nullptr || !object->isKindOf(Actor::kClassId)) continue;
    Actor* child = static_cast<Actor*>(object);
    if (m_skipDataError && child->isDataError()) continue;
    return child;
  }
  return nullptr;
}

// One event object goes to the children in turn, so what a receiver writes into it is seen by the
// next.
void sendEventToBoundChildren(Actor& actor, Event* event) {
  BoundChildIterator children(actor, true);
  while (Actor* child = children.next()) child->onEvent(event);
}

}  // namespace ORV
