/*
 * Copies the animation of the parent actor's current AI action onto this actor. activate looks up
 * the link parent once and keeps its handle, while findParent turns a handle into an actor at
 * every update. update then reads the animation name from the parent action's template and stops
 * if it equals m_currentAnim. Otherwise it sets that animation or the fallback and records in
 * m_currentAnim which one it chose.
 */
#include "engine/ai/AIReplicateParentAnimBehavior.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/gameplay/LinkManager.h"

namespace ORV {

void AIReplicateParentAnimBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIReplicateParentAnimBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  s.serializeI32("useBindParent", m_useBindParent);
  s.serializeNameId("fallbackAnim", m_fallbackAnim);
  serializeContainer(
      s, "replacedAnims", m_replacedAnims,
      [](CSerializerObject& c, NameId& value) { c.serializeNameId("VAL", value); }, 4);
}

AIBehavior* AIReplicateParentAnimBehavior_Template::createBehavior() const {
  return new AIReplicateParentAnimBehavior();
}

void AIReplicateParentAnimBehavior::activate() {
  const auto* t = dynamic_cast<const AIReplicateParentAnimBehavior_Template*>(m_template);
  // Only a link parent is stored here; a bind parent is read afresh in findParent, so a later
  // change of binding is followed.
  if (t == nullptr || t->m_useBindParent != 0 || m_actor == nullptr || m_actor->getLinkComponent() == nullptr)
    return;
  const LinkManager* links = LinkManager::instance();
  if (links == nullptr) return;
  const LinkManager::HandleList* parents = links->parentsOf(m_actor->getHandle().value());
  if (parents != nullptr && parents->size() > 0) m_parent = (*parents)[0];
}

// Gives null when there is no parent to follow, and a released binding counts as none. Callers
// must not keep the pointer, since the parent may be gone by the next frame.
Actor* AIReplicateParentAnimBehavior::findParent() const {
  const auto* t = dynamic_cast<const AIReplicateParentAnimBehavior_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return nullptr;
  if (t->m_useBindParent == 0) return Actor::fromHandle(ObjectHandle(m_parent));
  const ActorBindData* bind = m_actor->getBindData();
  if (bind == nullptr || bind->m_released != 0) return nullptr;
  return Actor::fromHandle(bind->m_parent);
}

void AIReplicateParentAnimBehavior::update(float /*dt*/) {
  const auto* t = dynamic_cast<const AIReplicateParentAnimBehavior_Template*>(m_template);
  Actor* parent = findParent();
  if (t == nullptr || parent == nullptr || m_animLight == nullptr) return;
  // Keeps its default value if the parent has no AI component, behaviour, action or action
  // template; that value then passes through the same tests as a real name.
  NameId parentAnim;
  if (auto* ai = dynamic_cast<AIComponent*>(parent->findAIComponent())) {
    const AIBehavior* behavior = ai->getCurrentBehavior();
    const AIAction* action = behavior != nullptr ? behavior->getCurrentAction() : nullptr;
    if (action != nullptr && action->getTemplate() != nullptr)
      parentAnim = action->getTemplate()->m_animation;
  }
  if (parentAnim == m_currentAnim) return;
  const bool replaced =
      std::find(t->m_replacedAnims.begin(), t->m_replacedAnims.end(), parentAnim) != t->m_replacedAnims.end();
  if (replaced) {
    // Say the parent walks, walk is listed and the fallback is idle: the first update sets idle.
    // At the next one walk still differs from m_currentAnim, gets here again and stops, so idle is
    // not restarted.
    if (!t->m_fallbackAnim.isValid() || t->m_fallbackAnim == m_currentAnim) return;
    m_currentAnim = t->m_fallbackAnim;
    m_animLight->setAnim(m_currentAnim, -1);
    return;
  }
  // Recorded before the lookup, so without a valid fallback a name the set lacks is looked up once
  // and not at every update.
  m_currentAnim = parentAnim;
  if (m_animLight->getSubAnimSet().findSubAnim(parentAnim) != nullptr) {
    m_animLight->setAnim(parentAnim, -1);
  } else if (t->m_fallbackAnim.isValid() && t->m_fallbackAnim != m_currentAnim) {
    m_currentAnim = t->m_fallbackAnim;
    m_animLight->setAnim(m_currentAnim, -1);
  }
}

}  // namespace ORV
