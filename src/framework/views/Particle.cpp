/*
 * Holds the shared description of a particle, from which each ParticleView takes its sprite,
 * transformers, lifetime and painting flags. The particle owns its transformers and sprites, and
 * each sprite owns one use of its drawable. Slots are created empty by the constructor and filled
 * by index afterwards; they must be filled before views are made, since a view picks its sprite
 * and builds its executers in its own constructor.
 */
#include "framework/views/Particle.h"

#include "framework/Assert.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/ParticleView.h"
#include "framework/views/Transformer.h"

namespace Vesk {

// ---- ParticleSprite ------------------------------------------------------------

ParticleSprite::~ParticleSprite() { Resource::unuseIfManaged(m_drawable); }

void ParticleSprite::load() { Resource::loadIfManaged(m_drawable); }

void ParticleSprite::release() { Resource::releaseIfManaged(m_drawable); }

void ParticleSprite::setDrawable(Drawable* drawable) {
  // a sprite set twice gives its previous drawable back rather than leaking its use
  Resource::unuseIfManaged(m_drawable);
  // The caller hands over one use with each call, even when the drawable is the one already set.
  m_drawable = drawable;
}

// ---- Particle --------------------------------------------------------------------

Particle::Particle(int32_t transformerCount, int32_t spriteCount)
    : m_transformers(static_cast<size_t>(transformerCount > 0 ? transformerCount : 0)) {
  const int32_t sprites = spriteCount > 0 ? spriteCount : 0;
  m_sprites.reserve(static_cast<size_t>(sprites));
  // Every slot gets its object now, so getSprite can dereference it without a null check.
  for (int32_t i = 0; i < sprites; ++i) m_sprites.push_back(std::make_unique<ParticleSprite>());
}

// Defined here because the header only forward-declares Transformer, and deleting one needs its
// full definition.
Particle::~Particle() = default;

void Particle::setTransformer(int32_t index, Transformer* transformer) {
  VESK_ASSERT(index >= 0 && index < getTransformerCount());
  // Deletes the transformer that was in the slot. A slot may stay null; views skip it.
  m_transformers[static_cast<size_t>(index)].reset(transformer);
}

void Particle::setSprite(int32_t index, int drawableId) {
  getSprite(index).setDrawable(getDrawableByIndex(drawableId));
}

Transformer* Particle::getTransformer(int32_t index) const {
  VESK_ASSERT(index >= 0 && index < getTransformerCount());
  return m_transformers[static_cast<size_t>(index)].get();
}

ParticleSprite& Particle::getSprite(int32_t index) const {
  VESK_ASSERT(index >= 0 && index < getSpriteCount());
  return *m_sprites[static_cast<size_t>(index)];
}

void Particle::load() {
  // All sprites are loaded, not just one, because each view picks its own.
  for (auto& sprite : m_sprites) sprite->load();
}

void Particle::release() {
  for (auto& sprite : m_sprites) sprite->release();
}

AARectangle Particle::getBoundingAARect() const { return AARectangle(); }

ParticleView* Particle::createView(ViewFactory* factory) {
  return new ParticleView(this, ViewSource{factory, nullptr});
}

ParticleView* Particle::createPlayer(ActionPlayerFactory* factory) {
  return new ParticleView(this, ViewSource{nullptr, factory});
}

}  // namespace Vesk
