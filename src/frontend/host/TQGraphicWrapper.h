#pragma once
// TQGraphicWrapper: the framework graphic the main game state draws its HUD and
// menus through. Its frame bracket also brackets the engine: beginFrame applies
// the current camera view to the engine's graphics adapter and forgets the
// actors queued in the last bracket; endFrame draws the engine actors queued
// since (menu elements that show an engine actor queue it while they paint) with
// the adapter, then puts back the graphic's three matrices, which the engine's
// drawing replaced.

#include <vector>

#include "framework/graphics/GraphicWrapper.h"

namespace ORV {
class Actor;
}

class TQGraphicWrapper final : public Vesk::GraphicWrapper {
 public:
  /// The wrapped graphic is not owned and must outlive the wrapper.
  explicit TQGraphicWrapper(Vesk::Graphic* wrapped);
  ~TQGraphicWrapper() override = default;

  void beginFrame() override;
  void endFrame() override;
  /// The engine part of the bracket alone, inside a frame already begun (the wrapped
  /// graphic's own frame is left as it is): the camera applied and the queue emptied...
  void beginActors();
  /// ...then the queued actors drawn and the wrapped graphic's matrices restored.
  void drawActors();

  /// An actor drawn at the next endFrame (not owned; it must live until then).
  void queueActor(ORV::Actor* actor) { m_actors.push_back(actor); }
  std::size_t queuedActorCount() const { return m_actors.size(); }

 private:
  std::vector<ORV::Actor*> m_actors;
};
