// The hero controller's bookkeeping around the state machine in his update:
// the acrobatic window, the checkpoint
// reload, and the query shapes sized by his scale.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

}  // namespace

// ---- the acrobatic window ----------------------------------------------------------

void Tav_PlayerControllerComponent::startAcrobaticWindow() {
  ++m_acrobaticCounter;
  m_acrobaticWindow = heroTemplate()->m_acrobaticWindowTime;
}

void Tav_PlayerControllerComponent::updateAcrobaticWindow(float dt) {
  // it stays open through a jump, a slide, a power run and a U-turn
  if (m_currentState == m_stateJump || (m_stateFlags & (kFlagSlide | kFlagPowerRun)) != 0 ||
      m_ground.isUTurning())
    return;
  m_acrobaticWindow = decrease(m_acrobaticWindow, dt);
  if (m_acrobaticWindow == 0.0f) m_acrobaticCounter = 0;
}

// ---- shapes by scale ---------------------------------------------------------------

void Tav_PlayerControllerComponent::applyActorScale() {
  if (m_actor == nullptr) return;
  const float s = m_actor->getScale().x;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  m_hang.scaleQueryBoxes(*data, s);
  refreshPhantomShape();
  refreshQueryShape();
  // a hero of a player keeps his size against his placed one for the checkpoint reloads
  const float initial = m_actor->getWorldInitialScale().x;
  if (m_playerIndex != -1 && initial != 0.0f) s_heroScaleRatio = s / initial;
}

void Tav_PlayerControllerComponent::refreshQueryShape() {
  const PhysShape* source = heroTemplate()->m_phantomShape;
  if (source == nullptr || m_actor == nullptr) {
    delete m_queryShape;
    m_queryShape = nullptr;
    return;
  }
  if (m_queryShape != nullptr && m_queryShape->getClassId() != source->getClassId()) {
    delete m_queryShape;
    m_queryShape = nullptr;
  }
  if (m_queryShape == nullptr) {
    PhysWorld* world = PhysWorld::instance();
    if (world == nullptr) return;
    m_queryShape = createPhysShapeById(world->getShapeFactory(), source->getClassId());
    if (m_queryShape == nullptr) return;
  }
  copyShapeScaled(*source, *m_queryShape, m_actor->getScale());
}

// ---- landing and aim ---------------------------------------------------------------

void Tav_PlayerControllerComponent::startFallLanding() {
  m_landingTime = heroTemplate()->m_compactShapeTime;
  m_fallLanding = m_landingTime > 0.0f;
}

}  // namespace ORV
