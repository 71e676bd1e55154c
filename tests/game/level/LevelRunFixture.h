#pragma once
// A level of ours from the build's cooked data, its hero driven as the front end
// drives him in a level that runs by itself (running right, a press making him
// jump), with a flow host that takes the level's end and its Vell count as the
// front end would: the shared start of the tests that play a level through.

#include <cstdint>

#include "LevelFixture.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameFlowHost.h"

namespace LevelTest {

/// The level's end and its Vell count, as the front end would take them.
class FlowRecorder final : public ORV::Tav_GameFlowHost {
 public:
  void setRunDirection(std::int32_t, std::int64_t, std::int32_t) override {}
  void clearChrono(bool levelEnd) override { m_ended = m_ended || levelEnd; }
  std::int32_t getLevelVellCount() const override { return m_vells; }
  void setLevelVellCount(std::int32_t count) override { m_vells = count; }

  bool m_ended = false;
  std::int32_t m_vells = 0;
};

class LevelRunFixture : public LevelFixture {
 protected:
  using Hero = ORV::Tav_PlayerControllerComponent;

  /// Loads the level at path (its player at hitPoints) under the flow host and lets it settle.
  void startLevel(const char* path, std::int32_t hitPoints) {
    loadLevelWithPlayer(path, hitPoints);
    if (::testing::Test::HasFatalFailure()) return;
    game->setGameFlowHost(&flow);
    runFrames(30);
  }

  /// The start of a fixture that plays one level: the engine set up and, with an offscreen
  /// context, the level at path started, its hero at hitPoints. False without a context (each
  /// test skips then) or when the level did not start (the failure is reported).
  bool setUpLevel(const char* path, std::int32_t hitPoints) {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return false;
    startLevel(path, hitPoints);
    return !::testing::Test::HasFatalFailure();
  }

  void TearDown() override {
    if (game != nullptr) game->setGameFlowHost(nullptr);
    LevelFixture::TearDown();
  }

  /// One frame as the front end sends it: the sprint and the right direction, with a press
  /// the jump, and while the press is held the hold.
  void step(bool press, bool held) {
    if (press || held) hero->onInputAction(Hero::kHoverHeld);
    hero->onInputActionValue(Hero::kSprintHeld, 1.0f);
    hero->onInputActionValue(Hero::kRight, 1.0f);
    if (press) {
      hero->onInputAction(Hero::kHoverPressed);
      hero->onInputAction(Hero::kJump);
    }
    runFrames(1);
  }

  /// How many actors of the level were made from the actor file at path.
  int countOf(const char* path) const {
    int n = 0;
    for (ORV::Pickable* pickable : level->getPickables()) {
      auto* actor = dynamic_cast<ORV::Actor*>(pickable);
      n += actor != nullptr && actor->getTemplatePath() == ORV::FilePath::fromCString(path) ? 1 : 0;
    }
    return n;
  }

  FlowRecorder flow;
};

}  // namespace LevelTest
