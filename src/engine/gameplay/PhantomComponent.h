#pragma once
// PhantomComponent: makes its actor findable by physics overlap queries. It
// keeps one physics phantom shaped by the shape component it derives from,
// places it every update where the shape stands and keeps it in the physics
// world while the actor is active, enabled and has a shape. Detectors, stims
// and game code find actors through these phantoms; EventQueryPhysShape sent
// to the actor reads the phantom's shape and placement.
//
// The phantom keeps the shape object it was created with: changes inside that
// object reach the physics world, a later switch to another named shape does not.
//
// Template stream: the shape template's fields, then collisionMask (4-byte
// enumeration: 1, 2, 4 or 8).

#include <cstdint>

#include "engine/gameplay/ShapeComponent.h"

namespace ORV {

class PhysPhantom;

class PhantomComponent_Template : public ShapeComponent_Template {
  ORV_DECLARE_CLASS(PhantomComponent_Template, ShapeComponent_Template)
  ORV_DECLARE_CREATABLE(PhantomComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::uint32_t m_collisionMask = 1;
};

class PhantomComponent : public ShapeComponent {
  ORV_DECLARE_CLASS(PhantomComponent, ShapeComponent)
  ORV_DECLARE_CREATABLE(PhantomComponent)

 public:
  PhantomComponent() = default;
  /// Takes the phantom out of the world and gives it back to the pools.
  ~PhantomComponent() override;

  void update(float dt) override;
  /// The shape load, then listens to EventQueryPhysShape and EventDisableCollision.
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;

  PhysPhantom* getPhantom() const { return m_phantom; }
  bool isInWorld() const { return m_inWorld; }
  bool isDisabled() const { return m_disabled != 0; }

 private:
  void insertPhantom();
  void removePhantom();

  std::uint32_t m_disabled = 0;
  PhysPhantom* m_phantom = nullptr;
  bool m_inWorld = false;
};

}  // namespace ORV
