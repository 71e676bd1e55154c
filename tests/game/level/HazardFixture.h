#pragma once
// Hazards in a running engine with the game's classes: a hero actor with a
// round phantom among the characters (group 4) that logs what it receives,
// and helpers to count the punches it took.

#include <gtest/gtest.h>

#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysShape.h"
#include "engine/render/BezierCurve.h"
#include "game/GameClassRegistration.h"
#include "game/events/PunchStim.h"

namespace HazardTest {

/// Phantom group of the characters, which hazards test against.
constexpr std::uint32_t kCharacterGroup = 4;

class HazardFixture : public ComponentTest::ComponentFixture {
 protected:
  HazardFixture() {
    ORV::registerGameClasses(engine.factoryMaps());
    m_heroPhantom.m_shape = new ORV::PhysShapeCircle(1.5f);
    m_heroPhantom.m_collisionMask = kCharacterGroup;
    declare("hero.act", {&m_heroPhantom, &m_heroLog});
  }

  ORV::Actor* spawnHero(ORV::Vector3 pos) {
    ORV::Actor* hero = spawn("hero.act", pos, "hero");
    auto& phantom = component<ORV::PhantomComponent>(*hero);
    phantom.onActivated();
    phantom.update(0.0f);
    return hero;
  }
  /// The punches the actor received so far.
  int punches(ORV::Actor& actor) { return log(actor).count(ORV::PunchStim::kClassId); }

  /// A straight curve along x from 0 to length, in segments of equal length.
  static void straightCurve(ORV::BezierCurve& curve, float length, int segments) {
    curve.points.clear();
    for (int i = 0; i <= segments; ++i) {
      const float x = length * float(i) / float(segments);
      const float step = length / float(segments) / 3.0f;
      curve.points.push_back({ORV::Vector3(x, 0.0f, 0.0f), ORV::Vector3(x - step, 0.0f, 0.0f),
                              ORV::Vector3(x + step, 0.0f, 0.0f)});
    }
    curve.rebuildSegments(100);
  }

  ORV::PhantomComponent_Template m_heroPhantom;
  ComponentTest::EventLog_Template m_heroLog;
};

}  // namespace HazardTest
