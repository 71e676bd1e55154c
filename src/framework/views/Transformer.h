#pragma once
// Transformer: the shared definition of one animated effect on a particle (a
// fade of alpha or of a colour channel, a growing scale, a rotation, a speed,
// an acceleration, an offset, a sway). A particle owns its list of transformers;
// every particle view asks each one for an executer bound to that view. Each
// frame the view resets its matrix and colour factors and runs its executers
// in list order: each multiplies one factor or post-multiplies the view's
// current matrix (the new transform applies in the particle's local frame).
//
// Times are milliseconds, angles degrees, speeds per second. Random values are
// draws of the views' generator in [0, 1) (see ViewRandom) times a range.

#include "framework/app/ViewRandom.h"

namespace Vesk {

class Drawable;
class GameElement;
class ParticleView;

/// Uniform in [0, 1) from the views' generator.
inline float randomUnit() { return viewRandom().nextUnit(); }

class Transformer {
 public:
  Transformer() = default;
  virtual ~Transformer() = default;
  Transformer(const Transformer&) = delete;
  Transformer& operator=(const Transformer&) = delete;

  /// A new executer of this effect bound to the target view (owned by the view).
  virtual GameElement* createExecuter(ParticleView* target) = 0;

  /// The particle that holds this transformer (set by the builder, not used while running).
  Drawable* getOwnerDrawable() const { return m_owner; }

 protected:
  Drawable* m_owner = nullptr;
};

}  // namespace Vesk
