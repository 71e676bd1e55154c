#pragma once
// Fluid terrain (build methods 4 and 7): water or jelly whose surface moves.
// The build (methods/ZodudFluidMethod.cpp) fills the band of every edge with
// the fill texture (the body) and gives the piece a ZodudFluid: one FluidEdge
// per drawn edge, each with up to three layers of surface points whose heights
// follow a damped spring wave.
// Actors entering, moving in or leaving the fluid push the surface, and so do
// splashes. Every frame the piece advances the waves and moves its collision
// lines onto the surface, so characters standing on the fluid ride the waves;
// method 7 tells the actors in it that those lines moved.
//
// Fluid coordinates are local to the piece; heights are offsets along a line
// normal, in world units. The surface itself is drawn through the piece's
// ordinary meshes.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuildMethod.h"

namespace ORV {

class Event;
class PolyLine;
class Zodud;

struct FluidPoint {
  float velocity = 0.0f;
  float height = 0.0f;
};

/// A line across one fluid edge: a collision line or the surface line.
struct FluidLine {
  /// The piece's collision polyline this line drives; -1 none.
  std::int32_t polyline = -1;
  /// The surface line's points in the region polyline.
  std::int32_t firstPoint = -1;
  std::int32_t lastPoint = -1;
  Vector2 start;
  Vector2 end;
  Vector2 step;
  std::uint32_t segments = 0;
  Vector2 normal;
};

struct FluidEdge {
  static constexpr std::uint32_t kMaxPoints = 128;
  /// Set-up flags: geometry, surface line, collision lines.
  static constexpr std::uint32_t kGeometry = 1;
  static constexpr std::uint32_t kSurface = 2;
  static constexpr std::uint32_t kCollision = 4;

  /// Bottom start, top start, bottom end, top end.
  std::array<Vector2, 4> corners{};
  std::array<Vector2, 4> uvs{};
  Vector2 uvScrollSpeed;
  float depth = 0.0f;
  float height = 0.0f;
  std::uint32_t sourceEdge = 0;
  std::uint32_t setupFlags = 0;
  /// One list per layer: kMaxPoints + 1 points once the layers are filled.
  std::array<std::vector<FluidPoint>, 3> layers;
  /// Points 0..pointCount are used.
  std::uint32_t pointCount = kMaxPoints;
  float length = 0.0f;
  float angle = 0.0f;
  std::array<FluidLine, 2> collision;
  FluidLine surface;
  BoundingBox2 box = BoundingBox2::empty();
};

struct FluidSwimmer {
  ObjectHandle actor{0u};
  Vector2 lastPosition;
  float influence = 0.0f;
  float mass = 1.0f;
  float width = 0.0f;
  float speedFactor = 1.0f;
  std::uint32_t askPosition = 0;
};

struct ZodudFluid {
  ObjectHandle owner{0u};
  std::vector<FluidEdge> edges;
  std::vector<FluidSwimmer> swimmers;
  std::vector<std::uint32_t> registeredHandles;
  /// Characters stand on the fluid's collision lines.
  std::uint32_t walkable = 0;
  float surfaceFactor = 0.0f;
  std::vector<ZodudFluidLayerConfig> layers;
  ZodudBuildMethod method = ZodudBuildMethod::Fluid;
  BoundingBox2 box = BoundingBox2::empty();
};

/// The configuration's surface points per line segment (at least 1).
inline std::uint32_t fluidSegmentStep(const ZodudConfig& config) {
  return config.m_fluidSegmentStep > 1 ? config.m_fluidSegmentStep : 1;
}

// ---- per frame and events ------------------------------------------------------------------
void updateFluid(Zodud& zodud, float dt);
/// The waves of every layer, one forward and one backward sweep.
void stepFluidWaves(Zodud& zodud);
/// Pushes the surface of the nearest edge at position; influence is the caller's running value.
void fluidImpulse(Zodud& zodud, float& influence, bool random, Vector2 position, float speed, float width,
                  float sign, float mass);
void fluidSplash(Zodud& zodud, Vector2 position, bool random, float speed, float width);
void fluidEnter(Zodud& zodud, ObjectHandle actor, Vector2 speed, std::uint32_t ask, float width,
                float speedFactor, float mass);
void fluidLeave(Zodud& zodud, ObjectHandle actor, Vector2 speed);
/// The events a fluid piece reacts to; false for the others.
bool routeFluidEvent(Zodud& zodud, Event* event);
/// The next random impulse in [0, 1): the session's fluid stream
/// (EngineRandomStream::kFluidWaves), state 548 at start in the default session.
float fluidRandom();

}  // namespace ORV
