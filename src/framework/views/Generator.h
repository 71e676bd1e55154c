#pragma once
// Generator: the drawable that describes a particle emitter (which particle,
// how many per batch, how often, at which angles and offsets, for how long).
// GeneratorView: a running emitter. It owns the particle views it emitted,
// runs them, paints them and deletes them when they end.

#include <cstdint>

#include "framework/elements/RefArray.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

class Particle;
class ParticleView;

class Generator : public Drawable {
 public:
  Generator() = default;
  /// Un-uses the particle.
  ~Generator() override;

  /// The emitted particle; used for as long as the generator holds it.
  void setParticle(Particle* particle);
  /// Multiplies every step of the generator's views.
  void setTimeScale(float scale) { m_timeScale = scale; }
  /// Emission angle (degrees) at the start and the end of a sweep.
  void setSweepFrom(float angleDeg) { m_sweepFrom = angleDeg; }
  void setSweepTo(float angleDeg) { m_sweepTo = angleDeg; }
  /// Length of a sweep in ms; 0: the angle stays at sweep from.
  void setSweepPeriod(int64_t ms) { m_sweepPeriod = ms; }
  /// Range of a random angle added once per batch.
  void setBatchRandomAngle(float rangeDeg) { m_batchRandomAngle = rangeDeg; }
  /// Random x / y offset ranges in pixels.
  void setSpreadX(int32_t pixels) { m_spreadX = pixels; }
  void setSpreadY(int32_t pixels) { m_spreadY = pixels; }
  /// Particles move with the emitter instead of staying where they were emitted.
  void setFollowEmitter(bool follow) { m_followEmitter = follow; }
  /// Particles per batch.
  void setCount(int32_t count) { m_count = count; }
  /// Angle shared out over one batch.
  void setArc(float arcDeg) { m_arc = arcDeg; }
  /// Up to this many extra particles per batch (exclusive).
  void setRandomExtraCount(int32_t count) { m_randomExtraCount = count; }
  /// Range of a random angle added between particles of a batch.
  void setParticleRandomAngle(float rangeDeg) { m_particleRandomAngle = rangeDeg; }
  /// Time of the first batch.
  void setStartDelay(int64_t ms) { m_startDelay = ms; }
  /// Time between batches, plus up to the random interval (exclusive).
  void setInterval(int64_t ms) { m_interval = ms; }
  void setRandomInterval(int64_t ms) { m_randomInterval = ms; }
  /// Length of an emitting phase; <= 0: endless.
  void setEmissionDuration(int64_t ms) { m_emissionDuration = ms; }
  /// Silence between emitting phases; < 0: one phase only.
  void setPause(int64_t ms) { m_pause = ms; }

  Particle* getParticle() const { return m_particle; }
  float getTimeScale() const { return m_timeScale; }
  float getSweepFrom() const { return m_sweepFrom; }
  float getSweepTo() const { return m_sweepTo; }
  int64_t getSweepPeriod() const { return m_sweepPeriod; }
  float getBatchRandomAngle() const { return m_batchRandomAngle; }
  int32_t getSpreadX() const { return m_spreadX; }
  int32_t getSpreadY() const { return m_spreadY; }
  bool isFollowEmitter() const { return m_followEmitter; }
  int32_t getCount() const { return m_count; }
  float getArc() const { return m_arc; }
  int32_t getRandomExtraCount() const { return m_randomExtraCount; }
  float getParticleRandomAngle() const { return m_particleRandomAngle; }
  int64_t getStartDelay() const { return m_startDelay; }
  int64_t getInterval() const { return m_interval; }
  int64_t getRandomInterval() const { return m_randomInterval; }
  int64_t getEmissionDuration() const { return m_emissionDuration; }
  int64_t getPause() const { return m_pause; }

  /// The particle's load or release, when managed.
  void load() override;
  void release() override;
  /// The empty rectangle.
  AARectangle getBoundingAARect() const override;
  bool hitTest(Graphic* graphic, int x, int y) override { return false; }
  View* createView(ViewFactory* factory) override;
  View* createPlayer(ActionPlayerFactory* factory) override;

 private:
  Particle* m_particle = nullptr;
  float m_timeScale = 1.0f;
  float m_sweepFrom = 0.0f;
  float m_sweepTo = 0.0f;
  int64_t m_sweepPeriod = 0;
  float m_batchRandomAngle = 0.0f;
  int32_t m_spreadX = 0;
  int32_t m_spreadY = 0;
  bool m_followEmitter = false;
  int32_t m_count = 1;
  float m_arc = 360.0f;
  int32_t m_randomExtraCount = 0;
  float m_particleRandomAngle = 0.0f;
  int64_t m_startDelay = 0;
  int64_t m_interval = 500;
  int64_t m_randomInterval = 0;
  int64_t m_emissionDuration = -1;
  int64_t m_pause = -1;
};

class GeneratorView : public View {
 public:
  /// Uses the generator; not emitting, next batch at the start delay. Particle views are made
  /// through the view factory when one is given, else through the action-player factory (or none).
  GeneratorView(Generator* generator, ViewFactory* viewFactory, ActionPlayerFactory* playerFactory);
  /// Releases and deletes the living particle views; un-uses the generator.
  ~GeneratorView() override;

  void load() override;
  void release() override;
  /// elapsed := 0, next batch := start delay, emitting.
  void start() override;
  /// Stops emitting; living particles go on.
  void stop() override;
  /// Stops emitting and deletes every living particle.
  void stopNow() override;
  bool isStopped() const override;
  /// elapsed := t, next batch := t + interval (-1 past a single emitting phase).
  void setTime(int64_t timeMs) override;
  int64_t getTime() const override { return m_elapsed; }
  int32_t execute(int64_t stepMs) override;
  void paint(Graphic* graphic) override;

  /// Where the emitter is: new particles start from it, following particles are painted through it.
  void setEmitterMatrix(const Matrix4x4& m) { m_emitterMatrix = m; }
  const Matrix4x4& getEmitterMatrix() const { return m_emitterMatrix; }
  bool isEmitting() const { return m_emitting; }
  int64_t getNextBatchTime() const { return m_nextBatch; }
  int32_t getParticleViewCount() const { return m_particleViews.getCount(); }
  ParticleView* getParticleView(int32_t index) const {
    return m_particleViews.get(static_cast<uint16_t>(index));
  }
  Generator* getGenerator() const { return m_generator; }

 private:
  /// Emits one batch at the next batch time; stepMs is this step's scaled length.
  void emitBatch(int64_t stepMs);
  void deleteParticleView(ParticleView* view);

  RefArray<ParticleView> m_particleViews;
  Matrix4x4 m_emitterMatrix;
  int64_t m_elapsed = 0;
  int64_t m_nextBatch;
  bool m_emitting = false;
  ViewFactory* m_viewFactory;
  ActionPlayerFactory* m_playerFactory;
  Generator* m_generator;
};

}  // namespace Vesk
