#pragma once
// PhysLayer: the collidables of one rounded depth. It keeps the dynamic list
// (free bodies, integrated each step), the body list (bodies whose group is
// not exactly 1: the only ones queries see), the phantom list, and the force
// fields and gravity regions registered at that depth. All lists of
// collidables are intrusive links inside the objects: adding, removing and
// stepping allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

namespace ORV {

class PhysBody;
class PhysCollidable;
class PhysPhantom;
struct PhysForceFieldEntry;
struct PhysForceFieldHitList;

/// The key of the depth layers: floor(z + 0.5) as a float (roundToNearest; halves go up).
float depthKey(float z);

class PhysLayer final {
 public:
  explicit PhysLayer(float key) : m_depth(key) {}
  PhysLayer(const PhysLayer&) = delete;
  PhysLayer& operator=(const PhysLayer&) = delete;
  /// Unlinks whatever is still listed.
  ~PhysLayer();

  void addBody(PhysBody& body);
  void removeBody(PhysBody& body);
  void addPhantom(PhysPhantom& phantom);
  void removePhantom(PhysPhantom& phantom);
  /// Bounds of the listed bodies, then integration of the free bodies.
  void integrate(float dt);
  /// Speeds from the step's motion, motion and forces cleared; phantoms' motion cleared.
  void endStep(float dt);
  /// The first live gravity region containing point.
  bool findGravityAt(Vector2 point, Vector2& outGravity, Vector2& outMultipliers) const;
  void addForceField(PhysForceFieldEntry& entry);
  void removeForceField(PhysForceFieldEntry& entry);
  void addGravityRegion(PhysForceFieldEntry& entry) { m_gravityRegions.push_back(&entry); }
  void removeGravityRegion(PhysForceFieldEntry& entry);
  /// Appends the hits of every live field accepting point (at most 10 are kept).
  void getForceFieldsAt(Vector2 point, Vector2 speed, PhysForceFieldHitList& hits) const;
  /// endStep (endStepFlag) or integrate the free bodies of one owner, with the engine step.
  void stepOwnerBodies(std::uint32_t ownerId, bool endStepFlag);

  float getDepth() const { return m_depth; }
  PhysCollidable* getFirstBody() const { return m_bodyHead; }
  PhysCollidable* getFirstPhantom() const { return m_phantomHead; }
  PhysBody* getFirstDynamic() const { return m_dynamicHead; }

 private:
  PhysBody* m_dynamicHead = nullptr;
  PhysBody* m_dynamicTail = nullptr;
  PhysCollidable* m_bodyHead = nullptr;
  PhysCollidable* m_bodyTail = nullptr;
  PhysCollidable* m_phantomHead = nullptr;
  PhysCollidable* m_phantomTail = nullptr;
  std::vector<PhysForceFieldEntry*> m_gravityRegions;
  std::vector<PhysForceFieldEntry*> m_forceFields;
  float m_depth = 0.0f;
};

}  // namespace ORV
