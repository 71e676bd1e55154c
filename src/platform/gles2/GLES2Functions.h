/*
 * Turns two macro lists into the constants and the struct of function pointers that callers use.
 * Each list applies a macro X to its rows, so the place of use decides what a row becomes: a
 * constant or pointer member here, a static_assert or initializer in the source file. A new GL
 * call or constant therefore needs one new row, and both uses follow from it. At run time gl()
 * reads one shared pointer, which installFunctions() moves between the real table and a caller's.
 * OffscreenContext can supply the current context that the real calls work on.
 */
#pragma once
// The OpenGL ES 2.0 function table: every call of the ES 2.0 renderer goes
// through Platform::GLES2::gl(), a struct of function pointers named after the
// GL calls, with the ES 2.0 constants the renderer needs as our own values
// (checked against the real headers in GLES2Functions.cpp). Values shared with
// ES 1.1 (blend factors, texture targets, primitive modes...) are the
// Platform::GL constants.
//
// Supports: the OpenGL ES 2.0 core calls the renderer and its tests use, linked
// from libGLESv2, and an offscreen ES 2.0 context (OffscreenContext) for tests
// and tools. Does not support: extensions, ES 3 calls.
//
// Tests install a table of their own (installFunctions) that wraps the real calls.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gl/GLFunctions.h"

namespace Platform::GLES2 {

using GL::Bitfield;
using GL::Boolean;
using GL::Enum;
using GL::Float;
using GL::Int;
using GL::IntPtr;
using GL::Sizei;
using GL::SizeiPtr;
using GL::Ubyte;
using GL::Uint;
using Char = char;

// ---- constants only ES 2.0 has ------------------------------------------------

// clang-format off
// X(our name, GL name, value)
#define PLATFORM_GLES2_CONSTANTS(X)                                            \
  X(kVersion, GL_VERSION, 0x1F02)                                              \
  X(kFragmentShader, GL_FRAGMENT_SHADER, 0x8B30)                               \
  X(kVertexShader, GL_VERTEX_SHADER, 0x8B31)                                   \
  X(kCompileStatus, GL_COMPILE_STATUS, 0x8B81)                                 \
  X(kLinkStatus, GL_LINK_STATUS, 0x8B82)                                       \
  X(kInfoLogLength, GL_INFO_LOG_LENGTH, 0x8B84)                                \
  X(kMaxVertexAttribs, GL_MAX_VERTEX_ATTRIBS, 0x8869)                          \
  X(kMaxCombinedTextureImageUnits, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 0x8B4D) \
  X(kFramebuffer, GL_FRAMEBUFFER, 0x8D40)                                      \
  X(kRenderbuffer, GL_RENDERBUFFER, 0x8D41)                                    \
  X(kFramebufferBinding, GL_FRAMEBUFFER_BINDING, 0x8CA6)                       \
  X(kColorAttachment0, GL_COLOR_ATTACHMENT0, 0x8CE0)                           \
  X(kDepthAttachment, GL_DEPTH_ATTACHMENT, 0x8D00)                             \
  X(kStencilAttachment, GL_STENCIL_ATTACHMENT, 0x8D20)                         \
  X(kFramebufferComplete, GL_FRAMEBUFFER_COMPLETE, 0x8CD5)                     \
  X(kDepthComponent16, GL_DEPTH_COMPONENT16, 0x81A5)                           \
  X(kStencilIndex8, GL_STENCIL_INDEX8, 0x8D48)                                 \
  X(kFuncAdd, GL_FUNC_ADD, 0x8006)                                             \
  X(kCullFace, GL_CULL_FACE, 0x0B44)                                           \
  X(kBack, GL_BACK, 0x0405)                                                    \
  X(kPolygonOffsetFill, GL_POLYGON_OFFSET_FILL, 0x8037)
// clang-format on

#define PLATFORM_GLES2_DECLARE_CONSTANT(name, glName, value) inline constexpr uint32_t name = value;
// Each row becomes an inline constexpr uint32_t in this namespace: X(kCullFace, GL_CULL_FACE,
// 0x0B44) yields kCullFace = 0x0B44. This expansion drops the middle column, so the GL_ names need
// not be defined where the header is included; only the check in the source file uses them. The
// list puts no separator between rows, so a macro passed to it has to bring its own semicolon or
// comma. Being inline, the constants can be defined in a header that many files include.
PLATFORM_GLES2_CONSTANTS(PLATFORM_GLES2_DECLARE_CONSTANT)
#undef PLATFORM_GLES2_DECLARE_CONSTANT

// ---- functions --------------------------------------------------------------------

// clang-format off
// X(return type, GL name, parameter list, argument list)
#define PLATFORM_GLES2_FUNCTIONS(X)                                                                          \
  X(void, glActiveTexture, (Enum texture), (texture))                                                      \
  X(void, glAttachShader, (Uint program, Uint shader), (program, shader))                                  \
  X(void, glBindAttribLocation, (Uint program, Uint index, const Char* name), (program, index, name))      \
  X(void, glBindBuffer, (Enum target, Uint buffer), (target, buffer))                                      \
  X(void, glBindFramebuffer, (Enum target, Uint framebuffer), (target, framebuffer))                       \
  X(void, glBindRenderbuffer, (Enum target, Uint renderbuffer), (target, renderbuffer))                    \
  X(void, glBindTexture, (Enum target, Uint texture), (target, texture))                                   \
  X(void, glBlendEquation, (Enum mode), (mode))                                                            \
  X(void, glBlendFunc, (Enum sfactor, Enum dfactor), (sfactor, dfactor))                                   \
  X(void, glBlendFuncSeparate, (Enum srcRGB, Enum dstRGB, Enum srcAlpha, Enum dstAlpha),                   \
    (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                  \
  X(void, glBufferData, (Enum target, SizeiPtr size, const void* data, Enum usage), (target, size, data, usage)) \
  X(Enum, glCheckFramebufferStatus, (Enum target), (target))                                               \
  X(void, glClear, (Bitfield mask), (mask))                                                                \
  X(void, glClearColor, (Float r, Float g, Float b, Float a), (r, g, b, a))                                \
  X(void, glClearDepthf, (Float depth), (depth))                                                           \
  X(void, glClearStencil, (Int s), (s))                                                                    \
  X(void, glCompileShader, (Uint shader), (shader))                                                        \
  X(Uint, glCreateProgram, (), ())                                                                         \
  X(Uint, glCreateShader, (Enum type), (type))                                                             \
  X(void, glCullFace, (Enum mode), (mode))                                                                 \
  X(void, glDeleteBuffers, (Sizei n, const Uint* buffers), (n, buffers))                                   \
  X(void, glDeleteFramebuffers, (Sizei n, const Uint* framebuffers), (n, framebuffers))                    \
  X(void, glDeleteProgram, (Uint program), (program))                                                      \
  X(void, glDeleteRenderbuffers, (Sizei n, const Uint* renderbuffers), (n, renderbuffers))                 \
  X(void, glDeleteShader, (Uint shader), (shader))                                                         \
  X(void, glDeleteTextures, (Sizei n, const Uint* textures), (n, textures))                                \
  X(void, glDepthFunc, (Enum func), (func))                                                                \
  X(void, glDepthMask, (Boolean flag), (flag))                                                             \
  X(void, glDisable, (Enum cap), (cap))                                                                    \
  X(void, glDisableVertexAttribArray, (Uint index), (index))                                               \
  X(void, glDrawArrays, (Enum mode, Int first, Sizei count), (mode, first, count))                         \
  X(void, glDrawElements, (Enum mode, Sizei count, Enum type, const void* indices), (mode, count, type, indices)) \
  X(void, glEnable, (Enum cap), (cap))                                                                     \
  X(void, glEnableVertexAttribArray, (Uint index), (index))                                                \
  X(void, glFinish, (), ())                                                                                \
  X(void, glFlush, (), ())                                                                                 \
  X(void, glFramebufferRenderbuffer, (Enum target, Enum attachment, Enum renderbuffertarget, Uint renderbuffer), \
    (target, attachment, renderbuffertarget, renderbuffer))                                                \
  X(void, glFramebufferTexture2D, (Enum target, Enum attachment, Enum textarget, Uint texture, Int level),  \
    (target, attachment, textarget, texture, level))                                                       \
  X(void, glFrontFace, (Enum mode), (mode))                                                                \
  X(void, glGenBuffers, (Sizei n, Uint* buffers), (n, buffers))                                            \
  X(void, glGenFramebuffers, (Sizei n, Uint* framebuffers), (n, framebuffers))                             \
  X(void, glGenRenderbuffers, (Sizei n, Uint* renderbuffers), (n, renderbuffers))                          \
  X(void, glGenTextures, (Sizei n, Uint* textures), (n, textures))                                         \
  X(Int, glGetAttribLocation, (Uint program, const Char* name), (program, name))                           \
  X(Enum, glGetError, (), ())                                                                              \
  X(void, glGetIntegerv, (Enum pname, Int* data), (pname, data))                                           \
  X(void, glGetProgramInfoLog, (Uint program, Sizei bufSize, Sizei* length, Char* infoLog),                \
    (program, bufSize, length, infoLog))                                                                   \
  X(void, glGetProgramiv, (Uint program, Enum pname, Int* params), (program, pname, params))               \
  X(void, glGetShaderInfoLog, (Uint shader, Sizei bufSize, Sizei* length, Char* infoLog),                  \
    (shader, bufSize, length, infoLog))                                                                    \
  X(void, glGetShaderiv, (Uint shader, Enum pname, Int* params), (shader, pname, params))                  \
  X(const Ubyte*, glGetString, (Enum name), (name))                                                        \
  X(Int, glGetUniformLocation, (Uint program, const Char* name), (program, name))                          \
  X(Boolean, glIsEnabled, (Enum cap), (cap))                                                               \
  X(void, glLinkProgram, (Uint program), (program))                                                        \
  X(void, glPixelStorei, (Enum pname, Int param), (pname, param))                                          \
  X(void, glPolygonOffset, (Float factor, Float units), (factor, units))                                   \
  X(void, glReadPixels, (Int x, Int y, Sizei width, Sizei height, Enum format, Enum type, void* pixels),   \
    (x, y, width, height, format, type, pixels))                                                           \
  X(void, glRenderbufferStorage, (Enum target, Enum internalformat, Sizei width, Sizei height),             \
    (target, internalformat, width, height))                                                               \
  X(void, glScissor, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))                     \
  X(void, glShaderSource, (Uint shader, Sizei count, const Char* const* string, const Int* length),        \
    (shader, count, string, length))                                                                       \
  X(void, glStencilFunc, (Enum func, Int ref, Uint mask), (func, ref, mask))                               \
  X(void, glStencilMask, (Uint mask), (mask))                                                              \
  X(void, glStencilOp, (Enum fail, Enum zfail, Enum zpass), (fail, zfail, zpass))                          \
  X(void, glTexImage2D,                                                                                    \
    (Enum target, Int level, Int internalformat, Sizei width, Sizei height, Int border, Enum format,       \
     Enum type, const void* pixels),                                                                       \
    (target, level, internalformat, width, height, border, format, type, pixels))                          \
  X(void, glTexParameteri, (Enum target, Enum pname, Int param), (target, pname, param))                   \
  X(void, glUniform1i, (Int location, Int v0), (location, v0))                                             \
  X(void, glUniformMatrix4fv, (Int location, Sizei count, Boolean transpose, const Float* value),          \
    (location, count, transpose, value))                                                                   \
  X(void, glUseProgram, (Uint program), (program))                                                         \
  X(void, glVertexAttrib4f, (Uint index, Float x, Float y, Float z, Float w), (index, x, y, z, w))          \
  X(void, glVertexAttribPointer,                                                                           \
    (Uint index, Int size, Enum type, Boolean normalized, Sizei stride, const void* pointer),              \
    (index, size, type, normalized, stride, pointer))                                                      \
  X(void, glViewport, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))
// clang-format on

struct Functions {
// Splices a row into a pointer declaration: X(Uint, glCreateShader, (Enum type), (type)) becomes
// Uint(*glCreateShader)(Enum type) = nullptr. The parameter column carries its own parentheses,
// which makes the commas inside it part of one macro argument; without them a call with two
// parameters would break the row apart. The argument column is not needed here. It suits a macro
// that generates forwarding functions, which declare the parameters and pass the bare names on to
// another table.
#define PLATFORM_GLES2_DECLARE_POINTER(ret, name, params, args) ret(*name) params = nullptr;
  // Members follow the order of the list. The source file fills its table with designated
  // initializers from the same list, and C++ requires those in declaration order, so neither side
  // can drift from the other. The struct has to stay an aggregate for this: a constructor added
  // here would break that initialization. A table that sets only some members leaves the rest
  // null, and calling through a null one is undefined behaviour. Copying realFunctions() and then
  // replacing a few members gives a table with no gaps.
  PLATFORM_GLES2_FUNCTIONS(PLATFORM_GLES2_DECLARE_POINTER)
#undef PLATFORM_GLES2_DECLARE_POINTER
};

namespace Detail {
/// The table every call goes through: the real one unless a test installed another.
extern const Functions* s_current;
}  // namespace Detail

/// The table in use. Call through it: gl().glDrawArrays(GL::kTriangles, 0, 3).
inline const Functions& gl() { return *Detail::s_current; }

/// The table of the real ES 2.0 library.
const Functions& realFunctions();

/// Makes table the one gl() returns; nullptr restores the real table. The table
/// must outlive its installation.
void installFunctions(const Functions* table);

/// A hidden window with an OpenGL ES 2.0 context, made current on open. For tests
/// and tools: the game's own window makes an ES 1.1 context.
class OffscreenContext final {
 public:
  // Allocates an empty Impl and touches neither SDL nor GL, so the object can be made well before
  // a context is wanted, or without ever opening one. Until open() succeeds, isOpen() returns
  // false and makeCurrent() does nothing. The definition sits in the source file because
  // make_unique needs the complete Impl.
  OffscreenContext();
  // Releases everything through close(), so the context lives no longer than this object and GL
  // names created in it must not be used afterwards. It is defined in the source file because
  // unique_ptr can delete Impl only where that type is complete; a default body in this header
  // would fail to compile in files that destroy the object.
  ~OffscreenContext();
  // One object owns the window and context handles, and a second owner would destroy them twice.
  // Declaring the copy operations also keeps the compiler from generating moves, so the object
  // stays where it was made: pass it by reference, or hold it through a pointer if ownership has
  // to travel.
  OffscreenContext(const OffscreenContext&) = delete;
  // To start over with another size, call open() again on the same object; it closes the old
  // context before making the new one.
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// Starts SDL video and makes the window and context. False with `error` filled on failure.
  bool open(int width, int height, std::string& error);
  /// Makes the context current again (after another context was used).
  void makeCurrent();
  // Releases in the reverse order of open(): context, window, then the video subsystem. Each step
  // runs only if its handle or flag is set and clears it afterwards, so calling this twice or on
  // an object never opened does nothing. If window creation failed, for example, only videoStarted
  // is set and only the subsystem is released. When a context existed, the calling thread is left
  // with none current, even if another one had been made current since, so that other context must
  // be bound again before more GL calls. open() may follow.
  void close();
  // Tests the context handle alone, which is enough because the context is the last thing open()
  // creates and each failure path leaves it null. True means the context exists, not that it is
  // current: another one may have been bound since, which makeCurrent() undoes.
  bool isOpen() const;

 private:
  // Only declared here, which keeps the SDL window and context types out of the class. Fields can
  // be added to it in the source file without changing the size of OffscreenContext or rebuilding
  // the files that include this header.
  struct Impl;
  // Set in the constructor and never reset, so the methods dereference it without a null test.
  // Whether the object is open is told by the fields inside, not by this pointer; closing and
  // reopening reuse the same Impl.
  std::unique_ptr<Impl> m_impl;
};

}  // namespace Platform::GLES2
