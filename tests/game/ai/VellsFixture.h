#pragma once
// Collectible Vells in a running engine: a score-Vell actor (its flying-Vell
// component and its bookkeeping behaviour), Vells, a hero bound to the game
// manager, a game flow host that keeps the level's Vell count, and a graphics
// adapter whose camera looks at the origin from 15 units away on a 1024 x 768
// screen, so world points project to screen pixels.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/actors/TextureGraphicComponent.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/render/Matrix44.h"
#include "engine/render/RecordingAdapter.h"
#include "game/GameClassRegistration.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_AIVells2Behavior.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"

namespace VellsTest {

/// The front end's side: the level's Vell count.
class CountingHost final : public ORV::Tav_GameFlowHost {
 public:
  void setRunDirection(std::int32_t, std::int64_t, std::int32_t) override {}
  void clearChrono(bool) override {}
  std::int32_t getLevelVellCount() const override { return m_count; }
  void setLevelVellCount(std::int32_t count) override { m_count = count; }
  std::int32_t m_count = 0;
};

/// A camera at (0, 0, 15) looking down -z: the world's origin is the screen's centre.
inline void lookAtOrigin(RenderTest::RecordingAdapter& adapter) {
  adapter.setScreenSize(1024, 768);
  ORV::buildLookAtMatrix(adapter.m_view, ORV::Vector3(0.0f, 0.0f, 15.0f), ORV::Vector3(0.0f, 0.0f, 14.0f),
                         ORV::Vector3(0.0f, 1.0f, 0.0f));
  ORV::buildPerspectiveMatrix(adapter.m_projection, 0.8f, 1024.0f / 768.0f, 1.0f, 100.0f);
  adapter.m_world = ORV::Matrix44::identity();
  adapter.updateCombinedMatrices();
}

class VellsFixture : public ComponentTest::ComponentFixture {
 protected:
  VellsFixture() {
    ORV::registerGameClasses(engine.factoryMaps());
    lookAtOrigin(m_adapter);
    m_game.setGameFlowHost(&m_host);
    m_scoreBehavior = new ORV::Tav_AIScoreVellBehavior_Template();
    m_score.m_behavior = m_scoreBehavior;
    m_score.m_registerInAIManager = 0;
    declare("score.act", {&m_score});
    m_vellBehavior = new ORV::Tav_AIVells2Behavior_Template();
    m_vell.m_behavior = m_vellBehavior;
    m_vell.m_registerInAIManager = 0;
    declare("vell.act", {&m_vellPicture, &m_vell});
    declare("hero.act", {&m_heroLog});
  }
  ~VellsFixture() override { m_scene.reset(); }

  void SetUp() override {
    m_scoreActor = spawn("score.act");
    m_hero = spawn("hero.act", {-3.0f, 0.0f, 0.0f}, "hero");
    m_game.bindPlayerActor(m_hero);
  }

  ORV::Tav_AIVells2Behavior& behaviorOf(ORV::Actor& vell) {
    auto& ai = component<ORV::Tav_AIVells2Component>(vell);
    return *dynamic_cast<ORV::Tav_AIVells2Behavior*>(ai.getFixedBehavior());
  }
  ORV::Tav_ScoreVellAIComponent& scoreComponent() {
    return component<ORV::Tav_ScoreVellAIComponent>(*m_scoreActor);
  }
  ORV::Tav_AIScoreVellBehavior& scoreBehavior() {
    return *dynamic_cast<ORV::Tav_AIScoreVellBehavior*>(scoreComponent().getFixedBehavior());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  RenderTest::RecordingAdapter m_adapter;
  ORV::Tav_GameManager m_game;
  CountingHost m_host;
  ORV::Tav_ScoreVellAIComponent_Template m_score;
  ORV::Tav_AIScoreVellBehavior_Template* m_scoreBehavior = nullptr;
  ORV::TextureGraphicComponent_Template m_vellPicture;
  ORV::Tav_AIVells2Component_Template m_vell;
  ORV::Tav_AIVells2Behavior_Template* m_vellBehavior = nullptr;
  ComponentTest::EventLog_Template m_heroLog;
  ORV::Actor* m_scoreActor = nullptr;
  ORV::Actor* m_hero = nullptr;
};

}  // namespace VellsTest
