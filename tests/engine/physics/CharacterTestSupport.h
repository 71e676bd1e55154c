#pragma once
// A physics world with polylines and one actor carrying the character physics,
// driven frame by frame with the engine step, and a listener that records the
// events the physics sends (to the actor and to a polyline's owner).

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/NameId.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace CharacterTest {

using ORV::Vector2;

/// Names of the events it receives, in order.
class EventLog final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override {
    if (auto* stick = dynamic_cast<ORV::EventStickOnPolyline*>(event)) {
      m_names.push_back(stick->m_stuck != 0 ? "stick" : "leave");
    } else if (dynamic_cast<ORV::EventStickOnPolylineChangeEdge*>(event) != nullptr) {
      m_names.push_back("changeEdge");
    } else if (auto* update = dynamic_cast<ORV::EventStickOnPolylineUpdate*>(event)) {
      m_names.push_back(update->m_edge >= 0 ? "update " + std::to_string(update->m_edge) : "update airborne");
    } else if (auto* blocked = dynamic_cast<ORV::EventBlockedByPolyline*>(event)) {
      m_names.push_back("blocked " + std::to_string(blocked->m_edge));
      m_lastBlockSpeed = blocked->m_vector0;
    } else if (dynamic_cast<ORV::EventPolylineBlockingContact*>(event) != nullptr) {
      m_names.push_back("blockingContact");
    } else if (auto* query = dynamic_cast<ORV::EventQueryCanStickOrCollide*>(event)) {
      query->m_canStick = m_canStick;
      query->m_canCollide = m_canCollide;
    }
  }
  std::vector<std::string> m_names;
  Vector2 m_lastBlockSpeed;
  std::uint32_t m_canStick = 1;
  std::uint32_t m_canCollide = 1;
};

class CharacterFixture : public PhysicsTest::WorldFixture {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  CharacterFixture() {
    m_template.m_radius = 0.5f;
    ORV::registerEngineEventClasses(m_events);
    ORV::actorServices() = ORV::ActorServices();
    ORV::actorServices().eventFactory = &m_events;
  }
  ~CharacterFixture() override {
    m_actor.reset();
    m_polylines.clear();
    ORV::actorServices() = ORV::ActorServices();
  }

  /// A polyline in the world (group 2 body at depth 0).
  ORV::PolyLine& addPolyline(const std::vector<Vector2>& points, bool loop = false) {
    m_polylines.push_back(std::make_unique<ORV::PolyLine>());
    ORV::PolyLine& polyline = *m_polylines.back();
    PhysicsTest::setPoints(polyline, points, loop);
    polyline.createBody(false);
    polyline.activateCollision();
    return polyline;
  }

  /// The actor at pos with the character physics of m_template.
  ORV::StickToPolylinePhysComponent& makeActor(Vector2 pos, float angle = 0.0f) {
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 0.0f));
    m_actor->setAngle(angle);
    m_physics = new ORV::StickToPolylinePhysComponent();
    m_actor->addComponent(m_physics);
    m_physics->setActor(m_actor.get());
    m_physics->setTemplate(&m_template);
    m_physics->onOwnerLoaded(ORV::LoadMode::First);
    for (ORV::ClassId id :
         {ORV::EventStickOnPolyline::kClassId, ORV::EventStickOnPolylineChangeEdge::kClassId,
          ORV::EventStickOnPolylineUpdate::kClassId, ORV::EventBlockedByPolyline::kClassId}) {
      m_actor->registerEventListener(id, &m_log);
    }
    return *m_physics;
  }

  void step(int frames = 1) {
    // as the world manager: the physics world steps before the actors update
    for (int i = 0; i < frames; ++i) {
      m_world->step(kDt);
      m_physics->update(kDt);
    }
  }

  Vector2 pos() const { return {m_actor->getPos().x, m_actor->getPos().y}; }
  float angle() const { return m_actor->getAngle(); }

  /// Steps until the actor sticks (at most frames); false when it never does.
  bool fallUntilStuck(int frames = 240) {
    for (int i = 0; i < frames; ++i) {
      step();
      if (m_physics->isStuck()) return true;
    }
    return false;
  }

  ORV::ClassFactoryMap m_events;
  ORV::StickToPolylinePhysComponent_Template m_template;
  std::vector<std::unique_ptr<ORV::PolyLine>> m_polylines;
  std::unique_ptr<ORV::Actor> m_actor;
  ORV::StickToPolylinePhysComponent* m_physics = nullptr;
  EventLog m_log;
};

}  // namespace CharacterTest
