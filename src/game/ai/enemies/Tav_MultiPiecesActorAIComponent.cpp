/*
 * Pairs the actor's bound children with the template's piece records at activation, then polls
 * those pairs on each update for pieces that broke or went away. Loading registers listeners on
 * the actor itself, activation adds one per matched child, and a loss or the destructor takes the
 * piece's listener off again. Entries hold handles, resolved anew before use, and pointers into
 * the template's record list, so that list must not change while entries are in use.
 */
#include "game/ai/enemies/Tav_MultiPiecesActorAIComponent.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/Tav_VacuumEvents.h"

namespace ORV {

// ============================================================================
// [SECTION] templates
// ============================================================================

void Tav_MultiPiecesPieceRecord::serialize(CSerializerObject& s) {
  s.serializeFilePath("actorPath", m_actorPath);
  s.serializeNameId("pieceId", m_pieceId);
  s.serializeI32("pieceValue", m_pieceValue);
  s.serializeI32("breakHealth", m_breakHealth);
  s.serializeNameId("onBreakBehavior", m_onBreakBehavior);
}

void Tav_MultiPiecesActorAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_AIComponent_Template::serializeFields(s, flags);
  serializeContainer(
      s, "pieces", m_pieces,
      [](CSerializerObject& e, Tav_MultiPiecesPieceRecord& record) {
        if (!e.openGroup("VAL")) return;
        record.serialize(e);
        e.closeGroup();
      },
      16);
}

ActorComponent* Tav_MultiPiecesActorAIComponent_Template::createComponent() const {
  return new Tav_MultiPiecesActorAIComponent();
}

ClassId Tav_MultiPiecesActorAIComponent_Template::getComponentClassId() const {
  return Tav_MultiPiecesActorAIComponent::kClassId;
}

// Searches in list order, so of two records with the same path the later one is never returned.
const Tav_MultiPiecesPieceRecord* Tav_MultiPiecesActorAIComponent_Template::findRecord(NameId path) const {
  for (const Tav_MultiPiecesPieceRecord& record : m_pieces) {
    if (record.m_actorPath.getNameId() == path) return &record;
  }
  return nullptr;
}

void Tav_ShooterPirateShipAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_MultiPiecesActorAIComponent_Template::serializeFields(s, flags);
  s.serializeNameId("shipId", m_shipId);
  s.serializeI32("shipMode", m_shipMode);
  s.serializeVector3("shipOffset", m_shipOffset);
  s.serializeF32("shipValue", m_shipValue);
}

ActorComponent* Tav_ShooterPirateShipAIComponent_Template::createComponent() const {
  return new Tav_ShooterPirateShipAIComponent();
}

ClassId Tav_ShooterPirateShipAIComponent_Template::getComponentClassId() const {
  return Tav_ShooterPirateShipAIComponent::kClassId;
}

// ============================================================================
// [SECTION] component
// ============================================================================

Tav_MultiPiecesActorAIComponent::~Tav_MultiPiecesActorAIComponent() {
  // A piece can outlive this component, so each one whose handle still resolves must drop it as a
  // listener.
  for (std::uint32_t i = 0; i < m_pieceEntries.size(); ++i) {
    if (Actor* piece = resolveActorHandle(m_pieceEntries[i].m_piece))
      piece->unregisterEventListener(HitStim::kClassId, this);
  }
  m_pieceEntries.destroy();
}

const Tav_MultiPiecesActorAIComponent_Template* Tav_MultiPiecesActorAIComponent::piecesTemplate() const {
  return dynamic_cast<const Tav_MultiPiecesActorAIComponent_Template*>(m_template);
}

void Tav_MultiPiecesActorAIComponent::onOwnerLoaded(LoadMode mode) {
  Tav_AIComponent::onOwnerLoaded(mode);
  if (m_actor != nullptr) {
    m_actor->registerEventListener(Tav_EventCanBeVacuum::kClassId, this);
    m_actor->registerEventListener(Tav_EventIsInfluencedByVacuum::kClassId, this);
    m_actor->registerEventListener(HitStim::kClassId, this);
  }
  m_pieceCountAtStart = 0;
}

void Tav_MultiPiecesActorAIComponent::onActivated() {
  Tav_AIComponent::onActivated();
  const Tav_MultiPiecesActorAIComponent_Template* t = piecesTemplate();
  if (m_actor == nullptr || t == nullptr) return;
  // a copy: listening changes nothing, but a child may leave while we look
  const EngineArray<std::uint32_t> children = m_actor->getBoundChildren().getChildren();
  for (std::uint32_t i = 0; i < children.size(); ++i) {
    Actor* child = resolveActorHandle(ObjectHandle(children[i]));
    if (child == nullptr) continue;
    // Children made from the same file share one record but get an entry each, so they break and
    // are lost separately.
    const Tav_MultiPiecesPieceRecord* record = t->findRecord(child->getTemplatePath().getNameId());
    if (record == nullptr) continue;
    PieceEntry entry;
    entry.m_piece = child->getHandle();
    entry.m_record = record;
    m_pieceEntries.push(entry);
    child->registerEventListener(HitStim::kClassId, this);
    // update() takes a set released flag as a loss; one left over from before would drop the piece
    // on the next pass.
    if (ActorBindData* bind = child->getBindData()) bind->m_released = 0;
  }
  m_pieceCountAtStart = m_pieceEntries.size();
  m_piecesLost = 0;
}

bool Tav_MultiPiecesActorAIComponent::isPieceBroken(Actor& piece,
                                                    const Tav_MultiPiecesPieceRecord& record) const {
  // With m_breakHealth 20, a health of 20 is broken and 21 is not. The default of -1 leaves a
  // piece at health 0 unbroken.
  if (auto* ai = dynamic_cast<AIComponent*>(piece.findAIComponent()))
    return ai->m_health <= record.m_breakHealth;
  if (record.m_breakHealth != 0) return false;
  // The answer is read as soon as onEvent returns, so the piece must fill it in during the call.
  // m_actor must not be null here; update() checks it first.
  EventQueryIsDead query;
  query.setSender(m_actor->getHandle());
  piece.onEvent(&query);
  return query.m_dead != 0;
}

void Tav_MultiPiecesActorAIComponent::update(float dt) {
  Tav_AIComponent::update(dt);
  if (m_actor == nullptr) return;
  m_actor->getAttachedList().flushRemovals();
  NameId next;
  std::uint32_t i = 0;
  while (i < m_pieceEntries.size()) {
    PieceEntry& entry = m_pieceEntries[i];
    Actor* piece = resolveActorHandle(entry.m_piece);
    const ActorBindData* bind = piece != nullptr ? piece->getBindData() : nullptr;
    if (piece == nullptr || (bind != nullptr && bind->m_released != 0)) {
      // Copied because entry refers to a slot the shift below overwrites. With A, B, C and B lost
      // at index 1, C moves to index 1, the last slot is popped, and the loop tests C next with i
      // unchanged.
      const PieceEntry lost = entry;
      if (piece != nullptr) piece->unregisterEventListener(HitStim::kClassId, this);
      // removed with the order kept: the next entry moves to this index
      for (std::uint32_t k = i + 1; k < m_pieceEntries.size(); ++k) m_pieceEntries[k - 1] = m_pieceEntries[k];
      m_pieceEntries.popBack();
      ++m_piecesLost;
      // m_broken is not looked at, so a piece that broke earlier names its behaviour again when it
      // is lost.
      if (lost.m_record->m_onBreakBehavior.isValid()) next = lost.m_record->m_onBreakBehavior;
      onPieceLost(lost);
      continue;
    }
    // A piece with no behaviour to name is never tested, so it gets neither m_broken nor
    // onPieceBroken, though its loss still counts. m_broken makes a break fire once, not on each
    // update.
    if (entry.m_broken == 0 && entry.m_record->m_onBreakBehavior.isValid() &&
        isPieceBroken(*piece, *entry.m_record)) {
      entry.m_broken = 1;
      next = entry.m_record->m_onBreakBehavior;
      onPieceBroken(entry);
    }
    ++i;
  }
  // Waiting until the loop ends gives at most one switch per pass, after all the hooks have run. A
  // name with no matching behaviour is ignored.
  if (next.isValid() && findBehaviorByName(next) != nullptr) switchBehaviorByName(next, 0);
}

void Tav_ShooterPirateShipAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_MultiPiecesActorAIComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  // Comes before the colour because it decides whether the colour follows in the stream; when it
  // is 1, both colour fields keep the values they had.
  s.serializeI32("skipColor", m_skipColor);
  if (m_skipColor != 0) return;
  s.serializeColor("color", m_color);
  s.serializeF32("colorValue", m_colorValue);
}

}  // namespace ORV
