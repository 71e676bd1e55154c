#include "support/DrawCallCounter.h"

#include <array>
#include <cstring>
#include <map>

namespace BenchSupport {

namespace GL = Platform::GL;

namespace {

using Matrix = std::array<float, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What GL holds as far as the calls seen tell; a key not in a map is not known,
// and the first value sent for it is a change.
struct Trace {
  std::int64_t draws = 0;
  std::int64_t runs = 0;
  bool isChanged = true;
  GL::Enum activeUnit = 0;
  GL::Enum matrixMode = GL::kModelview;
  std::map<std::uint64_t, std::array<float, 16>> values;
};

Trace& trace() {
  static Trace t;
  return t;
}

// Keys of the values traced: a kind in the high bits, what it is of in the low ones.
enum class Kind : std::uint64_t {
  kBoundTexture = 1,
  kCap,
  kBlend,
  kBlendEquation,
  kTexEnv,
  kTexEnvColor,
  kColor,
  kMatrix,
  kDepthFunc,
  kDepthMask,
  kAlphaFunc,
  kLineWidth,
  kViewport,
};

std::uint64_t key(Kind kind, std::uint64_t of = 0) { return (std::uint64_t(kind) << 48) | of; }

// Per texture unit: texture binding, the texturing capability, the environment and the texture matrix.
std::uint64_t unitKey(Kind kind, std::uint64_t of = 0) { return key(kind, (of << 8) | trace().activeUnit); }

/// Records values (count of them) under k; a run ends when they are new.
void set(std::uint64_t k, const float* values, int count) {
  std::array<float, 16> v{};
  std::memcpy(v.data(), values, sizeof(float) * std::size_t(count));
  Trace& t = trace();
  auto it = t.values.find(k);
  if (it != t.values.end() && it->second == v) return;
  t.values[k] = v;
  t.isChanged = true;
}

void set(std::uint64_t k, std::initializer_list<float> values) {
  set(k, values.begin(), static_cast<int>(values.size()));
}

/// GL's value under k is no longer known (a matrix multiplied, popped): a run ends.
void forget(std::uint64_t k) {
  trace().values.erase(k);
  trace().isChanged = true;
}

std::uint64_t matrixKey() {
  const GL::Enum mode = trace().matrixMode;
  return mode == GL::kTexture ? unitKey(Kind::kMatrix, mode) : key(Kind::kMatrix, mode);
}

std::uint64_t capKey(GL::Enum cap) {
  return cap == GL::kTexture2D ? unitKey(Kind::kCap, cap) : key(Kind::kCap, cap);
}

void countDraw() {
  Trace& t = trace();
  ++t.draws;
  if (t.isChanged) ++t.runs;
  t.isChanged = false;
}

const GL::Functions& real() { return GL::realFunctions(); }

}  // namespace

DrawCallCounter::DrawCallCounter() : m_table(GL::realFunctions()) {
  m_table.glDrawArrays = [](GL::Enum mode, GL::Int first, GL::Sizei count) {
    countDraw();
    real().glDrawArrays(mode, first, count);
  };
  m_table.glDrawElements = [](GL::Enum mode, GL::Sizei count, GL::Enum type, const void* indices) {
    countDraw();
    real().glDrawElements(mode, count, type, indices);
  };
  // ---- textures
  m_table.glActiveTexture = [](GL::Enum unit) {
    trace().activeUnit = unit - GL::kTexture0;
    real().glActiveTexture(unit);
  };
  m_table.glBindTexture = [](GL::Enum target, GL::Uint texture) {
    set(unitKey(Kind::kBoundTexture, target), {float(texture)});
    real().glBindTexture(target, texture);
  };
  m_table.glTexParameteri = [](GL::Enum target, GL::Enum name, GL::Int value) {
    // a parameter of the bound texture: how the next draws sample it
    trace().isChanged = true;
    real().glTexParameteri(target, name, value);
  };
  m_table.glTexEnvi = [](GL::Enum target, GL::Enum name, GL::Int value) {
    set(unitKey(Kind::kTexEnv, name), {float(value)});
    real().glTexEnvi(target, name, value);
  };
  m_table.glTexEnvfv = [](GL::Enum target, GL::Enum name, const GL::Float* values) {
    set(unitKey(Kind::kTexEnvColor, name), values, 4);
    real().glTexEnvfv(target, name, values);
  };
  // ---- capabilities, blending, depth
  m_table.glEnable = [](GL::Enum cap) {
    set(capKey(cap), {1.0f});
    real().glEnable(cap);
  };
  m_table.glDisable = [](GL::Enum cap) {
    set(capKey(cap), {0.0f});
    real().glDisable(cap);
  };
  m_table.glBlendFunc = [](GL::Enum source, GL::Enum destination) {
    set(key(Kind::kBlend), {float(source), float(destination), float(source), float(destination)});
    real().glBlendFunc(source, destination);
  };
  if (m_table.glBlendFuncSeparateOES) {
    m_table.glBlendFuncSeparateOES = [](GL::Enum a, GL::Enum b, GL::Enum c, GL::Enum d) {
      set(key(Kind::kBlend), {float(a), float(b), float(c), float(d)});
      real().glBlendFuncSeparateOES(a, b, c, d);
    };
  }
  if (m_table.glBlendEquationOES) {
    m_table.glBlendEquationOES = [](GL::Enum mode) {
      set(key(Kind::kBlendEquation), {float(mode)});
      real().glBlendEquationOES(mode);
    };
  }
  m_table.glDepthFunc = [](GL::Enum function) {
    set(key(Kind::kDepthFunc), {float(function)});
    real().glDepthFunc(function);
  };
  m_table.glDepthMask = [](GL::Boolean flag) {
    set(key(Kind::kDepthMask), {float(flag)});
    real().glDepthMask(flag);
  };
  m_table.glAlphaFunc = [](GL::Enum function, GL::Float reference) {
    set(key(Kind::kAlphaFunc), {float(function), reference});
    real().glAlphaFunc(function, reference);
  };
  m_table.glLineWidth = [](GL::Float width) {
    set(key(Kind::kLineWidth), {width});
    real().glLineWidth(width);
  };
  m_table.glViewport = [](GL::Int x, GL::Int y, GL::Sizei width, GL::Sizei height) {
    set(key(Kind::kViewport), {float(x), float(y), float(width), float(height)});
    real().glViewport(x, y, width, height);
  };
  if (m_table.glBindFramebufferOES) {
    m_table.glBindFramebufferOES = [](GL::Enum target, GL::Uint framebuffer) {
      trace().isChanged = true;
      real().glBindFramebufferOES(target, framebuffer);
    };
  }
  m_table.glClear = [](GL::Bitfield mask) {
    // no draw before a clear joins one after it
    trace().isChanged = true;
    real().glClear(mask);
  };
  // ---- colour
  m_table.glColor4f = [](GL::Float r, GL::Float g, GL::Float b, GL::Float a) {
    set(key(Kind::kColor), {r, g, b, a});
    real().glColor4f(r, g, b, a);
  };
  // ---- matrices
  m_table.glMatrixMode = [](GL::Enum mode) {
    trace().matrixMode = mode;
    real().glMatrixMode(mode);
  };
  m_table.glLoadMatrixf = [](const GL::Float* m) {
    set(matrixKey(), m, 16);
    real().glLoadMatrixf(m);
  };
  m_table.glLoadIdentity = [] {
    set(matrixKey(), kIdentity.data(), 16);
    real().glLoadIdentity();
  };
  m_table.glMultMatrixf = [](const GL::Float* m) {
    forget(matrixKey());
    real().glMultMatrixf(m);
  };
  m_table.glTranslatef = [](GL::Float x, GL::Float y, GL::Float z) {
    forget(matrixKey());
    real().glTranslatef(x, y, z);
  };
  m_table.glScalef = [](GL::Float x, GL::Float y, GL::Float z) {
    forget(matrixKey());
    real().glScalef(x, y, z);
  };
  m_table.glRotatef = [](GL::Float angle, GL::Float x, GL::Float y, GL::Float z) {
    forget(matrixKey());
    real().glRotatef(angle, x, y, z);
  };
  m_table.glOrthof = [](GL::Float l, GL::Float r, GL::Float b, GL::Float t, GL::Float n, GL::Float f) {
    forget(matrixKey());
    real().glOrthof(l, r, b, t, n, f);
  };
  m_table.glPopMatrix = [] {
    forget(matrixKey());
    real().glPopMatrix();
  };
  GL::installFunctions(&m_table);
  trace() = Trace{};
}

DrawCallCounter::~DrawCallCounter() { GL::installFunctions(nullptr); }

std::int64_t DrawCallCounter::draws() const { return trace().draws; }

std::int64_t DrawCallCounter::stateRuns() const { return trace().runs; }

void DrawCallCounter::reset() {
  Trace& t = trace();
  t.draws = 0;
  t.runs = 0;
  t.isChanged = true;
}

void DrawCallCounter::beginFrame() {
  Trace& t = trace();
  t.values.clear();
  t.isChanged = true;
}

}  // namespace BenchSupport
