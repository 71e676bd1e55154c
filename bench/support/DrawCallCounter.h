#pragma once
// Counts the GL draws (glDrawArrays and glDrawElements) made while it is
// installed, and the runs of draws that share their state. A run ends where a
// call between two draws gives GL a state it did not have: another texture
// bound, blend factors or equation, a capability, the texture environment (its
// mode, combiner or constant colour), a matrix, the current colour, a texture
// parameter, the depth test, the viewport or the framebuffer. A call that sends
// the value GL already holds does not end a run: the count is what a renderer
// could have merged, not how many calls it made. Vertex arrays and buffers are
// not state here: draws from different buffers under one state could be one.
// Draws over runs is how well the renderer batches.
//
// It also adds up the pixels each draw's triangles cover on the screen (after
// the matrices GL holds at the draw, clipped to the viewport): the fill, which a
// software rasteriser pays for pixel by pixel whether or not a pixel shows. The
// vertices are read where the draw reads them, from client memory or from a
// copy of what was loaded into the GL buffer it names (so buffers filled before
// the counter was installed are not counted). Lines and points fill nothing.
//
// It is a copy of the real function table whose draw and state entries count,
// then call the real ones. Install it after the context's extensions are loaded
// (the copy takes the extension entries as they are then). One at a time.

#include <cstdint>

#include "platform/gl/GLFunctions.h"

namespace BenchSupport {

class DrawCallCounter final {
 public:
  /// What is traced besides the draws: nothing (a cheap count for timed loops), or the state and
  /// the fill (every state call compared, every draw's triangles measured).
  enum class Tracing { kDrawsOnly, kStateAndFill };

  explicit DrawCallCounter(Tracing tracing = Tracing::kStateAndFill);
  ~DrawCallCounter();
  DrawCallCounter(const DrawCallCounter&) = delete;
  DrawCallCounter& operator=(const DrawCallCounter&) = delete;

  /// Draws since installation or the last reset.
  std::int64_t draws() const;
  /// Runs of draws sharing their state since installation or the last reset.
  std::int64_t stateRuns() const;
  /// Pixels covered by the triangles drawn since installation or the last reset.
  double pixelsFilled() const;
  /// Pixels of the viewport of the last draw.
  double screenPixels() const;
  /// Seconds of the drawing thread's CPU the fill's measure took (to take off the frame's).
  double fillCpuSeconds() const;
  /// Seconds of the drawing thread's CPU spent inside the draw calls themselves: the driver's
  /// work for them (a software rasteriser's vertex processing and triangle setup), in either
  /// tracing.
  double drawCpuSeconds() const;
  /// Starts counting afresh; the next draw starts a run.
  void reset();
  /// A frame begins: what was set outside the table between frames (the window's own
  /// calls) is unknown, and the next draw starts a run.
  void beginFrame();

 private:
  Platform::GL::Functions m_table;
};

}  // namespace BenchSupport
