/*
 * Runs and paints a single particle. Each execute rebuilds the current matrix and colour factors
 * from their starting values, lets the executers change them in transformer order, and then steps
 * the sprite view; paint only applies the result. Executers read the view's elapsed time and write
 * through its multiply methods, so a matrix set by setBaseMatrix takes effect at the next execute.
 */
#include "framework/views/ParticleView.h"

#include <algorithm>

#include "framework/app/ViewRandom.h"
#include "framework/graphics/Graphic.h"
#include "framework/views/Particle.h"
#include "framework/views/Transformer.h"

namespace Vesk {

ParticleView::ParticleView(Particle* particle, const ViewSource& source)
    : View(particle), m_particle(particle) {
  const int32_t spriteCount = particle->getSpriteCount();
  // Leaves before the remainder below, which is undefined for a count of 0.
  if (spriteCount < 1) return;
  const int32_t index = viewRandom().nextInt() % spriteCount;
  m_spriteView.reset(source.make(particle->getSprite(index).getDrawable()));
  for (int32_t i = 0; i < particle->getTransformerCount(); ++i) {
    // Empty slots add nothing, so executer indices can differ from transformer indices.
    if (Transformer* transformer = particle->getTransformer(i))
      m_executers.emplace_back(transformer->createExecuter(this));
  }
}

ParticleView::~ParticleView() {
  m_executers.clear();
  m_spriteView.reset();
}

void ParticleView::load() {
  Resource::loadIfManaged(m_particle);
  if (m_spriteView) m_spriteView->load();
}

void ParticleView::release() {
  if (m_spriteView) m_spriteView->release();
  Resource::releaseIfManaged(m_particle);
}

void ParticleView::start() {
  View::start();
  if (m_spriteView) m_spriteView->start();
}

void ParticleView::stop() {
  if (m_spriteView) m_spriteView->stop();
  View::stop();
}

int32_t ParticleView::execute(int64_t stepMs) {
  // Without this reset the executers' changes would pile up: a factor of 0.5 would give 0.5, then
  // 0.25, then 0.125.
  m_current = m_base;
  // Advanced before the executers run, since they may read it through getTime.
  m_elapsed += stepMs;
  m_alpha = m_red = m_green = m_blue = 1.0f;
  for (auto& executer : m_executers) executer->execute(stepMs);
  if (m_spriteView) m_spriteView->execute(stepMs);
  return -1;
}

bool ParticleView::isStopped() const {
  if (m_spriteView && m_spriteView->isStopped()) return true;
  const int64_t duration = m_particle->getDuration();
  if (duration < 0) return false;
  // With a duration of 3000 the particle still lives at 2999 and is stopped at 3000.
  return m_elapsed >= duration;
}

void ParticleView::setTime(int64_t timeMs) {
  m_elapsed = timeMs;
  for (auto& executer : m_executers) executer->setTime(timeMs);
}

void ParticleView::paint(Graphic* graphic) {
  if (!m_spriteView || !graphic) return;
  graphic->pushState();
  graphic->multMatrix(m_current);
  // Executers can multiply a factor above 1; only the value passed on is limited, so 1.5 is
  // painted as 1.
  graphic->multiplyAlpha(std::min(m_alpha, 1.0f));
  graphic->multiplyColor(std::min(m_red, 1.0f), std::min(m_green, 1.0f), std::min(m_blue, 1.0f));
  graphic->setAdditive(m_particle->isAdditive());
  // Comes after multMatrix so that the rotation in the particle's own matrix is removed too.
  if (m_particle->isKeepUpright()) graphic->removeRotation();
  m_spriteView->paint(graphic);
  graphic->popState();
}

}  // namespace Vesk
