#pragma once
// ProceduralPolyline: a collision polyline whose points are computed by its
// owning component (streams, geysers, grown branches). It owns a PolyLine
// with a fixed body and optionally a phantom, stamps one game material on
// every edge and remembers the actors standing on or hanging from it, to send
// them EventDetach when it is switched off. The owning component registers
// it as listener through create and passes the stick and hang events on to
// onEvent.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineArray.h"
#include "engine/core/FilePath.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class Event;
class IEventListener;
class PhysPhantom;
class PolyLine;

class ProceduralPolyline {
 public:
  ProceduralPolyline();
  /// Removes and destroys the phantom, deactivates (detaching), deletes the polyline.
  virtual ~ProceduralPolyline();
  ProceduralPolyline(const ProceduralPolyline&) = delete;
  ProceduralPolyline& operator=(const ProceduralPolyline&) = delete;

  /// Builds the polyline, its shape and body (not in the world yet) and, when asked, a phantom;
  /// registers listener on owner for EventStickOnPolyline and EventHanging.
  void create(Actor* owner, IEventListener* listener, bool withPhantom);
  void setGameMaterial(const FilePath& path);
  /// Replaces the points; every edge gets the material.
  void setPoints(const std::vector<Vector2>& points);
  template <std::uint32_t G>
  void setPoints(const EngineArray<Vector2, G>& points) {
    setPoints(points.data(), points.size());
  }
  void setPoints(const Vector2* points, std::size_t count);
  void activate();
  /// Takes the body and phantom out of the world and detaches the riders (still listed).
  void deactivate();
  void update(float dt);
  /// Keeps the rider list from the stick and hang events about this polyline.
  void onEvent(Event* event);

  PolyLine* getPolyline() const { return m_polyline.get(); }
  PhysPhantom* getPhantom() const { return m_phantom; }
  bool isActive() const { return m_active != 0; }
  const std::vector<std::uint32_t>& getActors() const { return m_actors; }

 private:
  void createPhantom();
  void stampMaterial();
  void track(std::uint32_t actor, bool on);

  std::unique_ptr<PolyLine> m_polyline;
  PhysPhantom* m_phantom = nullptr;
  std::uint32_t m_active = 0;
  std::uint32_t m_phantomInWorld = 0;
  FilePath m_gameMaterial;
  std::vector<std::uint32_t> m_actors;
};

}  // namespace ORV
