#pragma once
// Counts the GL draws (glDrawArrays and glDrawElements) made while it is
// installed, and the runs of draws that share their state: a run ends where a
// texture is bound, a blend, a capability or the texture environment is set
// between two draws. Draws over runs is how well the renderer batches. It is a
// copy of the real function table whose draw and state entries count, then
// call the real ones. Install it after the context's extensions are loaded.

#include <cstdint>

#include "platform/gl/GLFunctions.h"

namespace BenchSupport {

class DrawCallCounter final {
 public:
  DrawCallCounter() : m_table(Platform::GL::realFunctions()) {
    namespace GL = Platform::GL;
    m_table.glDrawArrays = [](GL::Enum mode, GL::Int first, GL::Sizei count) {
      countDraw();
      GL::realFunctions().glDrawArrays(mode, first, count);
    };
    m_table.glDrawElements = [](GL::Enum mode, GL::Sizei count, GL::Enum type, const void* indices) {
      countDraw();
      GL::realFunctions().glDrawElements(mode, count, type, indices);
    };
    m_table.glBindTexture = [](GL::Enum target, GL::Uint texture) {
      s_stateChanged = true;
      GL::realFunctions().glBindTexture(target, texture);
    };
    m_table.glBlendFunc = [](GL::Enum source, GL::Enum destination) {
      s_stateChanged = true;
      GL::realFunctions().glBlendFunc(source, destination);
    };
    m_table.glEnable = [](GL::Enum cap) {
      s_stateChanged = true;
      GL::realFunctions().glEnable(cap);
    };
    m_table.glDisable = [](GL::Enum cap) {
      s_stateChanged = true;
      GL::realFunctions().glDisable(cap);
    };
    m_table.glTexEnvi = [](GL::Enum target, GL::Enum name, GL::Int value) {
      s_stateChanged = true;
      GL::realFunctions().glTexEnvi(target, name, value);
    };
    if (m_table.glBlendFuncSeparateOES) {
      m_table.glBlendFuncSeparateOES = [](GL::Enum a, GL::Enum b, GL::Enum c, GL::Enum d) {
        s_stateChanged = true;
        GL::realFunctions().glBlendFuncSeparateOES(a, b, c, d);
      };
    }
    if (m_table.glBlendEquationOES) {
      m_table.glBlendEquationOES = [](GL::Enum mode) {
        s_stateChanged = true;
        GL::realFunctions().glBlendEquationOES(mode);
      };
    }
    GL::installFunctions(&m_table);
    reset();
  }
  ~DrawCallCounter() { Platform::GL::installFunctions(nullptr); }
  DrawCallCounter(const DrawCallCounter&) = delete;
  DrawCallCounter& operator=(const DrawCallCounter&) = delete;

  /// Draws since installation or the last reset.
  std::int64_t draws() const { return s_draws; }
  /// Runs of draws sharing their state since installation or the last reset.
  std::int64_t stateRuns() const { return s_runs; }
  void reset() {
    s_draws = 0;
    s_runs = 0;
    s_stateChanged = true;
  }

 private:
  static void countDraw() {
    ++s_draws;
    if (s_stateChanged) ++s_runs;
    s_stateChanged = false;
  }

  static inline std::int64_t s_draws = 0;
  static inline std::int64_t s_runs = 0;
  static inline bool s_stateChanged = true;
  Platform::GL::Functions m_table;
};

}  // namespace BenchSupport
