/*
 * Alternates between an idle and a move action and cuts a walk short when the ground ahead runs
 * out. onActionDone swaps the two, while update measures the free run only as long as the move
 * action is current. finishSetup has to come first, since it creates both actions and finds the
 * polyline physics used for measuring.
 */
#include "engine/ai/AIRoamingBehavior.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

AIRoamingBehavior_Template::~AIRoamingBehavior_Template() {
  delete m_idle;
  delete m_move;
}

void AIRoamingBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIRoamingBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  serializePolymorphicObject(s, "idle", m_idle, aiActionTemplateFactory(), flags);
  serializePolymorphicObject(s, "move", m_move, aiActionTemplateFactory(), flags);
}

AIBehavior* AIRoamingBehavior_Template::createBehavior() const { return new AIRoamingBehavior(); }

void AIRoamingBehavior::finishSetup() {
  if (const auto* t = dynamic_cast<const AIRoamingBehavior_Template*>(m_template)) {
    m_idle = createActionFromTemplate(t->m_idle);
    // The cast gives null for an action of another kind; the behaviour then stays with its idle
    // action.
    m_move = dynamic_cast<AIMoveAction*>(createActionFromTemplate(t->m_move));
  }
  if (m_actor != nullptr)
    m_physics = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
}

void AIRoamingBehavior::activate() { switchAction(m_idle, 0); }

void AIRoamingBehavior::onActionDone() {
  if (m_currentAction != nullptr && m_currentAction == m_idle) {
    if (m_move == nullptr) return;
    // Flipped before the switch, so the walk starts in its new direction. A flag of 0 before the
    // first walk makes that walk run with 1 and the next with 0.
    m_move->setBackward(m_move->isBackward() != 0 ? 0u : 1u);
    switchAction(m_move, 0);
    return;
  }
  switchAction(m_idle, 0);
}

void AIRoamingBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_move == nullptr || m_currentAction != m_move || m_physics == nullptr || m_actor == nullptr) return;
  PolyLine* polyline = m_physics->getCurrentPolyline();
  // A negative edge index has to be ruled out here, because it is cast to unsigned for the
  // measurement below.
  if (polyline == nullptr || m_physics->getEdgeIndex() < 0) return;
  // Walking towards negative x gives a negative speed, hence the absolute value. At speed -2 the
  // reach is 2: a free run of 1.5 ends the walk, one of 2 does not. At speed 0 the reach is 0, so
  // a run of 0 does not end a walk that has yet to gain speed.
  const float reach = std::fabs(m_physics->getSpeed().x);
  const Vector3 pos = m_actor->getPos();
  const Vector2 gravity = m_aiComponent != nullptr ? m_aiComponent->m_gravityDir : Vector2{0.0f, -1.0f};
  const float run = measureRunAlongEdges(Vector2{pos.x, pos.y}, gravity, polyline,
                                         static_cast<std::uint32_t>(m_physics->getEdgeIndex()),
                                         m_move->isBackward() != 0, 0.0f, reach);
  if (run < reach) switchAction(m_idle, 0);
}

}  // namespace ORV
