#pragma once
// Fixture for the hero on hand-made terrain: the engine's and the game's event
// classes, polylines added by the test, the hero's actor with his controller
// before his physics (as in his actor file), and engine frames driven by the
// actions the front end sends.

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/GameClassRegistration.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace HeroTest {

using Hero = ORV::Tav_PlayerControllerComponent;
using ORV::Vector2;

constexpr float kDt = 1.0f / 60.0f;

class HeroTerrainFixture : public PhysicsTest::WorldFixture {
 protected:
  HeroTerrainFixture() {
    ORV::registerEngineEventClasses(m_events);
    ORV::registerGameClasses(ORV::EngineFactoryMaps{.events = &m_events});
    ORV::actorServices() = ORV::ActorServices();
    ORV::actorServices().eventFactory = &m_events;
    m_physicsTemplate.m_radius = 0.5f;
  }
  ~HeroTerrainFixture() override {
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_actor.reset();
    m_polylines.clear();
    ORV::actorServices() = ORV::ActorServices();
  }

  ORV::PolyLine& addPolyline(std::initializer_list<Vector2> points, bool loop = false) {
    m_polylines.push_back(std::make_unique<ORV::PolyLine>());
    ORV::PolyLine& polyline = *m_polylines.back();
    PhysicsTest::setPoints(polyline, points, loop);
    if (!loop) {
      polyline.createBody(false);
      polyline.activateCollision();
    }
    return polyline;
  }

  /// The hero actor at pos: the controller before the physics, as in the hero's actor file.
  void makeHero(Vector2 pos) {
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 0.0f));
    m_actor->setInitialScale(Vector2(1.0f, 1.0f));
    m_hero = new Hero();
    m_physics = new ORV::StickToPolylinePhysComponent();
    m_actor->addComponent(m_hero);
    m_actor->addComponent(m_physics);
    m_physics->setActor(m_actor.get());
    m_physics->setTemplate(&m_physicsTemplate);
    m_hero->setActor(m_actor.get());
    m_hero->setTemplate(&m_heroTemplate);
    m_physics->onOwnerLoaded(ORV::LoadMode::First);
    m_hero->onOwnerLoaded(ORV::LoadMode::First);
  }

  /// Lands the hero on the ground at x (from 2 above it).
  void standAt(float x) {
    makeHero({x, 2.0f});
    for (int i = 0; i < 120 && !landed(); ++i) frame();
    ASSERT_TRUE(landed());
  }

  /// One engine frame: actions sent by the front end, the physics world's step,
  /// then the actor's components in order.
  void frame(const std::function<void(Hero&)>& actions = {}) {
    if (actions) actions(*m_hero);
    m_world->step(kDt);
    m_hero->update(kDt);
    m_physics->update(kDt);
  }
  void frames(int count, const std::function<void(Hero&)>& actions = {}) {
    for (int i = 0; i < count; ++i) frame(actions);
  }
  static void runRight(Hero& hero) { hero.onInputActionValue(Hero::kRight, 1.0f); }
  static void runLeft(Hero& hero) { hero.onInputActionValue(Hero::kLeft, 1.0f); }
  /// A press in the jump area, as the front end sends it: press then jump at
  /// the touch, then in its frame the two held actions.
  static void press(Hero& hero) {
    hero.onInputAction(Hero::kHoverPressed);
    hero.onInputAction(Hero::kJump);
    hold(hero);
  }
  static void hold(Hero& hero) {
    hero.onInputAction(Hero::kJumpHeld);
    hero.onInputAction(Hero::kHoverHeld);
  }

  bool landed() const { return m_physics->isStuck() && m_hero->getCurrentState() == &m_hero->stateIdle(); }
  Vector2 pos() const { return {m_actor->getPos().x, m_actor->getPos().y}; }

  ORV::ClassFactoryMap m_events;
  ORV::StickToPolylinePhysComponent_Template m_physicsTemplate;
  ORV::Tav_PlayerControllerComponent_Template m_heroTemplate;
  std::vector<std::unique_ptr<ORV::PolyLine>> m_polylines;
  std::unique_ptr<ORV::Actor> m_actor;
  Hero* m_hero = nullptr;
  ORV::StickToPolylinePhysComponent* m_physics = nullptr;
};

}  // namespace HeroTest
