#pragma once
// The ground enemy on hand-made terrain, for the game AI tests: a running
// engine with the game's classes, flat ground from x -20 to 20 (its material
// chosen per test, loaded from a data folder), a hero actor that answers
// contact tests, the faction table of the game (the hero's faction 0 and the
// enemies' faction 1 hurt each other; enemies do not hurt each other), a
// game manager stand-in that records every reward request, and the enemy
// template: roam (idle, walk), receive hit (a table of reactions), death,
// attack.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RewardSink.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/ai/AIRoamingBehavior.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ComponentTestSupport.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "game/GameClassRegistration.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/ai/core/Tav_AIDeathBehavior.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/enemies/Tav_AIGroundReceiveHitActions.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "platform/system/Paths.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace EnemyTest {

constexpr std::uint32_t kHeroFaction = 0;
constexpr std::uint32_t kEnemyFaction = 1;

using AITest::Reward;
using AITest::RewardSink;

inline ORV::AIIdleAction_Template* idleFor(float seconds, const char* animation = "idle") {
  auto* t = new ORV::AIIdleAction_Template();
  t->m_animation = ORV::NameId::fromCString(animation);
  t->m_minDuration = seconds;
  t->m_maxDuration = seconds;
  return t;
}

class EnemyFixture : public ComponentTest::ComponentFixture {
 protected:
  EnemyFixture() {
    ORV::registerGameClasses(engine.factoryMaps());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    engine.templates().setLoadingEnabled(true);
    // rows: who is hit; columns: who hits (bit 0 targets, bit 1 reacts, bit 2 hurts)
    engine.factions().setTable({{0, 7, 0, 7}, {7, 0, 0, 7}, {0, 0, 0, 0}, {7, 7, 0, 0}});
    ORV::setGameManagerListener(&m_rewards);
    PhysicsTest::setPoints(m_ground, {{-20.0f, 0.0f}, {20.0f, 0.0f}});
    m_ground.createBody(false);
    m_ground.activateCollision();
    refreshBodies();

    m_heroPhys.m_radius = 0.5f;
    declare("hero.act", {&m_heroLog});
    m_ai.m_faction = kEnemyFaction;
    m_ai.m_health = 100;
    m_ai.m_rewardEvent = vellReward(1);
    auto* roam = new ORV::AIRoamingBehavior_Template();
    roam->m_idle = idleFor(0.5f);
    roam->m_move = new ORV::AIMoveAction_Template();
    m_ai.m_roamBehavior = roam;
    m_receiveHit = new ORV::Tav_AIReceiveHitBehavior_Template();
    m_ai.m_receiveHitBehavior = m_receiveHit;
    addReaction({1}, 0xFFFFFFFFu, 1, 1, "upper", reactionOnTimer());
    addReaction({}, 0xFFFFFFFFu, 0, 1, "dying", reactionOnTimer());
    addReaction({}, 0xFFFFFFFFu, 1, 0, "normal", reactionOnTimer());
    m_death = new ORV::Tav_AIDeathBehavior_Template();
    m_death->m_actions = {idleFor(0.5f, "death")};
    m_death->m_rewardAtMarker = 0;
    m_ai.m_deathBehavior = m_death;
    auto* attack = new ORV::AIPlayActionsBehavior_Template();
    attack->m_actions = {idleFor(0.2f, "attack")};
    m_ai.m_attackBehavior = attack;
    m_ai.m_shape = new ORV::PhysShapeCircle(1.0f);
    m_stick.m_radius = 0.5f;
    m_phantom.m_shape = new ORV::PhysShapeCircle(0.6f);
    m_phantom.m_collisionMask = 2;
    declare("enemy.act", {&m_ai, &m_stick, &m_phantom, &m_enemyLog});
  }
  ~EnemyFixture() override {
    m_scene.reset();
    m_ground.clear();
    engine.templates().clear();
    m_files.reset();
  }

  /// The world's step is what refreshes the bounds of the bodies its queries test.
  void refreshBodies() { engine.physics().step(1e-6f); }

  /// A Normal reaction that ends with the hit timer (the test actors play no animation to end it).
  static ORV::Tav_AIGround_ReceiveNormalHitAction_Template* reactionOnTimer() {
    auto* normal = new ORV::Tav_AIGround_ReceiveNormalHitAction_Template();
    normal->m_endOnHitTimer = 1;
    return normal;
  }
  static ORV::Tav_EventSpawnRewardVell* vellReward(std::uint32_t count) {
    auto* reward = new ORV::Tav_EventSpawnRewardVell();
    reward->m_count = count;
    return reward;
  }

  /// Appends a reaction row whose action plays the animation named animation.
  void addReaction(std::vector<std::uint32_t> hitTypes, std::uint32_t level, std::int32_t whenAlive,
                   std::int32_t whenDead, const char* animation, ORV::AIAction_Template* action) {
    ORV::Tav_AIReceiveHitBehavior_Template::Reaction reaction;
    reaction.hitTypes = std::move(hitTypes);
    reaction.level = level;
    reaction.whenAlive = whenAlive;
    reaction.whenDead = whenDead;
    action->m_animation = ORV::NameId::fromCString(animation);
    reaction.action.reset(action);
    m_receiveHit->m_reactions.push_back(std::move(reaction));
  }

  /// Loads a game material from the data folder and gives it to the ground.
  void setGroundMaterial(std::uint32_t damageLevel, std::int32_t bounce = 0, std::int32_t upward = 0) {
    ORV::Tav_GameMaterial_Template material;
    material.m_damageLevel = damageLevel;
    material.m_bounce = bounce;
    material.m_upward = upward;
    const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(material, ORV::SerializeFlags::kData);
    const std::string name = "ground" + std::to_string(m_materials++) + ".gmt";
    std::ofstream(m_data.file(name + ".ckd"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const ORV::FilePath path = ORV::FilePath::fromCString(name.c_str());
    ASSERT_NE(engine.templates().requestTemplate(path, nullptr), nullptr);
    ASSERT_NE(ORV::Tav_GameMaterial_Template::findGameMaterial(path.getNameId()), nullptr);
    m_ground.points().setGameMaterial(path.getNameId());
  }

  /// The hero at pos; he answers every contact test with a touch.
  ORV::Actor* spawnHero(ORV::Vector3 pos) {
    m_hero = spawn("hero.act", pos, "hero");
    m_player.m_player = m_hero->getHandle();
    log(*m_hero).m_onEvent = [](ORV::Event& event) {
      if (auto* collide = dynamic_cast<ORV::EventCollide*>(&event)) collide->m_hit = 1;
    };
    return m_hero;
  }
  ORV::Actor* spawnEnemy(ORV::Vector3 pos = {0.0f, 0.5f, 0.0f}) {
    m_enemy = spawn("enemy.act", pos, "enemy");
    m_component = &component<ORV::Tav_GroundEnemyAIComponent>(*m_enemy);
    return m_enemy;
  }

  /// A punch of that level and type, sent straight to the enemy.
  void punch(ORV::ObjectHandle sender, std::uint32_t level, std::int32_t hitType = 0) {
    ORV::PunchStim stim;
    stim.setSender(sender);
    stim.m_level = level;
    stim.m_hitType = hitType;
    stim.m_direction = ORV::Vector2(1.0f, 0.0f);
    m_enemy->onEvent(&stim);
  }
  ORV::AIBehavior* current() const { return m_component->getCurrentBehavior(); }
  /// The animation the running reaction plays.
  ORV::NameId reactionAnimation() const {
    const ORV::AIAction* action = m_component->getReceiveHitBehavior()->getCurrentAction();
    return action != nullptr ? action->getTemplate()->m_animation : ORV::NameId();
  }
  int frames(int count) {
    for (int i = 0; i < count; ++i) frame();
    return count;
  }

  TestSupport::TempDir m_data;
  TestSupport::ScopedPaths m_paths{m_data.path()};
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  RewardSink m_rewards;
  ORV::PolyLine m_ground;
  int m_materials = 0;

  ComponentTest::EventLog_Template m_heroLog;
  ORV::StickToPolylinePhysComponent_Template m_heroPhys;
  ORV::Tav_GroundEnemyAIComponent_Template m_ai;
  ORV::Tav_AIReceiveHitBehavior_Template* m_receiveHit = nullptr;
  ORV::Tav_AIDeathBehavior_Template* m_death = nullptr;
  ORV::StickToPolylinePhysComponent_Template m_stick;
  ORV::PhantomComponent_Template m_phantom;
  ComponentTest::EventLog_Template m_enemyLog;

  ORV::Actor* m_hero = nullptr;
  ORV::Actor* m_enemy = nullptr;
  ORV::Tav_GroundEnemyAIComponent* m_component = nullptr;
};

}  // namespace EnemyTest
