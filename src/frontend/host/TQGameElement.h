#pragma once
// TQGameElement: a framework element that shows an engine actor inside a menu.
// Its actor is spawned into the engine host's menu world (one engine world shared
// by every such element, made on first load, gone with the engine) and drawn only
// through a TQGraphicWrapper: paint
// places the actor at the element's position mapped through the graphic's current
// transform (at the current camera's depth minus 10), updates it and queues it;
// the wrapper draws it at the end of its bracket. Painted through another graphic,
// or before its actor's resources are ready, it draws nothing.

#include <string>

#include "framework/elements/GameElement.h"

class EngineHost;

namespace ORV {
class Actor;
class World;
}  // namespace ORV

class TQGameElement final : public Vesk::GameElement {
 public:
  /// engine: the host whose engine the actor lives in (not owned; null: no engine, nothing shows).
  TQGameElement(EngineHost* engine, std::string actorPath);
  ~TQGameElement() override;
  TQGameElement(const TQGameElement&) = delete;
  TQGameElement& operator=(const TQGameElement&) = delete;

  void setPosition(float x, float y) {
    m_x = x;
    m_y = y;
  }
  void setScale(float scale) { m_scale = scale; }
  void setFollowRotation(bool follow) { m_followRotation = follow; }
  void setFollowScale(bool follow) { m_followScale = follow; }
  /// The actor's update runs at this factor of the engine step.
  void setTimeFactor(float factor) { m_timeFactor = factor; }
  ORV::Actor* getActor() const { return m_actor; }
  /// The actor spawned and its resources ready to draw.
  bool isActorReady() const;
  /// Plays the actor's animation of that name from its first frame, without a blend
  /// (applied at its next update); false without an actor or an animation component.
  bool playAnimation(const char* name);
  /// The menu world (null until an element was loaded, or after the engine went).
  ORV::World* getMenuWorld() const;

  /// The menu world when missing; the actor spawned into it, its resources asked for.
  void load() override;
  /// The actor destroyed.
  void release() override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  EngineHost* m_engine;
  std::string m_actorPath;
  ORV::Actor* m_actor = nullptr;
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_scale = 1.0f;
  bool m_followRotation = false;
  bool m_followScale = false;
  float m_timeFactor = 1.0f;
};
