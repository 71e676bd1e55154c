/*
 * Builds a small shader program and an RGBA texture directly through the ES 2.0 function table.
 * The constructor compiles, links and looks up locations once; drawing then only needs setMatrix,
 * bind and onDraw, with bind before onDraw. The texture keeps its pixels on the CPU, so load can
 * upload them again after a release. All of it, destructors included, calls GL.
 */
#include "support/ES2TestProgram.h"

#include "framework/graphics/RenderState.h"
#include "platform/gles2/GLES2Functions.h"

namespace TestSupport {

namespace G2 = Platform::GLES2;
namespace GL = Platform::GL;

// ---- program -------------------------------------------------------------------------------

ES2TestProgram::ES2TestProgram(bool textured) {
  // The textured pieces must agree in both shaders: vTex is written by this one and read by the
  // fragment shader.
  const std::string vs = std::string("attribute vec4 aPos; attribute vec4 aColor; uniform mat4 uMvp;") +
                         (textured ? "attribute vec2 aTex; varying vec2 vTex;" : "") +
                         "varying vec4 vColor; void main() { gl_Position = uMvp * aPos; vColor = aColor;" +
                         (textured ? "vTex = aTex;" : "") + "}";
  const std::string fs = std::string("precision mediump float; varying vec4 vColor;") +
                         (textured ? "varying vec2 vTex; uniform sampler2D uTex;" : "") +
                         "void main() { gl_FragColor = vColor" +
                         (textured ? " * texture2D(uTex, vTex)" : "") + "; }";
  const G2::Functions& gl = G2::gl();
  m_id = gl.glCreateProgram();
  const G2::Uint vertex = compile(G2::kVertexShader, vs);
  const G2::Uint fragment = compile(G2::kFragmentShader, fs);
  gl.glAttachShader(m_id, vertex);
  gl.glAttachShader(m_id, fragment);
  gl.glLinkProgram(m_id);
  G2::Int ok = 0;
  gl.glGetProgramiv(m_id, G2::kLinkStatus, &ok);
  // compile() clears m_compiled when either shader fails, so one flag covers both shaders and the
  // link.
  m_linked = m_compiled && ok == 1;
  // The program keeps the shaders alive while it lives.
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  m_position = gl.glGetAttribLocation(m_id, "aPos");
  m_color = gl.glGetAttribLocation(m_id, "aColor");
  // The untextured source has no aTex, so -1 stands for a missing attribute, as in
  // getAttributeLocation.
  m_tex = textured ? gl.glGetAttribLocation(m_id, "aTex") : -1;
  m_mvp = gl.glGetUniformLocation(m_id, "uMvp");
}

ES2TestProgram::~ES2TestProgram() { G2::gl().glDeleteProgram(m_id); }

uint32_t ES2TestProgram::compile(uint32_t type, const std::string& source) {
  const G2::Functions& gl = G2::gl();
  const G2::Uint shader = gl.glCreateShader(type);
  const char* text = source.c_str();
  gl.glShaderSource(shader, 1, &text, nullptr);
  gl.glCompileShader(shader);
  G2::Int ok = 0;
  gl.glGetShaderiv(shader, G2::kCompileStatus, &ok);
  if (ok != 1) m_compiled = false;
  return shader;
}

int ES2TestProgram::getAttributeLocation(Attribute attribute) const {
  switch (attribute) {
    case Attribute::Position:
      return m_position;
    case Attribute::Color:
      return m_color;
    case Attribute::TexCoords:
      return m_tex;
    default:
      return -1;
  }
}

// glUniformMatrix4fv writes to the program in use, so this one must be bound. The 0 means no
// transpose.
void ES2TestProgram::onDraw() { G2::gl().glUniformMatrix4fv(m_mvp, 1, 0, m_matrix.m); }

void ES2TestProgram::bind() { G2::gl().glUseProgram(m_id); }

void ES2TestProgram::unbind() { G2::gl().glUseProgram(0); }

// ---- texture -------------------------------------------------------------------------------

ES2TestTexture::ES2TestTexture(int size, const std::vector<uint8_t>& rgba)
    : OGLTexture(size, size, Vesk::kPixelFormatRgba), m_pixels(rgba) {
  // Only level 0 is uploaded, so a minifying filter that reads mipmaps would leave the texture
  // incomplete.
  m_parameters.minFilter = Vesk::TextureParameters::kFilterNearest;
  m_parameters.magFilter = Vesk::TextureParameters::kFilterNearest;
}

ES2TestTexture::~ES2TestTexture() { release(); }

void ES2TestTexture::load() {
  // With a null pointer glTexImage2D still allocates the storage, which is enough to render into.
  loadFromPixels(m_pixels.empty() ? nullptr : m_pixels.data(), Vesk::kPixelFormatRgba);
}

// The format argument is ignored: pixels are read as four bytes each, so a 2 x 2 texture needs 16
// bytes.
void ES2TestTexture::loadFromPixels(const void* pixels, int) {
  const G2::Functions& gl = G2::gl();
  gl.glGenTextures(1, &m_textureId);
  gl.glActiveTexture(GL::kTexture0);
  gl.glBindTexture(GL::kTexture2D, m_textureId);
  // The bind above goes straight to GL, so the record of unit 0 is updated to match.
  Vesk::RenderState::applied().textures[0] = this;
  gl.glTexImage2D(GL::kTexture2D, 0, GL::kRgba, m_width, m_height, 0, GL::kRgba, GL::kUnsignedByte, pixels);
  m_loaded = 1;
}

void ES2TestTexture::release() {
  // Clearing the id afterwards makes a second release, such as the destructor's, do nothing.
  if (m_textureId) G2::gl().glDeleteTextures(1, &m_textureId);
  m_textureId = 0;
  m_loaded = 0;
}

}  // namespace TestSupport
