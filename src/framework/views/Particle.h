#pragma once
// Particle: the drawable that describes one particle of the framework's own
// effects: a choice of sprite drawables (one is picked per particle view), an
// ordered list of transformers, a lifetime and two painting flags. Its views
// are ParticleViews (ParticleView.h); generators (Generator.h) emit them.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/views/Drawable.h"
#include "framework/views/ParticleView.h"

namespace Vesk {

class Transformer;

/// One sprite choice of a particle.
class ParticleSprite {
 public:
  ParticleSprite() = default;
  /// Un-uses the drawable when managed.
  virtual ~ParticleSprite();
  ParticleSprite(const ParticleSprite&) = delete;
  ParticleSprite& operator=(const ParticleSprite&) = delete;

  /// The drawable's load or release, when managed.
  virtual void load();
  virtual void release();

  Drawable* getDrawable() const { return m_drawable; }
  /// Takes over one use of the drawable (given back by the destructor).
  void setDrawable(Drawable* drawable);

 private:
  Drawable* m_drawable = nullptr;
};

class Particle : public Drawable {
 public:
  /// transformerCount empty transformer slots and spriteCount sprites without drawable.
  Particle(int32_t transformerCount, int32_t spriteCount);
  /// Deletes the transformers and sprites (un-using the sprite drawables).
  ~Particle() override;

  void setAdditive(bool additive) { m_additive = additive; }
  /// Remove the rotation from the transform before painting the sprite.
  void setKeepUpright(bool keepUpright) { m_keepUpright = keepUpright; }
  /// Lifetime in ms; negative: until the sprite view stops.
  void setDuration(int64_t durationMs) { m_duration = durationMs; }
  /// Stores an owned transformer in slot index.
  void setTransformer(int32_t index, Transformer* transformer);
  /// Sprite index := the drawable of an id (getDrawableByIndex).
  void setSprite(int32_t index, int drawableId);
  void setGenerator(Drawable* generator) { m_generator = generator; }

  bool isAdditive() const { return m_additive; }
  bool isKeepUpright() const { return m_keepUpright; }
  int64_t getDuration() const { return m_duration; }
  int32_t getTransformerCount() const { return static_cast<int32_t>(m_transformers.size()); }
  Transformer* getTransformer(int32_t index) const;
  int32_t getSpriteCount() const { return static_cast<int32_t>(m_sprites.size()); }
  ParticleSprite& getSprite(int32_t index) const;
  Drawable* getGenerator() const { return m_generator; }

  void load() override;
  void release() override;
  /// The empty rectangle.
  AARectangle getBoundingAARect() const override;
  bool hitTest(Graphic* graphic, int x, int y) override { return false; }
  ParticleView* createView(ViewFactory* factory) override;
  ParticleView* createPlayer(ActionPlayerFactory* factory) override;

 private:
  bool m_additive = false;
  bool m_keepUpright = false;
  int64_t m_duration = 3000;
  std::vector<std::unique_ptr<Transformer>> m_transformers;
  std::vector<std::unique_ptr<ParticleSprite>> m_sprites;
  /// The emitting generator (a back reference, not used while running).
  Drawable* m_generator = nullptr;
};

}  // namespace Vesk
