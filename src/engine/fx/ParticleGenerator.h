#pragma once
// ParticleGenerator: simulates and draws one particle effect. It emits textured quads from an
// emitter, moves them each frame (ballistic, wander or hand-placed), takes them through the phases
// of their life (colour, size, texture frames) and queues one mesh for all of them per frame.
//
// Its behaviour comes from the parameter block of an ORV_ParticleGenerator_Template, copied in by
// setTemplate; owners (FX banks, particle generator components) then write the emitter fields of
// m_params (position, direction, angles, period...) every frame, call update, and call draw from
// their draw pass after passing their colours.
//
// Particle records live in one array sized once per template application (at most 1000); free
// slots come from a stack and dead particles are only flagged: nothing is allocated per particle.
// Two vertex buffers alternate so that the buffer drawn is never rewritten in the same frame.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Matrix44.h"

namespace ORV {

class ParticleGenerator;

/// Bits of ParticleState::flags.
namespace ParticleFlags {
inline constexpr std::uint32_t kFollowVelocity = 1u << 0;
inline constexpr std::uint32_t kUniformSize = 1u << 1;
inline constexpr std::uint32_t kAnimatedFrames = 1u << 2;
inline constexpr std::uint32_t kFramesOverPhase = 1u << 3;
inline constexpr std::uint32_t kBlendToNext = 1u << 5;
inline constexpr std::uint32_t kLoopPhases = 1u << 6;
inline constexpr std::uint32_t kFlipU = 1u << 7;
inline constexpr std::uint32_t kFlipV = 1u << 8;
inline constexpr std::uint32_t kAlive = 1u << 31;
}  // namespace ParticleFlags

struct ParticleState {
  std::uint32_t flags = 0;
  std::int32_t firstFrame = 0;
  std::int32_t lastFrame = 0;
  float sortDepth = 0.0f;
  std::uint32_t phaseIndex = 0;
  /// Generator time at which the phase began.
  float phaseStart = 0.0f;
  float wanderDuration = 0.0f;
  float wanderRemaining = 0.0f;
  float phaseDuration = 0.0f;
  /// Next particle of the hand-placed list.
  ParticleState* next = nullptr;
  /// Atlas element shown; -1 is the whole texture.
  std::int32_t frame = -1;
  float angle = 0.0f;
  float angularSpeed = 0.0f;
  Vector2 size;
  Vector2 startSize;
  Vector2 targetSize;
  Vector3 position;
  Vector2 pivotOffset;
  /// Units per second (hand-placed: a direction used for orientation).
  Vector3 velocity;
  Vector3 wanderTarget;
  /// 0xAARRGGBB.
  std::uint32_t color = 0;
  std::uint32_t startColor = 0;
  std::uint32_t targetColor = 0;

  bool isAlive() const { return (flags & ParticleFlags::kAlive) != 0; }
};

/// A colour zone reported to a generator for one frame (48 bytes).
struct ParticleColorZone {
  float color[3] = {1.0f, 1.0f, 1.0f};
  float fourth = 0.0f;
  Vector3 position;
  /// 0 constant, 1 fading with distance; other values are ignored.
  std::int32_t mode = 0;
  std::uint32_t extra = 0;
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  /// Measure the distance to the generator's bounding box instead of to the emitter.
  std::int32_t boxDistance = 0;
};
static_assert(sizeof(ParticleColorZone) == 48, "colour zone records are 48 bytes");

/// A particle vertex: position, packed colour (red first in memory), texture coordinate.
struct ParticleVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  std::uint32_t color = 0;
  float u = 0.0f;
  float v = 0.0f;
};
static_assert(sizeof(ParticleVertex) == 24, "particle vertices are 24 bytes");

/// The generator's update, run at once by ParticleGenerator::update.
class JobUpdateParticle final : public Job {
 public:
  JobUpdateParticle() { m_keepAfterRun = 1; }
  /// One update of the generator.
  void execute(std::uint32_t flag) override;
  /// Copies the computed box into m_boundingBox when the generator keeps a box.
  void finish();

  float m_dt = 0.0f;
  std::uint32_t m_stopEmission = 0;
  ParticleGenerator* m_generator = nullptr;
};

class ParticleGenerator final {
 public:
  /// Most particle slots of one generator.
  static constexpr std::uint32_t kMaxCapacity = 1000;

  ParticleGenerator();
  ~ParticleGenerator();
  ParticleGenerator(const ParticleGenerator&) = delete;
  ParticleGenerator& operator=(const ParticleGenerator&) = delete;

  // ---- set-up -----------------------------------------------------------------------------
  /// Remembers the template, copies its parameter block and sizes the particle array.
  void setTemplate(const ORV_ParticleGenerator_Template* particleTemplate);
  /// Sizes the particle array for at most maximum particles (see the .cpp); nothing without a
  /// graphics adapter.
  void allocateParticles(std::uint32_t maximum);
  /// Every particle dead, the free stack full, the tint back to m_defaultColor.
  void reset();

  // ---- frame ------------------------------------------------------------------------------
  /// One frame: stopping stops the emission of an unlimited generator.
  void update(bool stopping, float dt);
  /// Queues the mesh of the live particles (unless hidden), then empties the colour zones.
  void draw();
  /// Appends a copy of zone for the next draw, unless the generator ignores colour zones.
  void addColorZone(const ParticleColorZone& zone);
  void setColor(const ColorRGBA& color) { m_componentColor = color; }
  void setSecondColor(const ColorRGBA& color) { m_mesh.colorBlend = color; }
  void setSecondList(std::uint32_t flag) { m_secondList = flag; }
  void setComponentAlpha(float alpha) { m_componentAlpha = alpha; }

  // ---- hand placement (update mode 2, set by the caller first) ----------------------------
  void spawnHandPlaced(std::uint32_t count, float phaseJitter);
  void setHandPlacedParticle(std::uint32_t index, const Vector3& position, const Vector3& direction,
                             float angle);
  void setParticleEnabled(std::uint32_t index, bool enabled);
  void setParticleFlipU(std::uint32_t index, bool flipped);
  void setParticleAlpha(std::uint32_t index, std::uint8_t alpha);

  // ---- state ------------------------------------------------------------------------------
  const ORV_ParticleGenerator_Template* getTemplate() const { return m_template; }
  std::uint32_t getActiveCount() const { return m_activeCount; }
  std::uint32_t getSpawnedCount() const { return m_spawnedCount; }
  std::uint32_t getCapacity() const { return m_capacity; }
  std::uint32_t getVisibleCount() const { return m_visibleCount; }
  float getTime() const { return m_time; }
  float getEmissionCarry() const { return m_emissionCarry; }
  const ParticleState* getParticles() const { return m_particles.get(); }
  const ParticleState* getHandPlacedList() const { return m_handPlacedHead; }
  const ColorRGBA& getTint() const { return m_tint; }
  const ColorRGBA& getZoneColor() const { return m_zoneColor; }
  const Matrix44& getTransform() const { return m_transform; }
  const DynamicMesh& getMesh() const { return m_mesh; }
  std::uint32_t getColorZoneCount() const { return std::uint32_t(m_colorZones.size()); }
  bool keepsBoundingBox() const { return m_keepBoundingBox != 0; }

  /// The working parameter block; owners write the emitter fields here.
  ParticleGeneratorParameters m_params;
  float m_emitterAngle = 0.0f;
  Vector2 m_emitterScale{1.0f, 1.0f};

  // ---- helpers shared with the tests ------------------------------------------------------
  /// Packed colours a and b mixed at t with seven shift-and-mask terms (t in 1/256 steps).
  static std::uint32_t blendPackedColors(std::uint32_t a, std::uint32_t b, float t);
  /// The zone colour of the zones reported so far (1 without zones).
  void computeZoneColor();

 private:
  friend class JobUpdateParticle;

  bool isTextureReady() const;
  bool keepsOrTransformsBox() const { return m_keepBoundingBox != 0 || m_params.m_useTransform != 0; }
  void collapseComputedBox();
  void rebuildTransform();
  void transformComputedBox();

  void runUpdate(float dt);
  /// Emission of the ballistic and wander modes; false when the rest of the update is skipped.
  bool emit(float dt, bool stopEmission, bool wander, bool& frozen);
  void updateBallistic(float dt);
  void updateWander(float dt);
  void updateHandPlaced(float dt);

  void spawnBallistic(ParticleState& p, bool alive);
  void spawnWander(ParticleState& p);
  void finishSpawn(ParticleState& p);
  void enterPhase(ParticleState& p, std::uint32_t phase, bool atSpawn);
  std::uint32_t randomPhaseColor(const ParticlePhase& phase, bool snapEnds);
  Vector2 randomPhaseSize(const ParticlePhase& phase, bool uniform);
  /// Phase change check; false when the particle died.
  bool advancePhase(ParticleState& p, std::uint32_t index);
  void blend(ParticleState& p, float age);
  void updateFrame(ParticleState& p, float age);
  void applyFlipMode(ParticleState& p);
  void kill(ParticleState& p, std::uint32_t index);
  float nextRingAngle();

  std::uint32_t writeQuads(ParticleVertex* out);
  void writeQuad(const ParticleState& p, ParticleVertex* out, const Vector2& uvScale, const Matrix44* view);

  ParticleState* m_handPlacedHead = nullptr;
  std::uint32_t m_activeCount = 0;
  float m_lastEmissionTime = 0.0f;
  float m_emissionCarry = 0.0f;
  std::uint32_t m_spawnedCount = 0;
  std::uint32_t m_capacity = 0;
  std::unique_ptr<ParticleState[]> m_particles;
  std::vector<ParticleColorZone> m_colorZones;
  const ORV_ParticleGenerator_Template* m_template = nullptr;
  std::vector<std::uint32_t> m_freeSlots;
  std::uint32_t m_vertexCount = 0;
  std::uint32_t m_visibleCount = 0;
  std::uint32_t m_keepBoundingBox = 0;
  std::unique_ptr<JobUpdateParticle> m_job;
  float m_time = 0.0f;
  std::uint32_t m_drawable = 0;
  std::unique_ptr<ParticleState[]> m_handPlaced;
  std::uint32_t m_handPlacedCount = 0;
  DynamicMesh m_mesh;
  ColorRGBA m_tint = ColorRGBA::white();
  ColorRGBA m_zoneColor = ColorRGBA::white();
  ColorRGBA m_componentColor = ColorRGBA::white();
  float m_componentAlpha = 1.0f;
  std::uint32_t m_secondList = 0;
  std::uint32_t m_firstUpdate = 1;
  std::vector<float> m_ringAngles;
  std::uint32_t m_ringIndex = 0;
  Matrix44 m_transform = Matrix44::identity();
  /// Copies of the template's frame settings, read at every emission.
  std::uint32_t m_loopPhases = 0;
  std::uint32_t m_randomStartFrame = 0;
  std::uint32_t m_animatedTexture = 0;
  std::int32_t m_firstFrame = -1;
  std::int32_t m_lastFrame = -1;
  float m_frameRate = 1.0f;
  std::int32_t m_screenSpace = 0;
};

}  // namespace ORV
