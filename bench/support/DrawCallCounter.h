#pragma once
// Counts the GL draws (glDrawArrays and glDrawElements) made while it is
// installed: a copy of the real function table whose two draw entries count,
// then call the real ones. Install it after the context's extensions are loaded.

#include <cstdint>

#include "platform/gl/GLFunctions.h"

namespace BenchSupport {

class DrawCallCounter final {
 public:
  DrawCallCounter() : m_table(Platform::GL::realFunctions()) {
    m_table.glDrawArrays = &drawArrays;
    m_table.glDrawElements = &drawElements;
    Platform::GL::installFunctions(&m_table);
    s_draws = 0;
  }
  ~DrawCallCounter() { Platform::GL::installFunctions(nullptr); }
  DrawCallCounter(const DrawCallCounter&) = delete;
  DrawCallCounter& operator=(const DrawCallCounter&) = delete;

  /// Draws since installation or the last reset.
  std::int64_t draws() const { return s_draws; }
  void reset() { s_draws = 0; }

 private:
  static void drawArrays(Platform::GL::Enum mode, Platform::GL::Int first, Platform::GL::Sizei count) {
    ++s_draws;
    Platform::GL::realFunctions().glDrawArrays(mode, first, count);
  }
  static void drawElements(Platform::GL::Enum mode, Platform::GL::Sizei count, Platform::GL::Enum type,
                           const void* indices) {
    ++s_draws;
    Platform::GL::realFunctions().glDrawElements(mode, count, type, indices);
  }

  static inline std::int64_t s_draws = 0;
  Platform::GL::Functions m_table;
};

}  // namespace BenchSupport
