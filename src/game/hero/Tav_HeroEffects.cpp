#include "game/hero/Tav_HeroEffects.h"

#include "engine/actors/Actor.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

/// The game material of an edge (null without a loaded one).
const GameMaterial_Template* materialOf(const PolyLineEdge* edge) {
  return edge != nullptr ? GameMaterial_Template::findMaterial(edge->m_gameMaterial) : nullptr;
}

/// A row the FX controller gave (an effect it does not know gives none: -1).
std::int32_t keptRow(std::uint32_t row) {
  return row == FXControllerComponent::kNoRow ? -1 : static_cast<std::int32_t>(row);
}

}  // namespace

Tav_HeroEffects::Tav_HeroEffects(Tav_PlayerControllerComponent& hero) : m_hero(hero) { m_fxRows.fill(-1); }

FXControllerComponent* Tav_HeroEffects::fxController() const {
  return dynamic_cast<FXControllerComponent*>(m_hero.fxController());
}

void Tav_HeroEffects::playFxRowOnEdgeMaterial(FxRow rowIndex, NameId effect) {
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  const CharacterPhysics* physics = m_hero.physics();
  const PolyLineEdge* edge = physics != nullptr ? physics->getCurrentEdge() : nullptr;
  m_fxRows[rowIndex] = keptRow(fx->playFeedbackFxOnMaterial(effect, materialOf(edge)));
}

void Tav_HeroEffects::stopFxRow(FxRow rowIndex) {
  if (m_fxRows[rowIndex] == -1) return;
  if (FXControllerComponent* fx = fxController())
    fx->stopFx(static_cast<std::uint32_t>(m_fxRows[rowIndex]), false);
  m_fxRows[rowIndex] = -1;
}

bool Tav_HeroEffects::isFxRowPlaying(FxRow rowIndex) const {
  const FXControllerComponent* fx = fxController();
  return fx != nullptr && m_fxRows[rowIndex] != -1 &&
         fx->isRowPlaying(static_cast<std::uint32_t>(m_fxRows[rowIndex]));
}

void Tav_HeroEffects::startSurfaceFx() { playFxRowOnEdgeMaterial(kRowSurface, kSurfaceFx); }

void Tav_HeroEffects::updateSurfaceFx() {
  const CharacterPhysics* physics = m_hero.physics();
  if (physics == nullptr) return;
  // the surface: his edge; in the air the one he hangs from, else his rope's
  ObjectHandle polyline(physics->getPolylineHandle());
  std::int32_t edgeIndex = physics->getEdgeIndex();
  const bool onEdge = m_hero.isOnEdge();
  if (!onEdge) {
    const bool hanging = Tav_PlayerControllerComponent::isSet(m_hero.hang().getHangPolyline());
    polyline = hanging ? m_hero.hang().getHangPolyline() : m_hero.hang().getRopePolyline();
    edgeIndex = hanging ? m_hero.hang().getHangEdge() : m_hero.hang().getRopeEdgeIndex();
  }
  PolyLine* surface = nullptr;
  const PolyLineEdge* edge = nullptr;
  resolvePolylineEdge(polyline, edgeIndex, surface, edge);
  const NameId material = edge != nullptr ? edge->m_gameMaterial : NameId();
  // a new material under the loop plays its own effect
  if (material != m_surfaceMaterial && isFxRowPlaying(kRowSurface)) {
    stopFxRow(kRowSurface);
    startSurfaceFx();
  }
  m_surfaceMaterial = material;
  const bool moving = physics->getSpeed().length() > 0.0f;
  const Vector2 moveInput = m_hero.input().getMoveInput();
  const bool hasMoveInput = moveInput.x != 0.0f || moveInput.y != 0.0f;
  if (!isFxRowPlaying(kRowSurface)) {
    if (onEdge && !hasMoveInput && moving) startSurfaceFx();
  } else if ((m_hero.body().getFlags() & Tav_PlayerControllerComponent::kFlagPowerRun) == 0 &&
             (hasMoveInput || !onEdge || !moving)) {
    stopFxRow(kRowSurface);
  }
  updateMoveFx();
}

void Tav_HeroEffects::updateMoveFx() {
  using Hero = Tav_PlayerControllerComponent;
  const bool shrunk = m_hero.body().isShrunk();
  const FxRow ground = shrunk ? kRowMoveGroundShrunk : kRowMoveGround;
  const FxRow wall = shrunk ? kRowMoveWallShrunk : kRowMoveWall;
  // the rows of the other size stop
  stopFxRow(shrunk ? kRowMoveGround : kRowMoveGroundShrunk);
  stopFxRow(shrunk ? kRowMoveWall : kRowMoveWallShrunk);
  const std::int32_t mode = m_hero.modes().get();
  const bool wallRun = m_hero.getCurrentState() == &m_hero.stateJump() && mode == Hero::kModeWallRun;
  const std::uint16_t shapes = Hero::kFlagCompact | Hero::kFlagPedestal | Hero::kFlagAnimVariant;
  const bool sprinting = m_hero.ground().isSprinting() && (m_hero.body().getFlags() & shapes) == 0 &&
                         mode != Hero::kModeSwim && m_hero.isOnEdge() && !m_hero.life().isDisabled();
  if (!wallRun && !sprinting) {
    stopFxRow(ground);
    stopFxRow(wall);
    return;
  }
  const CharacterPhysics* physics = m_hero.physics();
  const bool onGround = m_hero.isOnEdge() && physics->getEdgeOrientation(physics->getEdgeDirection()) == 0;
  if (wallRun || !onGround) {
    if (!isFxRowPlaying(wall)) playFxRowOnEdgeMaterial(wall, shrunk ? kMoveWallShrunkFx : kMoveWallFx);
    stopFxRow(ground);
  } else {
    if (!isFxRowPlaying(ground))
      playFxRowOnEdgeMaterial(ground, shrunk ? kMoveGroundShrunkFx : kMoveGroundFx);
    stopFxRow(wall);
  }
}

void Tav_HeroEffects::startWallSlideFx() {
  if (!isFxRowPlaying(kRowWallSlide)) playFxRowOnEdgeMaterial(kRowWallSlide, kWallSlideFx);
}

void Tav_HeroEffects::startDeadSoulFx() {
  FXControllerComponent* fx = fxController();
  if (fx == nullptr || isFxRowPlaying(kRowDeadSoul)) return;
  m_fxRows[kRowDeadSoul] = keptRow(fx->playFxDefault(kDeadSoulFx));
}

void Tav_HeroEffects::playJumpFx() {
  forgetJumpFx();
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  if (m_hero.modes().get() == Tav_PlayerControllerComponent::kModeWallRun) {
    fx->playFxDefault(kWallRunJumpFx);
    return;
  }
  m_fxRows[kRowJump] = keptRow(fx->playFxDefault(kJumpFx));
}

void Tav_HeroEffects::playHangFx() {
  if (FXControllerComponent* fx = fxController()) fx->playFxDefault(kHangFx);
}

void Tav_HeroEffects::updateLianaSlideFx() {
  const PolyLine* polyline = nullptr;
  const PolyLineEdge* edge = nullptr;
  const Actor* actor = m_hero.getActor();
  if (!m_hero.hang().isRopeSlide() || !m_hero.hang().getRopeEdge(polyline, edge) || actor == nullptr) {
    stopFxRow(kRowLianaSlide);
    return;
  }
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  if (!isFxRowPlaying(kRowLianaSlide)) {
    m_fxRows[kRowLianaSlide] = keptRow(fx->playFeedbackFxOnMaterial(
        kLianaSlideFx, GameMaterial_Template::findMaterial(edge->m_gameMaterial)));
  }
  if (m_fxRows[kRowLianaSlide] == -1) return;
  const Vector2 hands = edge->m_pos + edge->m_vector * m_hero.hang().getRopePosition();
  fx->setFxPosition(std::uint32_t(m_fxRows[kRowLianaSlide]), Vector3(hands.x, hands.y, actor->getPos().z));
}

void Tav_HeroEffects::startHoverLoop() {
  if (FXControllerComponent* fx = fxController())
    m_hoverFxRow = std::int32_t(fx->playFxDefault(kHoverLoopFx));
}

void Tav_HeroEffects::stopHoverLoop() {
  if (FXControllerComponent* fx = fxController(); fx != nullptr && m_hoverFxRow >= 0)
    fx->stopFx(std::uint32_t(m_hoverFxRow), false);
  m_hoverFxRow = -1;
}

void Tav_HeroEffects::stopLoops() {
  stopFxRow(kRowSurface);
  stopFxRow(kRowWallSlide);
  stopFxRow(kRowLianaSlide);
  if (m_hoverFxRow >= 0) stopHoverLoop();
}

}  // namespace ORV
