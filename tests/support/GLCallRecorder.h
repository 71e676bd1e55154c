#pragma once
// Records every GL call the renderer makes: installs a function table whose
// entries log the call (name and numeric arguments) and then run the real GL
// function. Entries the real table lacks (missing extensions) stay null.

#include <string>
#include <type_traits>
#include <vector>

#include "platform/gl/GLFunctions.h"

namespace TestSupport {

struct GLCall {
  std::string name;
  std::vector<double> args;  ///< numeric arguments; pointers are recorded as 0
};

class GLCallRecorder final {
 public:
  GLCallRecorder() {
    calls().clear();
    const Platform::GL::Functions& real = Platform::GL::realFunctions();
#define TEST_GL_FILL(ret, name, params, args) m_table.name = real.name ? &record_##name : nullptr;
    PLATFORM_GL_FUNCTIONS(TEST_GL_FILL)
#undef TEST_GL_FILL
    Platform::GL::installFunctions(&m_table);
  }
  ~GLCallRecorder() { Platform::GL::installFunctions(nullptr); }
  GLCallRecorder(const GLCallRecorder&) = delete;
  GLCallRecorder& operator=(const GLCallRecorder&) = delete;

  static std::vector<GLCall>& calls() {
    static std::vector<GLCall> s_calls;
    return s_calls;
  }
  void clear() { calls().clear(); }
  size_t count() const { return calls().size(); }
  /// Calls of the given function, in order.
  std::vector<GLCall> named(const std::string& name) const {
    std::vector<GLCall> out;
    for (const GLCall& c : calls()) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  /// Names of all calls, in order, joined by spaces.
  std::string names() const {
    std::string out;
    for (const GLCall& c : calls()) out += (out.empty() ? "" : " ") + c.name;
    return out;
  }

 private:
  // The parameter lists of the table name these types unqualified.
  using Enum = Platform::GL::Enum;
  using Bitfield = Platform::GL::Bitfield;
  using Uint = Platform::GL::Uint;
  using Int = Platform::GL::Int;
  using Sizei = Platform::GL::Sizei;
  using Boolean = Platform::GL::Boolean;
  using Float = Platform::GL::Float;
  using Ubyte = Platform::GL::Ubyte;
  using SizeiPtr = Platform::GL::SizeiPtr;
  using IntPtr = Platform::GL::IntPtr;

  template <typename T>
  static double value(T v) {
    if constexpr (std::is_arithmetic_v<T>) {
      return static_cast<double>(v);
    } else {
      return 0.0;
    }
  }
  template <typename... T>
  static void note(const char* name, T... values) {
    calls().push_back(GLCall{name, {value(values)...}});
  }

#define TEST_GL_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define TEST_GL_RECORD(ret, name, params, args)     \
  static ret record_##name params {                 \
    note(#name TEST_GL_COMMA_ARGS args);            \
    return Platform::GL::realFunctions().name args; \
  }
  PLATFORM_GL_FUNCTIONS(TEST_GL_RECORD)
#undef TEST_GL_RECORD
#undef TEST_GL_COMMA_ARGS

  Platform::GL::Functions m_table;
};

}  // namespace TestSupport
