/*
 * Stands in for a real renderer in tests: drawing calls become text lines and structs that a test
 * can compare, and textures and buffers live in plain memory. Calls that change drawing state are
 * mostly passed on to the base class as well, while a model-view matrix and its stack are kept
 * here so that quads can be placed on the screen. With keepsRecords off, the matrix, the state and
 * the counters still advance, but the lists of drawing records stay as they are.
 */
#include "support/RecordingGraphic.h"

#include <cstdio>

#include "support/FakeTexture.h"

namespace TestSupport {

std::string formatNumber(float v) {
  char text[32];
  // Negative zero compares equal to zero and is swapped for it, since %g would print "-0" and
  // break text comparisons. %g keeps six significant digits, so a third reads "0.333333".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v) == -0.0 ? 0.0 : static_cast<double>(v));
  return text;
}

namespace {

std::string numbers(std::initializer_list<float> values) {
  std::string text;
  // Each value brings its own leading space, so the result joins straight onto a call's name:
  // "scale" with 2, 2, 1 gives "scale 2 2 1".
  for (float v : values) text += " " + formatNumber(v);
  return text;
}

}  // namespace

// ---- MemoryVertexBuffer --------------------------------------------------------------------

void MemoryVertexBuffer::load(uint64_t count, const void* data) {
  m_vertexCount = count;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The count is in vertices and the copy in bytes: 4 vertices of 20 bytes need 80 readable bytes
  // at data.
  m_data.assign(bytes, bytes + count * getVertexSize());
}

void MemoryVertexBuffer::release() {
  m_data.clear();
  m_vertexCount = 0;
}

// ---- MemoryIndexBuffer ---------------------------------------------------------------------

void MemoryIndexBuffer::load(uint64_t count, const uint16_t* data) {
  m_indexCount = count;
  m_data.assign(data, data + count);
}

void MemoryIndexBuffer::release() {
  m_data.clear();
  m_indexCount = 0;
}

// ---- RecordingGraphic ----------------------------------------------------------------------

void RecordingGraphic::record(std::string line) { calls.push_back(std::move(line)); }

void RecordingGraphic::setViewport(int x, int y, int width, int height) {
  if (keepsRecords) viewports.push_back({x, y, width, height});
}

void RecordingGraphic::beginFrame() {
  Graphic::beginFrame();
  ++framesBegun;
}

void RecordingGraphic::pushState() {
  if (keepsRecords) record("push");
  Graphic::pushState();
  m_stack.push_back(m_modelView);
}

void RecordingGraphic::popState() {
  if (keepsRecords) record("pop");
  Graphic::popState();
  // A pop without a matching push leaves the matrix alone, though it is still recorded and passed
  // on.
  if (!m_stack.empty()) {
    m_modelView = m_stack.back();
    m_stack.pop_back();
  }
}

void RecordingGraphic::translate(float x, float y, float z) {
  if (keepsRecords) record("translate" + numbers({x, y, z}));
  // Multiplying on the right makes the newest transform act first on a point: after translate 10
  // and scale 2, x = 3 lands at 16.
  m_modelView = m_modelView * Vesk::buildTranslationMatrix({x, y, z});
}

void RecordingGraphic::scale(float x, float y, float z) {
  if (keepsRecords) record("scale" + numbers({x, y, z}));
  m_modelView = m_modelView * Vesk::buildScaleMatrix(x, y, z);
}

void RecordingGraphic::rotateX(float degrees) {
  if (keepsRecords) record("rotateX" + numbers({degrees}));
  m_modelView = m_modelView * Vesk::buildRotationXMatrix(degrees);
}

void RecordingGraphic::rotateY(float degrees) {
  if (keepsRecords) record("rotateY" + numbers({degrees}));
  m_modelView = m_modelView * Vesk::buildRotationYMatrix(degrees);
}

void RecordingGraphic::rotateZ(float degrees) {
  if (keepsRecords) record("rotateZ" + numbers({degrees}));
  m_modelView = m_modelView * Vesk::buildRotationZMatrix(degrees);
}

void RecordingGraphic::multMatrix(const Vesk::Matrix4x4& m) {
  // the translation column says enough about the matrices the tests use
  if (keepsRecords) record("multMatrix" + numbers({m(0, 3), m(1, 3)}));
  // The whole matrix is applied, so two matrices that differ only in rotation record the same line
  // yet place quads differently.
  m_modelView = m_modelView * m;
}

void RecordingGraphic::removeRotation() {
  if (keepsRecords) record("removeRotation");
  Graphic::removeRotation();
}

void RecordingGraphic::multiplyAlpha(float factor) {
  if (keepsRecords) record("alpha" + numbers({factor}));
  Graphic::multiplyAlpha(factor);
}

void RecordingGraphic::setAlpha(float alpha) {
  if (keepsRecords) record("setAlpha" + numbers({alpha}));
  Graphic::setAlpha(alpha);
}

void RecordingGraphic::multiplyColor(float r, float g, float b) {
  if (keepsRecords) record("color" + numbers({r, g, b}));
  Graphic::multiplyColor(r, g, b);
}

void RecordingGraphic::setColor(float r, float g, float b) {
  if (keepsRecords) record("setColor" + numbers({r, g, b}));
  Graphic::setColor(r, g, b);
}

void RecordingGraphic::setAdditive(bool additive) {
  if (keepsRecords) record(additive ? "additive 1" : "additive 0");
  Graphic::setAdditive(additive);
}

void RecordingGraphic::drawQuad(Vesk::Texture* texture, float x, float y, float w, float h, float left,
                                float top, float right, float bottom, float extra) {
  // Counted before the switch is tested, so quads can be counted without storing them.
  ++quadCount;
  if (!keepsRecords) return;
  record("quad" + numbers({x, y, w, h, left, top, right, bottom}));
  const Vesk::Vector3 p0 = Vesk::transformPoint(m_modelView, {x, y, 0});
  // Only two opposite corners are transformed, and their difference is the screen size. Under
  // translate 10 and scale 2, x = 1 and w = 3 give 12 and 18, so 6 wide. Under a rotation it is
  // the turned diagonal and may be negative.
  const Vesk::Vector3 p1 = Vesk::transformPoint(m_modelView, {x + w, y + h, 0});
  quads.push_back({texture, x, y, w, h, left, top, right, bottom, extra, p0.x, p0.y, p1.x - p0.x, p1.y - p0.y,
                   m_state.red, m_state.green, m_state.blue, m_state.alpha});
}

void RecordingGraphic::drawPrimitives(int primitiveType, int first, int count) {
  if (!keepsRecords) return;
  const Vesk::RenderStateBlock& requested = Vesk::RenderState::requested();
  BufferDraw draw{primitiveType, first, count, m_state.blendMode, requested.textures[0], 0, {}};
  if (const Vesk::VertexBuffer* buffer = requested.vertexBuffers[0]) {
    draw.vertexDecl = buffer->getVertexDecl();
    const auto* floats = static_cast<const float*>(buffer->getData());
    // Copies the entire buffer, whatever first and count say, so the record survives a later
    // reload or release. The size is turned from bytes into floats: 4 vertices of 20 bytes make 20
    // floats.
    draw.vertices.assign(floats, floats + buffer->getVertexCount() * buffer->getVertexSize() / sizeof(float));
  }
  draws.push_back(std::move(draw));
}

void RecordingGraphic::drawIndexedPrimitives(int count) {
  if (keepsRecords) record("indexed " + std::to_string(count));
}

void RecordingGraphic::drawLineStrip(const float* points, int count, bool smooth, float width) {
  if (!keepsRecords) return;
  lineStrips.push_back(count);
  std::string line = "lines";
  for (int i = 0; i < count * 2; ++i) line += " " + formatNumber(points[i]);
  line += smooth ? " smooth" : " sharp";
  line += " w" + formatNumber(width);
  record(std::move(line));
}

Vesk::Texture* RecordingGraphic::createTexture(int repositoryIndex, bool mipmaps) {
  textureLog.push_back("create #" + std::to_string(repositoryIndex) + (mipmaps ? " mipmapped" : ""));
  // The texture gets the address of textureLog, not a copy, so both write to one list in order of
  // events. This log is kept even with keepsRecords off.
  return new FakeTexture({}, repositoryIndex, mipmaps, &textureLog);
}

Vesk::Texture* RecordingGraphic::createTexture(const std::string& name) {
  textureLog.push_back("create " + name);
  return new FakeTexture(name, -1, false, &textureLog);
}

Vesk::Texture* RecordingGraphic::createTexture(const std::string& name, bool mipmaps) {
  textureLog.push_back("create " + name + (mipmaps ? " mipmapped" : ""));
  return new FakeTexture(name, -1, mipmaps, &textureLog);
}

Vesk::VertexBuffer* RecordingGraphic::createVertexBuffer(uint32_t vertexDecl, uint32_t usage) {
  return new MemoryVertexBuffer(vertexDecl, usage);
}

Vesk::IndexBuffer* RecordingGraphic::createIndexBuffer(int primitiveType, uint32_t usage) {
  return new MemoryIndexBuffer(primitiveType, usage);
}

std::vector<std::string> RecordingGraphic::only(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    // Matches at the start of the line only: "alpha" skips "setAlpha 1", while "set" finds both
    // setAlpha and setColor.
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  }
  return out;
}

std::vector<std::string> RecordingGraphic::screenQuads() const {
  std::vector<std::string> out;
  for (const QuadCall& q : quads) {
    // The position is on the screen, but the size is the one passed to drawQuad, before any
    // scaling.
    out.push_back("quad" + numbers({q.screenX, q.screenY, q.w, q.h}) + " a" + formatNumber(q.alpha));
  }
  return out;
}

// Leaves framesBegun, the matrix and its stack untouched, so it can be called between a push and
// its pop.
void RecordingGraphic::clearRecords() {
  calls.clear();
  quads.clear();
  quadCount = 0;
  draws.clear();
  lineStrips.clear();
  appliedBlends.clear();
  viewports.clear();
  textureLog.clear();
}

}  // namespace TestSupport
