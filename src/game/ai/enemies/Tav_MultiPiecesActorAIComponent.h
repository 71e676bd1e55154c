#pragma once
// Tav_MultiPiecesActorAIComponent: the AI of an actor assembled from piece
// actors bound to it (a cart, a stack, a machine). At activation it finds its
// pieces among the actor's bound children by their actor files, listens to
// the hits they receive (they reach its current behaviour like hits on the
// actor itself) and, each update, switches to the behaviour a piece names
// when that piece breaks (its health falls to its break health, or, for a
// piece without an AI and a break health of 0, it answers that it is dead) or
// disappears (destroyed, or released from its bind). The behaviours
// themselves are data: the actor's additional behaviours. When several pieces
// break in one update, the last in the list wins.
//
// Tav_ShooterPirateShipAIComponent adds only data (its template's ship fields
// and a colour kept with the actor) that no behaviour reads.
//
// Template stream after Tav_AIComponent's fields: pieces (u32 count, then a
// group per record: actorPath path, pieceId NameId, pieceValue i32 (-1),
// breakHealth i32 (-1), onBreakBehavior NameId). The pirate ship's template
// adds shipId NameId, shipMode i32, shipOffset Vector3, shipValue f32; its
// actor stream (scene data and checkpoints): skipColor i32 (0), then, only
// when it is 0, color and colorValue f32.

#include <cstdint>
#include <vector>

#include "engine/core/ColorRGBA.h"
#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector3.h"
#include "game/ai/core/Tav_AIComponent.h"

namespace ORV {

struct Tav_MultiPiecesPieceRecord {
  void serialize(CSerializerObject& serializer);

  /// The bound child's actor file; matched on its NameId.
  FilePath m_actorPath;
  /// Kept for behaviours and content; unused here.
  NameId m_pieceId;
  std::int32_t m_pieceValue = -1;
  /// A piece with an AI breaks when its health is at most this; a piece
  /// without one only when this is 0 and it answers that it is dead.
  std::int32_t m_breakHealth = -1;
  /// The behaviour a break or a loss of this piece switches to; invalid: none.
  NameId m_onBreakBehavior;
};

class Tav_MultiPiecesActorAIComponent_Template : public Tav_AIComponent_Template {
  ORV_DECLARE_CLASS(Tav_MultiPiecesActorAIComponent_Template, Tav_AIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_MultiPiecesActorAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// The first record whose actor file is path's, or null.
  const Tav_MultiPiecesPieceRecord* findRecord(NameId path) const;

  std::vector<Tav_MultiPiecesPieceRecord> m_pieces;
};

class Tav_MultiPiecesActorAIComponent : public Tav_AIComponent {
  ORV_DECLARE_CLASS(Tav_MultiPiecesActorAIComponent, Tav_AIComponent)
  ORV_DECLARE_CREATABLE(Tav_MultiPiecesActorAIComponent)

 public:
  struct PieceEntry {
    ObjectHandle m_piece{0u};
    const Tav_MultiPiecesPieceRecord* m_record = nullptr;
    std::uint32_t m_broken = 0;
  };

  /// Stops listening to every piece.
  ~Tav_MultiPiecesActorAIComponent() override;

  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  /// The AI component's activation, then the pieces found among the bound children (appended).
  void onActivated() override;
  void validate(bool& ok) override { ok = true; }

  /// Hooks for derived components; nothing here.
  virtual void onPieceBroken(const PieceEntry& entry) {}
  virtual void onPieceLost(const PieceEntry& entry) {}

  const EngineArray<PieceEntry>& getPieceEntries() const { return m_pieceEntries; }
  std::uint32_t getPieceCountAtStart() const { return m_pieceCountAtStart; }
  std::uint32_t getPiecesLost() const { return m_piecesLost; }

 protected:
  const Tav_MultiPiecesActorAIComponent_Template* piecesTemplate() const;
  /// Whether the piece's break test holds now.
  bool isPieceBroken(Actor& piece, const Tav_MultiPiecesPieceRecord& record) const;

  EngineArray<PieceEntry> m_pieceEntries;
  std::uint32_t m_pieceCountAtStart = 0;
  std::uint32_t m_piecesLost = 0;
};

class Tav_ShooterPirateShipAIComponent_Template final : public Tav_MultiPiecesActorAIComponent_Template {
  ORV_DECLARE_CLASS(Tav_ShooterPirateShipAIComponent_Template, Tav_MultiPiecesActorAIComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_ShooterPirateShipAIComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  NameId m_shipId;
  std::int32_t m_shipMode = 0;
  Vector3 m_shipOffset{0.0f, 0.0f, 0.0f};
  float m_shipValue = 0.0f;
};

class Tav_ShooterPirateShipAIComponent final : public Tav_MultiPiecesActorAIComponent {
  ORV_DECLARE_CLASS(Tav_ShooterPirateShipAIComponent, Tav_MultiPiecesActorAIComponent)
  ORV_DECLARE_CREATABLE(Tav_ShooterPirateShipAIComponent)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  std::int32_t m_skipColor = 0;
  ColorRGBA m_color{1.0f, 1.0f, 1.0f, 1.0f};
  float m_colorValue = 0.0f;
  std::uint32_t m_reserved0 = 0;
  std::uint32_t m_reserved1 = 0;
};

}  // namespace ORV
