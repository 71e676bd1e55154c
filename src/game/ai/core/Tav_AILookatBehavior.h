#pragma once
// Tav_AILookatBehavior: an idle enemy that notices the hero (within
// noticeRadius, on its depth layer), turns to him and watches him, turning
// its head toward him, and plays its close action when he comes within
// closeRadius (then waits closeCooldown before the next one). When the hero
// stays away for loseTime it goes back to idle.
//
// Template stream after the behaviour name: idleAction, uturnAction,
// watchAction, closeAction (action templates), noticeRadius f32 (5), loseTime
// f32 (0.5), closeRadius f32 (1.8), closeCooldown f32 (2), trackDuringClose
// i32 (0), headTurnRate f32 (1), wallWalk i32 (0).

#include <cstdint>

#include "engine/ai/AIBehavior.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class StickToPolylinePhysComponent;

class Tav_AILookatBehavior_Template final : public TemplateAIBehavior {
  ORV_DECLARE_CLASS(Tav_AILookatBehavior_Template, TemplateAIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AILookatBehavior_Template)

 public:
  Tav_AILookatBehavior_Template() = default;
  ~Tav_AILookatBehavior_Template() override;

  void serialize(CSerializerObject& serializer, std::uint32_t flags) override;
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  AIBehavior* createBehavior() const override;

  /// Owned; null for none.
  AIAction_Template* m_idleAction = nullptr;
  AIAction_Template* m_uturnAction = nullptr;
  AIAction_Template* m_watchAction = nullptr;
  AIAction_Template* m_closeAction = nullptr;
  float m_noticeRadius = 5.0f;
  float m_loseTime = 0.5f;
  float m_closeRadius = 1.8f;
  float m_closeCooldown = 2.0f;
  std::int32_t m_trackDuringClose = 0;
  float m_headTurnRate = 1.0f;
  std::int32_t m_wallWalk = 0;
};

class Tav_AILookatBehavior final : public AIBehavior {
  ORV_DECLARE_CLASS(Tav_AILookatBehavior, AIBehavior)
  ORV_DECLARE_CREATABLE(Tav_AILookatBehavior)

 public:
  void finishSetup() override;
  void activate() override;
  void deactivate() override;
  void update(float dt) override;
  void onEvent(Event* event) override;
  void onActionDone() override;
  void writeAnimInputs() override;

  AIAction* getIdleAction() const { return m_idleAction; }
  AIAction* getWatchAction() const { return m_watchAction; }
  AIAction* getCloseAction() const { return m_closeAction; }
  float getCooldown() const { return m_cooldown; }
  float getHeadAngle() const { return m_headAngle; }

 private:
  const Tav_AILookatBehavior_Template& tpl() const;
  /// The hero on the enemy's layer, or null; d gets the vector to him.
  Actor* findHero(Vector2& d) const;
  bool isBehind(Vector2 d) const;
  void turnAround();
  void setWallWalk(bool on);
  bool tryNotice();
  bool tryClose();
  bool tryLose(float dt);
  void trackHead();
  void stopFx();

  AIAction* m_idleAction = nullptr;
  AIAction* m_uturnAction = nullptr;
  AIAction* m_watchAction = nullptr;
  AIAction* m_closeAction = nullptr;
  float m_loseTimer = 0.0f;
  float m_headAngle = 0.0f;
  std::uint32_t m_target = 0;
  float m_cooldown = 0.0f;
  std::uint32_t m_fxRow = 0xFFFFFFFFu;
  std::uint32_t m_tracking = 1;
  StickToPolylinePhysComponent* m_physComponent = nullptr;
};

}  // namespace ORV
