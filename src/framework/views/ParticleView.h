#pragma once
// ParticleView: one living particle. Each frame it resets its current matrix
// to its base matrix (set by the emitting generator) and its colour factors to
// 1, runs the executers of its particle's transformers in order, and runs its
// sprite view; painting applies the matrix, the factors (clamped to 1) and the
// particle's flags around the sprite view's paint.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/Matrix4x4.h"
#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

class Particle;

class ParticleView : public View {
 public:
  /// Uses the particle; picks a sprite (a draw of the views' generator mod sprite count) and makes its view
  /// as `source` says, then one executer per transformer. Without sprites: neither.
  ParticleView(Particle* particle, const ViewSource& source);
  /// Deletes the executers and the sprite view; un-uses the particle.
  ~ParticleView() override;

  /// The particle's load (when managed), then the sprite view's.
  void load() override;
  /// The sprite view's release, then the particle's (when managed).
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  /// True when the sprite view stopped; else false for a negative duration; else elapsed >= duration.
  bool isStopped() const override;
  /// elapsed := t and every executer's setTime(t).
  void setTime(int64_t timeMs) override;
  int64_t getTime() const override { return m_elapsed; }
  void paint(Graphic* graphic) override;

  // ---- what executers act on ----------------------------------------------------
  void multiplyAlphaFactor(float v) { m_alpha *= v; }
  void multiplyRedFactor(float v) { m_red *= v; }
  void multiplyGreenFactor(float v) { m_green *= v; }
  void multiplyBlueFactor(float v) { m_blue *= v; }
  /// current := current * m (in the particle's local frame).
  void postMultiply(const Matrix4x4& m) { m_current = m_current * m; }

  float getAlphaFactor() const { return m_alpha; }
  float getRedFactor() const { return m_red; }
  float getGreenFactor() const { return m_green; }
  float getBlueFactor() const { return m_blue; }
  const Matrix4x4& getCurrentMatrix() const { return m_current; }
  const Matrix4x4& getBaseMatrix() const { return m_base; }
  void setBaseMatrix(const Matrix4x4& m) { m_base = m; }
  bool isFollowingEmitter() const { return m_followEmitter; }
  void setFollowEmitter(bool follow) { m_followEmitter = follow; }
  Particle* getParticle() const { return m_particle; }
  View* getSpriteView() const { return m_spriteView.get(); }
  int32_t getExecuterCount() const { return static_cast<int32_t>(m_executers.size()); }
  GameElement* getExecuter(int32_t index) const { return m_executers[static_cast<size_t>(index)].get(); }

 private:
  Matrix4x4 m_current;
  float m_alpha = 1.0f;
  float m_red = 1.0f;
  float m_green = 1.0f;
  float m_blue = 1.0f;
  int64_t m_elapsed = 0;
  Matrix4x4 m_base;
  bool m_followEmitter = false;
  Particle* m_particle;
  std::unique_ptr<View> m_spriteView;
  std::vector<std::unique_ptr<GameElement>> m_executers;
};

}  // namespace Vesk
