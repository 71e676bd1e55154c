/*
 * Plays the hero's effects through the FX controller and remembers the row of those that must
 * later be stopped, moved or tested. A slot holds -1 when it has no row, and some one-shot effects
 * keep none. The surface update picks the edge under him or the one he holds, restarts the surface
 * loop when the material changes, and then hands on to the movement effects, which choose by size
 * and by ground or wall. The hover loop has a row of its own and follows the mode changes. Without
 * an FX controller nothing is played.
 */
#include "game/hero/Tav_HeroEffects.h"

#include "engine/actors/Actor.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"

namespace ORV {

namespace {

/// The game material of an edge (null without a loaded one).
const GameMaterial_Template* materialOf(const PolyLineEdge* edge) {
  return edge != nullptr ? GameMaterial_Template::findMaterial(edge->m_gameMaterial) : nullptr;
}

/// A row the FX controller gave (an effect it does not know gives none: -1).
std::int32_t keptRow(std::uint32_t row) {
  // Rows are stored signed so that -1 can mean none; the controller's own marker is translated
  // here, before it reaches a slot.
  return row == FXControllerComponent::kNoRow ? -1 : static_cast<std::int32_t>(row);
}

}  // namespace

Tav_HeroEffects::Tav_HeroEffects(Tav_HeroRig& rig, const Tav_HeroBody& body, const Tav_HeroModes& modes)
    : m_rig(rig), m_body(body), m_modes(modes) {
  // Zero could pass for a row that was given out, so the slots must start at -1.
  m_fxRows.fill(-1);
}

FXControllerComponent* Tav_HeroEffects::fxController() const {
  // Looked up at each use and not kept; null when the rig has no component of this type, which
  // callers check.
  return dynamic_cast<FXControllerComponent*>(m_rig.fx());
}

void Tav_HeroEffects::playFxRowOnEdgeMaterial(FxRow rowIndex, NameId effect) {
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  const CharacterPhysics* physics = m_rig.physics();
  // Off an edge the effect is played with a null material. The material is read only at the start,
  // so a later change of edge does not alter an effect already playing.
  const PolyLineEdge* edge = physics != nullptr ? physics->getCurrentEdge() : nullptr;
  // The slot is overwritten without stopping what it held, so callers stop or test the row first.
  m_fxRows[rowIndex] = keptRow(fx->playFeedbackFxOnMaterial(effect, materialOf(edge)));
}

void Tav_HeroEffects::stopFxRow(FxRow rowIndex) {
  if (m_fxRows[rowIndex] == -1) return;
  if (FXControllerComponent* fx = fxController())
    fx->stopFx(static_cast<std::uint32_t>(m_fxRows[rowIndex]), false);
  // The slot is emptied even without a controller, and a second stop then does nothing.
  m_fxRows[rowIndex] = -1;
}

bool Tav_HeroEffects::isFxRowPlaying(FxRow rowIndex) const {
  const FXControllerComponent* fx = fxController();
  // A kept row number can outlive its effect, so the controller is asked whether it still plays.
  return fx != nullptr && m_fxRows[rowIndex] != -1 &&
         fx->isRowPlaying(static_cast<std::uint32_t>(m_fxRows[rowIndex]));
}

void Tav_HeroEffects::startSurfaceFx() { playFxRowOnEdgeMaterial(kRowSurface, kSurfaceFx); }

void Tav_HeroEffects::updateSurfaceFx(const Tav_HeroStep& step, const Held& held, bool disabled) {
  const CharacterPhysics* physics = step.motion;
  // Without physics the movement effects are not updated either, as their update is called at the
  // end of this method.
  if (physics == nullptr) return;
  // the surface: his edge; in the air the one he hangs from, else his rope's
  ObjectHandle polyline(physics->getPolylineHandle());
  std::int32_t edgeIndex = physics->getEdgeIndex();
  const bool onEdge = m_rig.onEdge();
  if (!onEdge) {
    polyline = held.polyline;
    edgeIndex = held.edge;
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
  const Vector2 moveInput = step.input.getMoveInput();
  const bool hasMoveInput = moveInput.x != 0.0f || moveInput.y != 0.0f;
  if (!isFxRowPlaying(kRowSurface)) {
    // The loop starts when he slides: on an edge and moving, with no input from the player.
    if (onEdge && !hasMoveInput && moving) startSurfaceFx();
  } else if ((m_body.getFlags() & Tav_HeroNumbers::kFlagPowerRun) == 0 &&
             (hasMoveInput || !onEdge || !moving)) {
    // Input, leaving the edge or standing still ends the slide. The power-run flag suspends all
    // three, and the loop then plays on.
    stopFxRow(kRowSurface);
  }
  updateMoveFx(disabled);
}

void Tav_HeroEffects::updateMoveFx(bool disabled) {
  using Hero = Tav_HeroNumbers;
  // Size and surface give four rows, of which one at most should play. The other size is stopped
  // first, so shrinking or growing in mid-run swaps the effect in the same update.
  const bool shrunk = m_body.isShrunk();
  const FxRow ground = shrunk ? kRowMoveGroundShrunk : kRowMoveGround;
  const FxRow wall = shrunk ? kRowMoveWallShrunk : kRowMoveWall;
  // the rows of the other size stop
  stopFxRow(shrunk ? kRowMoveGround : kRowMoveGroundShrunk);
  stopFxRow(shrunk ? kRowMoveWall : kRowMoveWallShrunk);
  const std::int32_t mode = m_modes.get();
  const bool wallRun = m_rig.inState(Tav_HeroStateId::Jump) && mode == Hero::kModeWallRun;
  const std::uint16_t shapes = Hero::kFlagCompact | Hero::kFlagPedestal | Hero::kFlagAnimVariant;
  // Any one of the three shape flags rules the sprint effect out, and so do swimming, being off an
  // edge and the caller's disabled. A wall run is judged apart and ignores them.
  const bool sprinting = m_body.hasFlag(Hero::kFlagSprint) && (m_body.getFlags() & shapes) == 0 &&
                         mode != Hero::kModeSwim && m_rig.onEdge() && !disabled;
  if (!wallRun && !sprinting) {
    stopFxRow(ground);
    stopFxRow(wall);
    return;
  }
  const CharacterPhysics* physics = m_rig.physics();
  // The edge test comes first, so physics is read only when he is on an edge.
  const bool onGround =
      m_rig.onEdge() &&
      Hero::edgeKind(physics->getEdgeOrientation(physics->getEdgeDirection())) == Hero::EdgeKind::Ground;
  // A wall run counts as wall whatever edge he is on, and so does a sprint on an edge that is not
  // ground. The row starts only if it is not playing, so the loop is not restarted at each update.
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
  // Can be called repeatedly while he slides; a playing row is left alone.
  if (!isFxRowPlaying(kRowWallSlide)) playFxRowOnEdgeMaterial(kRowWallSlide, kWallSlideFx);
}

void Tav_HeroEffects::startDeadSoulFx() {
  FXControllerComponent* fx = fxController();
  // A second start while the loop plays is ignored, so its row is not lost and stopDeadSoulFx
  // still has the right one to stop.
  if (fx == nullptr || isFxRowPlaying(kRowDeadSoul)) return;
  m_fxRows[kRowDeadSoul] = keptRow(fx->playFxDefault(kDeadSoulFx));
}

void Tav_HeroEffects::playJumpFx() {
  forgetJumpFx();
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  if (m_modes.get() == Tav_HeroNumbers::kModeWallRun) {
    // This effect's row is not kept, so nothing here can stop it once it plays.
    fx->playFxDefault(kWallRunJumpFx);
    return;
  }
  m_fxRows[kRowJump] = keptRow(fx->playFxDefault(kJumpFx));
}

void Tav_HeroEffects::playHangFx() {
  if (FXControllerComponent* fx = fxController()) fx->playFxDefault(kHangFx);
}

void Tav_HeroEffects::playWallJumpFx(const PolyLineEdge& wallEdge) {
  if (FXControllerComponent* fx = fxController())
    fx->playFeedbackFxOnMaterial(kWallJumpFx, materialOf(&wallEdge));
}

void Tav_HeroEffects::updateLianaSlideFx(const PolyLineEdge* slideEdge, float position) {
  const PolyLineEdge* edge = slideEdge;
  const Actor* actor = m_rig.actor();
  // Without an edge to slide on, or without an actor to give the depth, the loop ends.
  if (edge == nullptr || actor == nullptr) {
    stopFxRow(kRowLianaSlide);
    return;
  }
  FXControllerComponent* fx = fxController();
  if (fx == nullptr) return;
  if (!isFxRowPlaying(kRowLianaSlide)) {
    m_fxRows[kRowLianaSlide] = keptRow(fx->playFeedbackFxOnMaterial(
        kLianaSlideFx, GameMaterial_Template::findMaterial(edge->m_gameMaterial)));
  }
  // The controller may have given no row just now, and -1 cast to unsigned would address a row
  // that does not exist.
  if (m_fxRows[kRowLianaSlide] == -1) return;
  // The effect is moved at each call to stay at his hands. For an edge at (2,5) with vector
  // (0,-4), position 0.5 gives (2,3).
  const Vector2 hands = edge->m_pos + edge->m_vector * position;
  fx->setFxPosition(std::uint32_t(m_fxRows[kRowLianaSlide]), Vector3(hands.x, hands.y, actor->getPos().z));
}

void Tav_HeroEffects::startHoverLoop() {
  if (FXControllerComponent* fx = fxController())
    m_hoverFxRow = std::int32_t(fx->playFxDefault(kHoverLoopFx));
}

void Tav_HeroEffects::stopHoverLoop() {
  if (FXControllerComponent* fx = fxController(); fx != nullptr && m_hoverFxRow >= 0)
    fx->stopFx(std::uint32_t(m_hoverFxRow), false);
  // Reset even without a controller, so the loop counts as ended either way.
  m_hoverFxRow = -1;
}

void Tav_HeroEffects::onModeChanged(std::int32_t previous, std::int32_t mode) {
  // Entering hover is tested before leaving it, so the stop runs only when the new mode is a
  // different one.
  if (mode == Tav_HeroNumbers::kModeHover) {
    startHoverLoop();
  } else if (previous == Tav_HeroNumbers::kModeHover) {
    stopHoverLoop();
  }
}

// Ends the surface, wall-slide, liana and hover loops. The movement, jump and dead-soul rows are
// not touched and need their own stops.
void Tav_HeroEffects::stopLoops() {
  stopFxRow(kRowSurface);
  stopFxRow(kRowWallSlide);
  stopFxRow(kRowLianaSlide);
  if (m_hoverFxRow >= 0) stopHoverLoop();
}

}  // namespace ORV
