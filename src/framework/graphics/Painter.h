#pragma once
// Painter: anything the renderer can be asked to paint (Graphic::paint runs
// beginFrame, the painter's paint, endFrame). Every GameElement is one.

namespace Vesk {

class Graphic;

class Painter {
 public:
  virtual ~Painter() = default;
  /// Draws through the given renderer; graphic may be null (a frame without a renderer).
  virtual void paint(Graphic* graphic) = 0;
};

}  // namespace Vesk
