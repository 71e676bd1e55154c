/*
 * Sends GL calls through lambdas that first note in one process-wide Trace what the call changes,
 * then forward it to the real functions. State entries store their value under a key made of a
 * kind, a GL name and sometimes a texture unit; a value that differs marks the state as changed,
 * and the next draw turns that mark into a new run. In full tracing a draw is also measured before
 * it is made: its vertices are found in client memory or in a copied buffer, projected, clipped to
 * the viewport and summed as area. The counter object holds the installed table, while the numbers
 * it reports live in the shared Trace, which its constructor starts afresh.
 */
#include "support/DrawCallCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

namespace BenchSupport {

namespace GL = Platform::GL;

namespace {

using Matrix = std::array<float, 16>;

// What glLoadIdentity is recorded as, so that loading the same sixteen numbers through
// glLoadMatrixf afterwards compares equal and ends no run.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What GL holds as far as the calls seen tell; a key not in a map is not known,
// and the first value sent for it is a change.
struct Trace {
  std::int64_t draws = 0;
  // Rises only together with draws, so it cannot exceed that count.
  std::int64_t runs = 0;
  // Starts true so that the first draw opens a run; countDraw alone clears it again.
  bool isChanged = true;
  // Zero-based: glActiveTexture's argument less kTexture0. Zero is also the unit GL starts with.
  GL::Enum activeUnit = 0;
  // GL's own initial mode, so matrix calls made before any glMatrixMode get the right key.
  GL::Enum matrixMode = GL::kModelview;
  // Shorter values are padded with zeros to sixteen floats, which lets one comparison serve a
  // colour as well as a matrix.
  std::map<std::uint64_t, std::array<float, 16>> values;
  // ---- fill
  double pixels = 0.0;
  // Overwritten by each measured draw rather than summed, and left alone by reset().
  double screen = 0.0;
  // the calling thread's CPU spent measuring the fill (copies of buffers, triangles measured)
  double fillSeconds = 0.0;
  // the calling thread's CPU spent inside the real draw calls (the driver's work for them)
  double drawSeconds = 0.0;
  GL::Uint arrayBuffer = 0;
  GL::Uint elementBuffer = 0;
  // Keyed by GL buffer name; each entry follows glBufferData, glBufferSubData and glDeleteBuffers.
  std::map<GL::Uint, std::vector<std::uint8_t>> buffers;
  // glVertexPointer's arguments and the buffer bound when it was given (0: client memory).
  GL::Int positionSize = 0;
  GL::Enum positionType = 0;
  GL::Sizei positionStride = 0;
  const void* positionPointer = nullptr;
  GL::Uint positionBuffer = 0;
};

// The table's lambdas capture nothing, so they reach their state through this single instance. Two
// counters at once would therefore share and reset the same numbers.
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

// The kind sits above bit 48, so `of` must stay below it: kCap (2) with `of` 5 gives
// 0x0002000000000005.
std::uint64_t key(Kind kind, std::uint64_t of = 0) { return (std::uint64_t(kind) << 48) | of; }

// Per texture unit: texture binding, the texturing capability, the environment and the texture matrix.
std::uint64_t unitKey(Kind kind, std::uint64_t of = 0) { return key(kind, (of << 8) | trace().activeUnit); }

/// Records values (count of them) under k; a run ends when they are new.
void set(std::uint64_t k, const float* values, int count) {
  // The unused tail must be zero, or two equal short values could differ in it. count may be 16 at
  // most, the size of this array.
  std::array<float, 16> v{};
  std::memcpy(v.data(), values, sizeof(float) * std::size_t(count));
  Trace& t = trace();
  auto it = t.values.find(k);
  if (it != t.values.end() && it->second == v) return;
  t.values[k] = v;
  // Stays set until a draw, so going from A to B and back to A between two draws still ends the
  // run.
  t.isChanged = true;
}

void set(std::uint64_t k, std::initializer_list<float> values) {
  set(k, values.begin(), static_cast<int>(values.size()));
}

/// GL's value under k is no longer known (a matrix multiplied, popped): a run ends.
void forget(std::uint64_t k) {
  // With the entry gone, even a load of the same numbers next counts as a change, because there is
  // nothing left to compare it with.
  trace().values.erase(k);
  trace().isChanged = true;
}

// GL keeps a texture matrix for each texture unit but a single current modelview and projection
// matrix, hence the two forms of key.
std::uint64_t matrixKey() {
  const GL::Enum mode = trace().matrixMode;
  return mode == GL::kTexture ? unitKey(Kind::kMatrix, mode) : key(Kind::kMatrix, mode);
}

// Enabling 2D texturing applies to the active unit alone; the other capabilities are keyed as
// global ones.
std::uint64_t capKey(GL::Enum cap) {
  return cap == GL::kTexture2D ? unitKey(Kind::kCap, cap) : key(Kind::kCap, cap);
}

// The wrappers forward to this table and not to the installed one, whose entries are the wrappers
// themselves.
const GL::Functions& real() { return GL::realFunctions(); }

// An absolute reading of the thread's clock; callers use the difference of two. 2 s and 500000000
// ns read as 2.5.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// Runs `measure` and adds the thread's CPU it took to the fill's own cost.
template <class Measure>
void timed(Measure measure) {
  // The matrix and viewport queries countFill makes run between these two readings, so they are
  // charged to the fill and not to the draws.
  const double start = threadSeconds();
  measure();
  trace().fillSeconds += threadSeconds() - start;
}

/// Makes the real draw call, adding the thread's CPU it took to the draws' own.
template <typename Draw>
void drawTimed(Draw draw) {
  const double start = threadSeconds();
  draw();
  trace().drawSeconds += threadSeconds() - start;
}

// ---- fill ----------------------------------------------------------------------

GL::Uint& boundBuffer(GL::Enum target) {
  // Returned by reference so that glBindBuffer can assign through it. Every target other than the
  // element array is treated as the array buffer.
  return target == GL::kElementArrayBuffer ? trace().elementBuffer : trace().arrayBuffer;
}

/// The bytes a pointer argument names: in the buffer bound with it (an offset), or in client memory;
/// null when a buffer's copy is too short for `bytes` from there.
const std::uint8_t* bytesAt(GL::Uint buffer, const void* pointer, std::size_t bytes) {
  // Client memory has no known length, so the caller's byte count goes unchecked here.
  if (buffer == 0) return static_cast<const std::uint8_t*>(pointer);
  const auto found = trace().buffers.find(buffer);
  const auto offset = reinterpret_cast<std::uintptr_t>(pointer);
  // With a buffer bound the pointer is a byte offset. Offset 24 and 36 bytes against a copy of 48
  // reach 60, so the result is null; a buffer whose load was not seen has no copy and gives null
  // too.
  if (found == trace().buffers.end() || offset + bytes > found->second.size()) return nullptr;
  return found->second.data() + offset;
}

struct Point {
  double x, y;
};

/// Area of the triangle's part inside [0, w] x [0, h] (window coordinates).
double clippedArea(const Point (&triangle)[3], double w, double h) {
  // Cuts the polygon against the four sides in turn, then takes the area of what is left. Triangle
  // (0,0), (4,0), (0,4) in a box 2 wide and 4 high becomes (0,0), (2,0), (2,2), (0,4): area 6 of
  // the original 8.
  std::vector<Point> polygon(triangle, triangle + 3);
  // one edge of the box at a time: keep what lies on its inner side
  const auto clip = [&polygon](auto inside, auto cross) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const Point& a = polygon[i];
      const Point& b = polygon[(i + 1) % polygon.size()];
      if (inside(a)) out.push_back(a);
      // The crossing follows the corner before it, which keeps the outline in order. It is
      // computed only when the two ends lie on different sides, so their coordinates differ and
      // the division in atX or atY has a non-zero divisor.
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    // Replaced after the loop, since a and b refer into the old polygon while it runs.
    polygon = std::move(out);
  };
  const auto atX = [](double x) {
    return [x](const Point& a, const Point& b) {
      return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
  };
  const auto atY = [](double y) {
    return [y](const Point& a, const Point& b) {
      return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
  };
  clip([](const Point& p) { return p.x >= 0.0; }, atX(0.0));
  clip([w](const Point& p) { return p.x <= w; }, atX(w));
  clip([](const Point& p) { return p.y >= 0.0; }, atY(0.0));
  clip([h](const Point& p) { return p.y <= h; }, atY(h));
  // The shoelace sum, twice the signed area. The absolute value makes both windings count alike,
  // and a polygon clipped away entirely leaves 0.
  double twice = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5;
}

/// Adds the screen area of the triangles a draw makes of `count` vertices, taken in order from
/// `indices` (null: first, first + 1, ...).
void countFill(GL::Enum mode, GL::Int first, GL::Sizei count, bool isIndexed, GL::Enum indexType,
               const void* indices) {
  Trace& t = trace();
  if ((mode != GL::kTriangles && mode != GL::kTriangleStrip) || count < 3 || t.positionType != GL::kFloat ||
      t.positionSize < 2)
    return;
  // The matrices are asked of GL because the trace drops a matrix's value once it is multiplied or
  // popped.
  const GL::Functions& gl = real();
  float modelView[16], projection[16];
  GL::Int viewport[4];
  gl.glGetFloatv(GL::kModelviewMatrix, modelView);
  gl.glGetFloatv(GL::kProjectionMatrix, projection);
  gl.glGetIntegerv(GL::kViewport, viewport);
  t.screen = double(viewport[2]) * double(viewport[3]);
  const std::uint8_t* index = nullptr;
  if (isIndexed) {
    const std::size_t indexSize = indexType == GL::kUnsignedShort ? 2 : 1;
    index = bytesAt(t.elementBuffer, indices, std::size_t(count) * indexSize);
    if (index == nullptr) return;
  }
  // A stride of 0 means tightly packed in GL: three floats then step by 12 bytes.
  const std::size_t stride =
      t.positionStride != 0 ? std::size_t(t.positionStride) : std::size_t(t.positionSize) * sizeof(float);
  const auto vertexAt = [&](GL::Sizei k) {
    return index == nullptr                  ? std::uint32_t(first + k)
           : indexType == GL::kUnsignedShort ? reinterpret_cast<const std::uint16_t*>(index)[k]
                                             : std::uint32_t(index[k]);
  };
  // The highest vertex used fixes how far the data must reach, so one range check covers all the
  // corners read below.
  std::uint32_t highest = 0;
  for (GL::Sizei k = 0; k < count; ++k) highest = std::max(highest, vertexAt(k));
  // The last vertex needs its position alone, not a full stride: highest 3, stride 20 and size 3
  // need 60 + 12 = 72 bytes.
  const std::uint8_t* vertices = bytesAt(t.positionBuffer, t.positionPointer,
                                         std::size_t(highest) * stride + std::size_t(t.positionSize) * 4);
  if (vertices == nullptr) return;
  // column-major, as GL keeps them: clip = projection x modelView x (x, y, z, 1)
  const auto windowPoint = [&](std::uint32_t at, bool& isBehind) {
    // Coordinates the array does not supply keep GL's defaults, z 0 and w 1.
    float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(p, vertices + std::size_t(at) * stride,
                sizeof(float) * std::size_t(std::min(t.positionSize, 4)));
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
      eye[r] =
          modelView[r] * p[0] + modelView[4 + r] * p[1] + modelView[8 + r] * p[2] + modelView[12 + r] * p[3];
    for (int r = 0; r < 4; ++r)
      clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                projection[12 + r] * eye[3];
    isBehind = isBehind || clip[3] <= 0.0;
    // Dividing by 1 avoids a zero or negative w; the point is not used then, as isBehind drops the
    // whole triangle.
    const double w = clip[3] > 0.0 ? clip[3] : 1.0;
    // Measured from the viewport's own corner, so its x and y are left out to match clippedArea's
    // box. Clip x 0 at w 1 in a viewport 800 wide gives 400.
    return Point{(clip[0] / w * 0.5 + 0.5) * viewport[2], (clip[1] / w * 0.5 + 0.5) * viewport[3]};
  };
  // Leftover vertices form no triangle: 7 make 2 separate triangles, while a strip of 5 makes 3.
  const GL::Sizei triangles = mode == GL::kTriangles ? count / 3 : count - 2;
  for (GL::Sizei k = 0; k < triangles; ++k) {
    // A strip's triangle k takes vertices k, k + 1 and k + 2. Its alternating winding needs no
    // care, as the area is absolute.
    const GL::Sizei a = mode == GL::kTriangles ? 3 * k : k;
    bool isBehind = false;
    const Point triangle[3] = {windowPoint(vertexAt(a), isBehind), windowPoint(vertexAt(a + 1), isBehind),
                               windowPoint(vertexAt(a + 2), isBehind)};
    // a corner behind the eye: not a case this game's cameras make
    if (!isBehind) t.pixels += clippedArea(triangle, viewport[2], viewport[3]);
  }
}

// Two draws with nothing changed between them give 2 draws and 1 run; a new texture bound in
// between gives 2 runs.
void countDraw() {
  Trace& t = trace();
  ++t.draws;
  if (t.isChanged) ++t.runs;
  t.isChanged = false;
}

}  // namespace

DrawCallCounter::DrawCallCounter(Tracing tracing) : m_table(GL::realFunctions()) {
  trace() = Trace{};
  // State entries stay the real ones here, so after the first draw a new run comes only from
  // reset() or beginFrame().
  if (tracing == Tracing::kDrawsOnly) {
    m_table.glDrawArrays = [](GL::Enum mode, GL::Int first, GL::Sizei count) {
      countDraw();
      drawTimed([&] { real().glDrawArrays(mode, first, count); });
    };
    m_table.glDrawElements = [](GL::Enum mode, GL::Sizei count, GL::Enum type, const void* indices) {
      countDraw();
      drawTimed([&] { real().glDrawElements(mode, count, type, indices); });
    };
    GL::installFunctions(&m_table);
    return;
  }
  m_table.glDrawArrays = [](GL::Enum mode, GL::Int first, GL::Sizei count) {
    countDraw();
    // Measured ahead of the real draw and outside drawTimed, which keeps the two costs apart.
    timed([&] { countFill(mode, first, count, false, 0, nullptr); });
    drawTimed([&] { real().glDrawArrays(mode, first, count); });
  };
  m_table.glDrawElements = [](GL::Enum mode, GL::Sizei count, GL::Enum type, const void* indices) {
    countDraw();
    timed([&] { countFill(mode, 0, count, true, type, indices); });
    drawTimed([&] { real().glDrawElements(mode, count, type, indices); });
  };
  // ---- buffers and vertex positions, for the fill
  m_table.glBindBuffer = [](GL::Enum target, GL::Uint buffer) {
    boundBuffer(target) = buffer;
    real().glBindBuffer(target, buffer);
  };
  m_table.glBufferData = [](GL::Enum target, GL::SizeiPtr size, const void* data, GL::Enum usage) {
    timed([&] {
      std::vector<std::uint8_t>& copy = trace().buffers[boundBuffer(target)];
      // Null data still reserves the size, as in GL; the copy is zero-filled until glBufferSubData
      // writes it.
      copy.assign(std::size_t(std::max<GL::SizeiPtr>(size, 0)), 0);
      if (data != nullptr && size > 0) std::memcpy(copy.data(), data, std::size_t(size));
    });
    real().glBufferData(target, size, data, usage);
  };
  m_table.glBufferSubData = [](GL::Enum target, GL::IntPtr offset, GL::SizeiPtr size, const void* data) {
    timed([&] {
      std::vector<std::uint8_t>& copy = trace().buffers[boundBuffer(target)];
      // A range outside the buffer is an error in GL that changes nothing, so the copy is left
      // unchanged too.
      if (offset >= 0 && size > 0 && std::size_t(offset + size) <= copy.size())
        std::memcpy(copy.data() + offset, data, std::size_t(size));
    });
    real().glBufferSubData(target, offset, size, data);
  };
  m_table.glDeleteBuffers = [](GL::Sizei n, const GL::Uint* buffers) {
    for (GL::Sizei k = 0; k < n; ++k) {
      trace().buffers.erase(buffers[k]);
      // GL returns the binding of a deleted buffer to 0, and the trace follows it.
      if (trace().arrayBuffer == buffers[k]) trace().arrayBuffer = 0;
      if (trace().elementBuffer == buffers[k]) trace().elementBuffer = 0;
    }
    real().glDeleteBuffers(n, buffers);
  };
  m_table.glVertexPointer = [](GL::Int size, GL::Enum type, GL::Sizei stride, const void* pointer) {
    Trace& t = trace();
    t.positionSize = size;
    t.positionType = type;
    t.positionStride = stride;
    t.positionPointer = pointer;
    // GL fixes the array buffer at this call, not at the draw. RawGLDraw relies on that by
    // unbinding its buffer before drawing.
    t.positionBuffer = t.arrayBuffer;
    real().glVertexPointer(size, type, stride, pointer);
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
  // Stored as four factors, the form the separate call uses, so setting the same blending through
  // either entry compares equal.
  m_table.glBlendFunc = [](GL::Enum source, GL::Enum destination) {
    set(key(Kind::kBlend), {float(source), float(destination), float(source), float(destination)});
    real().glBlendFunc(source, destination);
  };
  // Replaced only where the context has the entry; otherwise it stays empty, so a renderer testing
  // for the extension still finds it absent.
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
    // Switching the mode draws nothing differently, so it ends no run; it selects the matrix that
    // later calls are recorded against.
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
  // The product is not computed, here or in the other multiplying calls below; the matrix becomes
  // unknown instead.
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
  // The matrix that returns is whichever was pushed, which is not recorded. A push leaves the
  // current matrix as it was, so it needs no entry here.
  m_table.glPopMatrix = [] {
    forget(matrixKey());
    real().glPopMatrix();
  };
  // Installed by address, so m_table has to stay in place for as long as the counter lives.
  GL::installFunctions(&m_table);
}

DrawCallCounter::~DrawCallCounter() { GL::installFunctions(nullptr); }

std::int64_t DrawCallCounter::draws() const { return trace().draws; }

std::int64_t DrawCallCounter::stateRuns() const { return trace().runs; }

double DrawCallCounter::pixelsFilled() const { return trace().pixels; }

double DrawCallCounter::screenPixels() const { return trace().screen; }

double DrawCallCounter::fillCpuSeconds() const { return trace().fillSeconds; }

double DrawCallCounter::drawCpuSeconds() const { return trace().drawSeconds; }

// The recorded values, bindings and buffer copies stay, since GL still holds them: after the first
// draw, a call repeating a known value still ends no run.
void DrawCallCounter::reset() {
  Trace& t = trace();
  t.draws = 0;
  t.runs = 0;
  t.pixels = 0.0;
  t.fillSeconds = 0.0;
  t.drawSeconds = 0.0;
  t.isChanged = true;
}

// Drops the compared values but keeps the totals, the buffer copies, the active unit and the
// matrix mode, so counts can add up over several frames.
void DrawCallCounter::beginFrame() {
  Trace& t = trace();
  t.values.clear();
  t.isChanged = true;
}

}  // namespace BenchSupport
