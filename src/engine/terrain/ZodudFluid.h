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
// normal, in world units.
//
// The surface is queued as draw items (primitive kind 18): per edge its main
// strip (several weighted copies when the configuration ramps it in or out)
// and its side strips. The adapter's fluid strip draws nothing in this game, so
// what a player sees of a fluid is the piece's ordinary meshes (its body).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/render/Matrix44.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/build/ZodudBuildMethod.h"

namespace ORV {

class Event;
class IFluidDrawer;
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
  /// The strip's texture and blend preset: those of the piece's edge texture entry.
  ResourceHandle texture;
  std::uint32_t blendMode = 2;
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

/// One strip of fluid surface queued for drawing (primitive kind 18).
struct FluidDrawItem {
  /// Main strip; the side strips are -1 and +1.
  static constexpr std::int32_t kMainStrip = 0;
  /// The edge of the fluid's list it draws (the list is complete before its items are made).
  const FluidEdge* edge = nullptr;
  /// The share of the surface heights it shows (a ramp's copies fade in and out).
  float weight = 1.0f;
  float depthOffset = 0.0f;
  std::int32_t mode = kMainStrip;
  std::uint32_t flag = 0;
  float scale = 1.0f;
  /// Where across the band the strip sits (0: at the bottom line).
  float topFraction = 1.0f;
  /// Its depth from the piece's.
  float depth = 0.0f;
  /// Set by the piece's draw before it queues the item.
  ColorRGBA colour = ColorRGBA::white();
  Vector2 position;
};

/// What a fluid item hands the adapter's drawFluidStrip. Point j of the strip lies at j / 128
/// along it before the transform, which stretches 128 such steps over edge length x 128 / N.
struct FluidStrip {
  Matrix44 transform = Matrix44::identity();
  ResourceHandle texture;
  std::uint32_t blendMode = 2;
  std::array<Vector2, 4> uvs{};
  /// N + 1 points (0, height): the surface heights times the item's weight.
  const Vector2* points = nullptr;
  std::uint32_t pointCount = 0;
  std::int32_t mode = FluidDrawItem::kMainStrip;
  float depthOffset = 0.0f;
};

struct ZodudFluid {
  /// The most strips a ramp adds before and after an edge's main strip.
  static constexpr std::int32_t kMaxRamp = 32;

  ObjectHandle owner{0u};
  std::vector<FluidEdge> edges;
  std::vector<FluidDrawItem> drawItems;
  std::vector<FluidSwimmer> swimmers;
  /// Object handles, each at most once; no event of this engine fills it yet (see routeFluidEvent).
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

// ---- draw items ------------------------------------------------------------------------------
/// Per edge rampIn + 1 + rampOut main strips, weighted up to the surface and down after it (each
/// ramp taken between 0 and ZodudFluid::kMaxRamp); sideFlag marks them when the fluid has sides.
void addFluidDrawItems(ZodudFluid& fluid, std::int32_t rampOut, std::int32_t rampIn, bool sideFlag);
/// Per edge one side strip (side -1 or +1) with its depth offset, scale, top fraction and depth.
void addFluidSideItems(ZodudFluid& fluid, std::int32_t side, float depthOffset, float scale,
                       float topFraction, float depth);
/// The strip of a queued item, handed to the adapter's drawFluidStrip.
void drawFluidItem(FluidDrawItem& item);
/// The terrain's drawer of kind 18 primitives, installed on the adapter by a fluid piece's draw.
IFluidDrawer& fluidItemDrawer();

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
