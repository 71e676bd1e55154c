/*
 * Emits particle views in timed batches and runs, paints and deletes them. A Generator holds the
 * settings and a counted particle; each GeneratorView keeps its own clock, next batch time and
 * list of living particles. A step is scaled, moves the clock, runs the living particles, removes
 * the ended ones and then emits the batches that have come due. A next batch time of -1 means that
 * no more will come until start or setTime sets a new one.
 */
#include "framework/views/Generator.h"

#include <vector>

#include "framework/app/ViewRandom.h"
#include "framework/graphics/Graphic.h"
#include "framework/views/Fader.h"
#include "framework/views/Particle.h"
#include "framework/views/ParticleView.h"
#include "framework/views/Transformer.h"

namespace Vesk {

// ---- Generator -------------------------------------------------------------------

Generator::~Generator() { Resource::unuseIfManaged(m_particle); }

void Generator::setParticle(Particle* particle) {
  // The new particle is used before the old one is given up, so setting the same particle again
  // cannot drop its last use in between.
  Resource::useResource(particle);
  Resource::unuseIfManaged(m_particle);
  m_particle = particle;
}

void Generator::load() { Resource::loadIfManaged(m_particle); }

void Generator::release() { Resource::releaseIfManaged(m_particle); }

AARectangle Generator::getBoundingAARect() const { return AARectangle(); }

View* Generator::createView(ViewFactory* factory) { return new GeneratorView(this, factory, nullptr); }

View* Generator::createPlayer(ActionPlayerFactory* factory) {
  return new GeneratorView(this, nullptr, factory);
}

// ---- GeneratorView -----------------------------------------------------------------

GeneratorView::GeneratorView(Generator* generator, ViewFactory* viewFactory,
                             ActionPlayerFactory* playerFactory)
    : View(generator),
      m_nextBatch(generator->getStartDelay()),
      m_viewFactory(viewFactory),
      m_playerFactory(playerFactory),
      m_generator(generator) {}

GeneratorView::~GeneratorView() {
  // the particle views first: each still holds its own use of the particle
  while (m_particleViews.getCount() > 0) deleteParticleView(m_particleViews.get(0));
}

// Changes the list, so it must not be called from a loop that walks the list by index.
void GeneratorView::deleteParticleView(ParticleView* view) {
  m_particleViews.remove(view);
  view->release();
  delete view;
}

void GeneratorView::load() { Resource::loadIfManaged(m_generator); }

void GeneratorView::release() { Resource::releaseIfManaged(m_generator); }

void GeneratorView::start() {
  // Particles still alive from an earlier run are kept; only the clock and the emission start
  // over.
  m_elapsed = 0;
  m_nextBatch = m_generator->getStartDelay();
  m_emitting = true;
}

void GeneratorView::stop() { m_emitting = false; }

void GeneratorView::stopNow() {
  m_emitting = false;
  while (m_particleViews.getCount() > 0) deleteParticleView(m_particleViews.get(0));
}

// Stopped means that emission is over and no particle is left. With delay 100, duration 1000 and
// no pause, the phase counts as over once elapsed passes 1100, even without a call to stop.
bool GeneratorView::isStopped() const {
  if (!isActive()) return false;
  if (m_emitting) {
    const Generator& g = *m_generator;
    const bool phaseOver = g.getEmissionDuration() > 0 && g.getPause() < 0 &&
                           g.getStartDelay() + g.getEmissionDuration() < m_elapsed;
    if (!phaseOver) return false;
  }
  return m_particleViews.getCount() == 0;
}

// Jumps without emitting the batches skipped or moving the living particles. With interval 500,
// time 2000 puts the next batch at 2500; a single phase ending at 2200 gives -1 instead.
void GeneratorView::setTime(int64_t timeMs) {
  const Generator& g = *m_generator;
  m_elapsed = timeMs;
  m_nextBatch = timeMs + g.getInterval();
  if (g.getEmissionDuration() > 0 && g.getPause() < 0 &&
      g.getStartDelay() + g.getEmissionDuration() < m_nextBatch) {
    m_nextBatch = -1;
  }
}

int32_t GeneratorView::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  const Generator& g = *m_generator;
  // The fraction is cut off: 15 ms at scale 0.5 become 7.
  const int64_t step = static_cast<int64_t>(static_cast<float>(stepMs) * g.getTimeScale());
  m_elapsed += step;

  // Ended views are collected first, because deleting them inside the loop would shift the entries
  // still to be visited.
  std::vector<ParticleView*> ended;
  for (uint16_t i = 0; i < m_particleViews.getCount(); ++i) {
    ParticleView* view = m_particleViews.get(i);
    view->execute(step);
    if (view->isStopped()) ended.push_back(view);
  }
  for (ParticleView* view : ended) deleteParticleView(view);

  // Catches up on a long step: with interval 100, a next batch at 100 and elapsed 350, batches go
  // out for 100, 200 and 300, leaving 400.
  while (m_nextBatch >= 0 && m_elapsed >= m_nextBatch) {
    // The batch time moves on even while emission is stopped.
    if (m_emitting) emitBatch(step);
    const int64_t previousBatch = m_nextBatch;
    m_nextBatch += g.getInterval();
    if (g.getRandomInterval() > 0) m_nextBatch += viewRandom().nextInt() % g.getRandomInterval();
    if (g.getEmissionDuration() > 0) {
      if (g.getPause() < 0) {
        // A batch exactly at the end of the phase still goes out.
        if (m_nextBatch > g.getStartDelay() + g.getEmissionDuration()) {
          m_nextBatch = -1;
          break;
        }
      } else {
        // A batch falling into the pause moves to the next phase: with delay 0, duration 1000 and
        // pause 500, time 1200 becomes 1500.
        const int64_t cycle = g.getEmissionDuration() + g.getPause();
        const int64_t offset = m_nextBatch - g.getStartDelay();
        if (offset % cycle > g.getEmissionDuration()) {
          m_nextBatch = g.getStartDelay() + (offset / cycle + 1) * cycle;
        }
      }
    }
    // an interval that does not move the batch time on would emit forever within one step:
    // such an emitter gives one batch per step
    if (m_nextBatch <= previousBatch && m_nextBatch >= 0) break;
  }
  return -1;
}

void GeneratorView::emitBatch(int64_t stepMs) {
  const Generator& g = *m_generator;
  Particle* particle = g.getParticle();
  float angle = g.getSweepFrom();
  // A sweep from 0 to 90 over 1000 ms gives 22.5 at elapsed 250, then jumps back to 0 at 1000. It
  // reads the clock after the step, so batches caught up within one step share the sweep angle.
  if (g.getSweepPeriod() != 0) {
    angle = g.getSweepFrom() + static_cast<float>(m_elapsed % g.getSweepPeriod()) *
                                   (g.getSweepTo() - g.getSweepFrom()) /
                                   static_cast<float>(g.getSweepPeriod());
  }
  // Drawn before the count is checked, so even an empty batch moves the random sequence on.
  const int r = viewRandom().nextInt();
  int32_t n = g.getCount();
  if (g.getRandomExtraCount() > 0) n += viewRandom().nextInt() % g.getRandomExtraCount();
  if (n <= 0 || particle == nullptr) return;
  angle += static_cast<float>(r) / 2147483648.0f * g.getBatchRandomAngle();
  // n is above 0 here; an arc of 360 with 4 particles spaces them 90 degrees apart.
  const float angleStep = g.getArc() / static_cast<float>(n);
  for (int32_t i = 0; i < n; ++i) {
    ParticleView* view =
        m_viewFactory ? particle->createView(m_viewFactory) : particle->createPlayer(m_playerFactory);
    view->setFollowEmitter(g.isFollowEmitter());
    const int ox = g.getSpreadX() != 0 ? viewRandom().nextInt() % g.getSpreadX() : 0;
    const int oy = g.getSpreadY() != 0 ? viewRandom().nextInt() % g.getSpreadY() : 0;
    Matrix4x4 base;
    // A following particle stores only its offset, since paint applies the emitter matrix. Any
    // other copies the matrix now, so later emitter movement leaves it where it was.
    if (g.isFollowEmitter()) {
      setMatrixTranslation(base, static_cast<float>(ox), static_cast<float>(oy), 0.0f);
    } else {
      base = m_emitterMatrix;
      base(0, 3) += static_cast<float>(ox);
      base(1, 3) += static_cast<float>(oy);
    }
    view->setBaseMatrix(base);
    // Only the first rotation executer receives the angle; a particle without one ignores it.
    for (int32_t e = 0; e < view->getExecuterCount(); ++e) {
      if (auto* rotator = dynamic_cast<RotatorFader::Executer*>(view->getExecuter(e))) {
        rotator->setAngle(angle);
        break;
      }
    }
    m_particleViews.append(view);
    // Balanced by the release in deleteParticleView.
    view->load();
    view->start();
    // the time from the start of this step to the batch's time
    view->execute(m_nextBatch - (m_elapsed - stepMs));
    // The random part carries over, so deviations add up along the batch.
    angle += angleStep + randomUnit() * g.getParticleRandomAngle();
  }
}

void GeneratorView::paint(Graphic* graphic) {
  if (!isVisible() || !graphic) return;
  for (uint16_t i = 0; i < m_particleViews.getCount(); ++i) {
    ParticleView* view = m_particleViews.get(i);
    // Saving the state for each particle keeps one particle's transform from reaching the next.
    graphic->pushState();
    if (view->isFollowingEmitter()) graphic->multMatrix(m_emitterMatrix);
    view->paint(graphic);
    graphic->popState();
  }
}

}  // namespace Vesk
