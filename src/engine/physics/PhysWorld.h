#pragma once
// PhysWorld: the engine's single physics world. It owns every body, phantom
// and constraint in pooled blocks (300 / 300 / 200; block 0 of each pool is
// never released, others as soon as they are wholly free), sorts collidables
// into depth layers keyed by floor(z + 0.5), advances bodies and constraints
// once per engine update (step, called by the world manager with the fixed
// engine step), and answers the queries of the rest of the engine: sweep a
// shape against the bodies or the phantoms of one layer, cast a segment
// against the bodies of one layer, gravity and force fields at a point. It
// also owns the shape factory through which shapes are read from data.
//
// Queries visit exactly one layer; the broad phase is a linear walk with a
// box test into a fixed array of 128 candidates (further candidates are
// dropped and logged once). Contact lists are not cleared by the queries.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineStep.h"
#include "engine/core/PhysContact.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysConstraint.h"

namespace ORV {

class PhysForceField;
class PhysLayer;
class PhysShape;
struct PhysForceFieldEntry;
struct PhysForceFieldHitList;

/// One block of a pool: the elements, chained into a free list through their own links.
template <class T>
struct PhysPoolBlock {
  std::unique_ptr<T[]> m_elements;
  std::uint32_t m_freeCount = 0;
  std::int32_t m_blockId = 0;
  T* m_freeHead = nullptr;
  T* m_freeTail = nullptr;
};

class PhysWorld final : public TemplateSingleton<PhysWorld> {
 public:
  static constexpr std::uint32_t kBodyBlockSize = 300;
  static constexpr std::uint32_t kPhantomBlockSize = 300;
  static constexpr std::uint32_t kConstraintBlockSize = 200;
  static constexpr std::uint32_t kMaxCandidates = 128;
  static constexpr std::uint32_t kSettleRounds = 750;

  /// Publishes the singleton, registers the shape creators, allocates block 0 of each pool.
  PhysWorld();
  /// Deletes the layers, then the constraint, body and phantom blocks.
  ~PhysWorld() override;

  // ---- pools ----
  PhysBody* createBody(PhysShape* shape, const PhysBodyDesc& desc);
  PhysPhantom* createPhantom(const PhysPhantomDesc& desc);
  PhysConstraint* createConstraint(const PhysConstraintDesc& desc);
  /// Returns the element to its block (leaving its layer first); null is ignored.
  void destroyBody(PhysBody* body);
  void destroyPhantom(PhysPhantom* phantom);
  void destroyConstraint(PhysConstraint* constraint);

  // ---- layers ----
  /// Links body into the layer of key(z), creating it when missing (out of its old layer first).
  void insertBody(PhysBody* body, float z);
  void removeBody(PhysBody* body);
  void insertPhantom(PhysPhantom* phantom, float z);
  void removePhantom(PhysPhantom* phantom);
  /// Appends to the active list; a constraint already active is left where it is.
  void activateConstraint(PhysConstraint* constraint);
  void deactivateConstraint(PhysConstraint* constraint);
  void addForceField(std::uint32_t ownerKey, PhysForceField* field, float z);
  void removeForceField(std::uint32_t ownerKey, PhysForceField* field);
  /// The layer of key(z), or null.
  PhysLayer* findLayer(float z) const;

  // ---- simulation ----
  /// Springs, integration, two relaxation passes, end of step; nothing when dt is 0.
  void step(float dt);
  /// 750 rounds restricted to one owner's bodies and constraints.
  void settleConstraints(std::uint32_t ownerId);

  // ---- queries ----
  /// Sweeps shape from -> to against the bodies of the layer of key(z) whose
  /// group shares a bit with mask; appends contacts sorted by t. True when out holds any.
  bool collideBodies(Vector2 from, Vector2 to, PhysShape* shape, std::uint32_t mask, PhysContactList& out,
                     float angleRad, float z);
  bool collidePhantoms(Vector2 from, Vector2 to, PhysShape* shape, std::uint32_t mask, PhysContactList& out,
                       float angleRad, float z);
  /// Casts a segment against the bodies of that layer; stops at 15 hits (unsorted).
  bool rayCastBodies(Vector2 from, Vector2 to, std::uint32_t mask, PhysRayHitList& out, float z);
  Vector2 getGravityAt(Vector2 position, float z) const;
  void getForceFieldsAt(Vector2 position, Vector2 speed, PhysForceFieldHitList& out, float z) const;

  ClassFactoryMap& getShapeFactory() { return *m_shapeFactory; }
  const std::vector<PhysLayer*>& getLayers() const { return m_layers; }
  std::size_t getBodyBlockCount() const { return m_bodyBlocks.size(); }
  std::size_t getPhantomBlockCount() const { return m_phantomBlocks.size(); }
  std::size_t getConstraintBlockCount() const { return m_constraintBlocks.size(); }
  PhysConstraint* getFirstActiveConstraint() const { return m_activeConstraintsHead; }

 private:
  PhysLayer& findOrCreateLayer(float z);
  bool collideList(PhysCollidable* head, Vector2 from, Vector2 to, PhysShape* shape, std::uint32_t mask,
                   PhysContactList& out, float angleRad);
  void relaxActive(std::uint32_t ownerFilter, bool filtered);

  std::vector<PhysPoolBlock<PhysBody>> m_bodyBlocks;
  std::vector<PhysPoolBlock<PhysPhantom>> m_phantomBlocks;
  std::vector<PhysPoolBlock<PhysConstraint>> m_constraintBlocks;
  PhysConstraint* m_activeConstraintsHead = nullptr;
  PhysConstraint* m_activeConstraintsTail = nullptr;
  std::vector<PhysForceFieldEntry*> m_forceFieldEntries;
  std::vector<PhysLayer*> m_layers;
  std::unique_ptr<ClassFactoryMap> m_shapeFactory;
  Vector2 m_gravity{0.0f, -40.0f};
  std::int32_t m_nextBodyBlockId = 0;
  std::int32_t m_nextPhantomBlockId = 0;
  std::int32_t m_nextConstraintBlockId = 0;
};

}  // namespace ORV
