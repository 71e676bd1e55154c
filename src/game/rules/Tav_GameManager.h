#pragma once
// Tav_GameManager: the game rules' one manager. So far it holds the player
// record (the player's actor, hit points, the protected flag), binds the hero's
// actor to it, and knows the front end's game flow host it reports directions
// and the level end to. While it exists it is the engine's main player source (player
// detectors find the hero through it) and the listener that level triggers
// with sendToGameManager send their events to.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/events/Event.h"
#include "engine/gameplay/ActorQueries.h"

namespace ORV {

class Actor;
class Tav_GameFlowHost;

/// The player's record.
class Tav_Player {
 public:
  virtual ~Tav_Player() = default;
  /// True when the hit points are 0.
  virtual bool isDead() const { return m_hitPoints == 0; }
  /// Hit points back to at least 1, protection off; the player's actor is sent EventReset.
  virtual void reset();

  ObjectHandle m_actor{0u};
  std::int32_t m_hitPoints = 1;
  std::uint8_t m_protected = 0;
};

class Tav_GameManager final : public TemplateSingleton<Tav_GameManager>,
                              public IEventListener,
                              public IMainPlayerSource {
 public:
  /// While it exists, a player controller loading outside the prefetch scene
  /// binds its actor as the player's (bindPlayerActor), and the engine's player
  /// queries and game-manager triggers reach this manager.
  Tav_GameManager();
  ~Tav_GameManager() override;

  /// A level trigger's event: the end trigger ends the level, the direction
  /// triggers become running directions; other events are ignored.
  void onEvent(Event* event) override;
  ObjectHandle getMainPlayerActor() const override { return m_player.m_actor; }
  bool isMainPlayerDead() const override { return m_player.isDead(); }

  /// The player's actor becomes actor; a dead player is reset first.
  void bindPlayerActor(Actor* actor);

  Tav_Player& getPlayer() { return m_player; }
  void setGameFlowHost(Tav_GameFlowHost* host) { m_host = host; }
  Tav_GameFlowHost* getGameFlowHost() const { return m_host; }
  /// The reward templates (none yet).
  void loadRewardTemplates() {}
  /// The level's end trigger: the host's chrono stops and its level end starts.
  void onLevelEndTriggered();
  /// A direction change from a level trigger (kind 0, held for the rest of the level).
  void sendRunDirection(std::int32_t code);

 private:
  Tav_Player m_player;
  Tav_GameFlowHost* m_host = nullptr;
};

}  // namespace ORV
