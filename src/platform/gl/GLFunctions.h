/*
 * Generates the GL constants and the table of GL calls from lists, so that names, values and
 * signatures are written once. Each list takes a macro X and applies it to every entry;
 * GLFunctions.cpp expands the same lists again to check the values and to fill the core entries. A
 * call such as gl().glClear(mask) reads Detail::s_current, picks the pointer from that table and
 * jumps through it. Because s_current is read at each gl(), a newly installed table serves the
 * very next call, while a reference kept from an earlier gl() still names the old one.
 */
#pragma once
// The GL function table: every OpenGL ES 1.1 call the renderer makes goes
// through Platform::GL::gl(), a struct of function pointers named after the GL
// calls, plus the GL constants the renderer uses as our own values (checked
// against the real GL headers in GLFunctions.cpp). Nothing outside src/platform
// includes a GL header.
//
// Supports: the OpenGL ES 1.1 core calls, taken straight from libGLESv1_CM, and
// the OES extensions for separate blend factors, blend equations and
// framebuffer objects, fetched through the proc-address lookup once a context
// is current (loadExtensions). An extension that is missing leaves its entries
// null; the renderer checks them and falls back.
// Does not support: OpenGL ES 2.0 calls.
//
// Tests install a table of their own (installFunctions) that wraps the real
// calls to count or record what is sent to GL.

#include <cstdint>

namespace Platform::GL {

// ---- constants --------------------------------------------------------------

// clang-format off
// X(our name, GL name, value)
#define PLATFORM_GL_CONSTANTS(X)                                  \
  X(kNoError, GL_NO_ERROR, 0x0000)                                \
  X(kPoints, GL_POINTS, 0x0000)                                   \
  X(kLines, GL_LINES, 0x0001)                                     \
  X(kLineStrip, GL_LINE_STRIP, 0x0003)                            \
  X(kTriangles, GL_TRIANGLES, 0x0004)                             \
  X(kTriangleStrip, GL_TRIANGLE_STRIP, 0x0005)                    \
  X(kUnsignedByte, GL_UNSIGNED_BYTE, 0x1401)                      \
  X(kUnsignedShort, GL_UNSIGNED_SHORT, 0x1403)                    \
  X(kFloat, GL_FLOAT, 0x1406)                                     \
  X(kNever, GL_NEVER, 0x0200)                                     \
  X(kLess, GL_LESS, 0x0201)                                       \
  X(kEqual, GL_EQUAL, 0x0202)                                     \
  X(kLequal, GL_LEQUAL, 0x0203)                                   \
  X(kGreater, GL_GREATER, 0x0204)                                 \
  X(kNotequal, GL_NOTEQUAL, 0x0205)                               \
  X(kGequal, GL_GEQUAL, 0x0206)                                   \
  X(kAlways, GL_ALWAYS, 0x0207)                                   \
  X(kKeep, GL_KEEP, 0x1E00)                                       \
  X(kReplace, GL_REPLACE, 0x1E01)                                 \
  X(kIncr, GL_INCR, 0x1E02)                                       \
  X(kDecr, GL_DECR, 0x1E03)                                       \
  X(kInvert, GL_INVERT, 0x150A)                                   \
  X(kIncrWrap, GL_INCR_WRAP_OES, 0x8507)                          \
  X(kDecrWrap, GL_DECR_WRAP_OES, 0x8508)                          \
  X(kZero, GL_ZERO, 0x0000)                                       \
  X(kOne, GL_ONE, 0x0001)                                         \
  X(kSrcColor, GL_SRC_COLOR, 0x0300)                              \
  X(kOneMinusSrcColor, GL_ONE_MINUS_SRC_COLOR, 0x0301)            \
  X(kSrcAlpha, GL_SRC_ALPHA, 0x0302)                              \
  X(kOneMinusSrcAlpha, GL_ONE_MINUS_SRC_ALPHA, 0x0303)            \
  X(kDstAlpha, GL_DST_ALPHA, 0x0304)                              \
  X(kOneMinusDstAlpha, GL_ONE_MINUS_DST_ALPHA, 0x0305)            \
  X(kDstColor, GL_DST_COLOR, 0x0306)                              \
  X(kOneMinusDstColor, GL_ONE_MINUS_DST_COLOR, 0x0307)            \
  X(kSrcAlphaSaturate, GL_SRC_ALPHA_SATURATE, 0x0308)             \
  X(kFuncAdd, GL_FUNC_ADD_OES, 0x8006)                            \
  X(kFuncSubtract, GL_FUNC_SUBTRACT_OES, 0x800A)                  \
  X(kFuncReverseSubtract, GL_FUNC_REVERSE_SUBTRACT_OES, 0x800B)   \
  X(kMin, GL_MIN_EXT, 0x8007)                                     \
  X(kMax, GL_MAX_EXT, 0x8008)                                     \
  X(kCw, GL_CW, 0x0900)                                           \
  X(kCcw, GL_CCW, 0x0901)                                         \
  X(kAlpha, GL_ALPHA, 0x1906)                                     \
  X(kRgb, GL_RGB, 0x1907)                                         \
  X(kRgba, GL_RGBA, 0x1908)                                       \
  X(kLuminance, GL_LUMINANCE, 0x1909)                             \
  X(kLuminanceAlpha, GL_LUMINANCE_ALPHA, 0x190A)                  \
  X(kTexture2D, GL_TEXTURE_2D, 0x0DE1)                            \
  X(kBlend, GL_BLEND, 0x0BE2)                                     \
  X(kDepthTest, GL_DEPTH_TEST, 0x0B71)                            \
  X(kStencilTest, GL_STENCIL_TEST, 0x0B90)                        \
  X(kCullFace, GL_CULL_FACE, 0x0B44)                              \
  X(kAlphaTest, GL_ALPHA_TEST, 0x0BC0)                            \
  X(kLighting, GL_LIGHTING, 0x0B50)                               \
  X(kColorMaterial, GL_COLOR_MATERIAL, 0x0B57)                    \
  X(kLineSmooth, GL_LINE_SMOOTH, 0x0B20)                          \
  X(kVertexArray, GL_VERTEX_ARRAY, 0x8074)                        \
  X(kNormalArray, GL_NORMAL_ARRAY, 0x8075)                        \
  X(kColorArray, GL_COLOR_ARRAY, 0x8076)                          \
  X(kTextureCoordArray, GL_TEXTURE_COORD_ARRAY, 0x8078)           \
  X(kModelview, GL_MODELVIEW, 0x1700)                             \
  X(kProjection, GL_PROJECTION, 0x1701)                           \
  X(kTexture, GL_TEXTURE, 0x1702)                                 \
  X(kModelviewMatrix, GL_MODELVIEW_MATRIX, 0x0BA6)                \
  X(kProjectionMatrix, GL_PROJECTION_MATRIX, 0x0BA7)              \
  X(kTextureMatrix, GL_TEXTURE_MATRIX, 0x0BA8)                    \
  X(kTexture0, GL_TEXTURE0, 0x84C0)                               \
  X(kMaxTextureUnits, GL_MAX_TEXTURE_UNITS, 0x84E2)               \
  X(kTextureWrapS, GL_TEXTURE_WRAP_S, 0x2802)                     \
  X(kTextureWrapT, GL_TEXTURE_WRAP_T, 0x2803)                     \
  X(kTextureMinFilter, GL_TEXTURE_MIN_FILTER, 0x2801)             \
  X(kTextureMagFilter, GL_TEXTURE_MAG_FILTER, 0x2800)             \
  X(kRepeat, GL_REPEAT, 0x2901)                                   \
  X(kClampToEdge, GL_CLAMP_TO_EDGE, 0x812F)                       \
  X(kMirroredRepeat, GL_MIRRORED_REPEAT_OES, 0x8370)              \
  X(kNearest, GL_NEAREST, 0x2600)                                 \
  X(kLinear, GL_LINEAR, 0x2601)                                   \
  X(kNearestMipmapNearest, GL_NEAREST_MIPMAP_NEAREST, 0x2700)     \
  X(kLinearMipmapNearest, GL_LINEAR_MIPMAP_NEAREST, 0x2701)       \
  X(kNearestMipmapLinear, GL_NEAREST_MIPMAP_LINEAR, 0x2702)       \
  X(kLinearMipmapLinear, GL_LINEAR_MIPMAP_LINEAR, 0x2703)         \
  X(kGenerateMipmap, GL_GENERATE_MIPMAP, 0x8191)                  \
  X(kArrayBuffer, GL_ARRAY_BUFFER, 0x8892)                        \
  X(kElementArrayBuffer, GL_ELEMENT_ARRAY_BUFFER, 0x8893)         \
  X(kStaticDraw, GL_STATIC_DRAW, 0x88E4)                          \
  X(kDynamicDraw, GL_DYNAMIC_DRAW, 0x88E8)                        \
  X(kColorBufferBit, GL_COLOR_BUFFER_BIT, 0x4000)                 \
  X(kDepthBufferBit, GL_DEPTH_BUFFER_BIT, 0x0100)                 \
  X(kStencilBufferBit, GL_STENCIL_BUFFER_BIT, 0x0400)             \
  X(kFrontAndBack, GL_FRONT_AND_BACK, 0x0408)                     \
  X(kAmbient, GL_AMBIENT, 0x1200)                                 \
  X(kDiffuse, GL_DIFFUSE, 0x1201)                                 \
  X(kSpecular, GL_SPECULAR, 0x1202)                               \
  X(kEmission, GL_EMISSION, 0x1600)                               \
  X(kShininess, GL_SHININESS, 0x1601)                             \
  X(kViewport, GL_VIEWPORT, 0x0BA2)                               \
  X(kScissorTest, GL_SCISSOR_TEST, 0x0C11)                        \
  X(kScissorBox, GL_SCISSOR_BOX, 0x0C10)                          \
  X(kExtensions, GL_EXTENSIONS, 0x1F03)                           \
  X(kUnpackAlignment, GL_UNPACK_ALIGNMENT, 0x0CF5)                \
  X(kPackAlignment, GL_PACK_ALIGNMENT, 0x0D05)                    \
  X(kFramebuffer, GL_FRAMEBUFFER_OES, 0x8D40)                     \
  X(kRenderbuffer, GL_RENDERBUFFER_OES, 0x8D41)                   \
  X(kFramebufferBinding, GL_FRAMEBUFFER_BINDING_OES, 0x8CA6)      \
  X(kColorAttachment0, GL_COLOR_ATTACHMENT0_OES, 0x8CE0)          \
  X(kDepthAttachment, GL_DEPTH_ATTACHMENT_OES, 0x8D00)            \
  X(kStencilAttachment, GL_STENCIL_ATTACHMENT_OES, 0x8D20)        \
  X(kDepthComponent16, GL_DEPTH_COMPONENT16_OES, 0x81A5)          \
  X(kDepthComponent24, GL_DEPTH_COMPONENT24_OES, 0x81A6)          \
  X(kStencilIndex8, GL_STENCIL_INDEX8_OES, 0x8D48)                \
  X(kRgba8, GL_RGBA8_OES, 0x8058)                                 \
  X(kRgb565, GL_RGB565_OES, 0x8D62)                               \
  X(kFramebufferComplete, GL_FRAMEBUFFER_COMPLETE_OES, 0x8CD5)    \
  X(kCompressedRgbaPvrtc4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0x8C02) \
  X(kCompressedRgbaPvrtc2, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0x8C03) \
  X(kTextureEnv, GL_TEXTURE_ENV, 0x2300)                          \
  X(kTextureEnvMode, GL_TEXTURE_ENV_MODE, 0x2200)                 \
  X(kTextureEnvColor, GL_TEXTURE_ENV_COLOR, 0x2201)               \
  X(kModulate, GL_MODULATE, 0x2100)                               \
  X(kCombine, GL_COMBINE, 0x8570)                                 \
  X(kCombineRgb, GL_COMBINE_RGB, 0x8571)                          \
  X(kInterpolate, GL_INTERPOLATE, 0x8575)                         \
  X(kConstant, GL_CONSTANT, 0x8576)                               \
  X(kSrc0Rgb, GL_SRC0_RGB, 0x8580)                                \
  X(kSrc1Rgb, GL_SRC1_RGB, 0x8581)                                \
  X(kSrc2Rgb, GL_SRC2_RGB, 0x8582)                                \
  X(kOperand0Rgb, GL_OPERAND0_RGB, 0x8590)                        \
  X(kOperand1Rgb, GL_OPERAND1_RGB, 0x8591)                        \
  X(kOperand2Rgb, GL_OPERAND2_RGB, 0x8592)

// Turns a list entry into a typed constant: X(kBlend, GL_BLEND, 0x0BE2) becomes inline constexpr
// uint32_t kBlend = 0x0BE2. The glName column is dropped here, so this header needs no GL header;
// only the check in GLFunctions.cpp uses it as a value. Being inline, a constant is one object
// across all source files, and being constexpr it can serve as a case label. To add one, insert an
// X entry and end its line with a backslash unless it is the last; a missing backslash cuts the
// list short there.
#define PLATFORM_GL_DECLARE_CONSTANT(name, glName, value) inline constexpr uint32_t name = value;
// The type matches Enum and Bitfield, so the constants pass to those parameters without
// conversion, and flags combine as usual: kColorBufferBit | kDepthBufferBit is 0x4100. Parameters
// of type Int, as in glTexParameteri, convert without loss, since the largest value listed is
// 0x8D62. Values are not unique: kNoError, kPoints and kZero are all 0, and kLines and kOne are
// both 1. A recorded number therefore has a meaning only together with the parameter it was passed
// to, and a switch cannot hold two names of the same value.
PLATFORM_GL_CONSTANTS(PLATFORM_GL_DECLARE_CONSTANT)
#undef PLATFORM_GL_DECLARE_CONSTANT

// ---- functions --------------------------------------------------------------

// GL scalar types as the table spells them (checked against the GL typedefs).
using Enum = uint32_t;
using Bitfield = uint32_t;
using Uint = uint32_t;
using Int = int32_t;
using Sizei = int32_t;
using Boolean = uint8_t;
using Float = float;
using Ubyte = uint8_t;
using SizeiPtr = long;
using IntPtr = long;

// X(return type, GL name, parameter list, argument list)
#define PLATFORM_GL_CORE_FUNCTIONS(X)                                                                        \
  X(void, glActiveTexture, (Enum texture), (texture))                                                      \
  X(void, glAlphaFunc, (Enum func, Float ref), (func, ref))                                                \
  X(void, glBindBuffer, (Enum target, Uint buffer), (target, buffer))                                      \
  X(void, glBindTexture, (Enum target, Uint texture), (target, texture))                                   \
  X(void, glBlendFunc, (Enum sfactor, Enum dfactor), (sfactor, dfactor))                                   \
  X(void, glBufferData, (Enum target, SizeiPtr size, const void* data, Enum usage), (target, size, data, usage)) \
  X(void, glBufferSubData, (Enum target, IntPtr offset, SizeiPtr size, const void* data),                  \
    (target, offset, size, data))                                                                          \
  X(void, glClear, (Bitfield mask), (mask))                                                                \
  X(void, glClearColor, (Float r, Float g, Float b, Float a), (r, g, b, a))                                \
  X(void, glClearDepthf, (Float depth), (depth))                                                           \
  X(void, glClearStencil, (Int s), (s))                                                                    \
  X(void, glClientActiveTexture, (Enum texture), (texture))                                                \
  X(void, glColor4f, (Float r, Float g, Float b, Float a), (r, g, b, a))                                   \
  X(void, glColorPointer, (Int size, Enum type, Sizei stride, const void* pointer), (size, type, stride, pointer)) \
  X(void, glCompressedTexImage2D,                                                                          \
    (Enum target, Int level, Enum internalformat, Sizei width, Sizei height, Int border, Sizei imageSize,   \
     const void* data),                                                                                    \
    (target, level, internalformat, width, height, border, imageSize, data))                               \
  X(void, glDeleteBuffers, (Sizei n, const Uint* buffers), (n, buffers))                                   \
  X(void, glDeleteTextures, (Sizei n, const Uint* textures), (n, textures))                                \
  X(void, glDepthFunc, (Enum func), (func))                                                                \
  X(void, glDepthMask, (Boolean flag), (flag))                                                             \
  X(void, glDisable, (Enum cap), (cap))                                                                    \
  X(void, glDisableClientState, (Enum array), (array))                                                     \
  X(void, glDrawArrays, (Enum mode, Int first, Sizei count), (mode, first, count))                         \
  X(void, glDrawElements, (Enum mode, Sizei count, Enum type, const void* indices), (mode, count, type, indices)) \
  X(void, glEnable, (Enum cap), (cap))                                                                     \
  X(void, glEnableClientState, (Enum array), (array))                                                      \
  X(void, glFinish, (), ())                                                                                \
  X(void, glFlush, (), ())                                                                                 \
  X(void, glFrontFace, (Enum mode), (mode))                                                                \
  X(void, glGenBuffers, (Sizei n, Uint* buffers), (n, buffers))                                            \
  X(void, glGenTextures, (Sizei n, Uint* textures), (n, textures))                                         \
  X(Enum, glGetError, (), ())                                                                              \
  X(void, glGetFloatv, (Enum pname, Float* data), (pname, data))                                           \
  X(void, glGetIntegerv, (Enum pname, Int* data), (pname, data))                                           \
  X(const Ubyte*, glGetString, (Enum name), (name))                                                        \
  X(Boolean, glIsEnabled, (Enum cap), (cap))                                                               \
  X(void, glLineWidth, (Float width), (width))                                                             \
  X(void, glLoadIdentity, (), ())                                                                          \
  X(void, glLoadMatrixf, (const Float* m), (m))                                                            \
  X(void, glMaterialf, (Enum face, Enum pname, Float param), (face, pname, param))                         \
  X(void, glMaterialfv, (Enum face, Enum pname, const Float* params), (face, pname, params))               \
  X(void, glMatrixMode, (Enum mode), (mode))                                                               \
  X(void, glMultMatrixf, (const Float* m), (m))                                                            \
  X(void, glNormalPointer, (Enum type, Sizei stride, const void* pointer), (type, stride, pointer))        \
  X(void, glOrthof, (Float l, Float r, Float b, Float t, Float n, Float f), (l, r, b, t, n, f))            \
  X(void, glPixelStorei, (Enum pname, Int param), (pname, param))                                          \
  X(void, glPolygonOffset, (Float factor, Float units), (factor, units))                                   \
  X(void, glPopMatrix, (), ())                                                                             \
  X(void, glPushMatrix, (), ())                                                                            \
  X(void, glReadPixels, (Int x, Int y, Sizei width, Sizei height, Enum format, Enum type, void* pixels),   \
    (x, y, width, height, format, type, pixels))                                                           \
  X(void, glRotatef, (Float angle, Float x, Float y, Float z), (angle, x, y, z))                           \
  X(void, glScalef, (Float x, Float y, Float z), (x, y, z))                                                \
  X(void, glScissor, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))                     \
  X(void, glStencilFunc, (Enum func, Int ref, Uint mask), (func, ref, mask))                               \
  X(void, glStencilMask, (Uint mask), (mask))                                                              \
  X(void, glStencilOp, (Enum fail, Enum zfail, Enum zpass), (fail, zfail, zpass))                          \
  X(void, glTexCoordPointer, (Int size, Enum type, Sizei stride, const void* pointer), (size, type, stride, pointer)) \
  X(void, glTexEnvfv, (Enum target, Enum pname, const Float* params), (target, pname, params))             \
  X(void, glTexEnvi, (Enum target, Enum pname, Int param), (target, pname, param))                         \
  X(void, glTexImage2D,                                                                                    \
    (Enum target, Int level, Int internalformat, Sizei width, Sizei height, Int border, Enum format,       \
     Enum type, const void* pixels),                                                                       \
    (target, level, internalformat, width, height, border, format, type, pixels))                          \
  X(void, glTexParameteri, (Enum target, Enum pname, Int param), (target, pname, param))                   \
  X(void, glTexSubImage2D,                                                                                 \
    (Enum target, Int level, Int xoffset, Int yoffset, Sizei width, Sizei height, Enum format, Enum type,  \
     const void* pixels),                                                                                  \
    (target, level, xoffset, yoffset, width, height, format, type, pixels))                                \
  X(void, glTranslatef, (Float x, Float y, Float z), (x, y, z))                                            \
  X(void, glVertexPointer, (Int size, Enum type, Sizei stride, const void* pointer), (size, type, stride, pointer)) \
  X(void, glViewport, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))

// Extension entry points: null until loadExtensions finds them.
#define PLATFORM_GL_EXTENSION_FUNCTIONS(X)                                                                   \
  X(void, glBlendFuncSeparateOES, (Enum srcRGB, Enum dstRGB, Enum srcAlpha, Enum dstAlpha),                \
    (srcRGB, dstRGB, srcAlpha, dstAlpha))                                                                  \
  X(void, glBlendEquationOES, (Enum mode), (mode))                                                         \
  X(void, glBlendEquationSeparateOES, (Enum modeRGB, Enum modeAlpha), (modeRGB, modeAlpha))                \
  X(void, glGenFramebuffersOES, (Sizei n, Uint* framebuffers), (n, framebuffers))                          \
  X(void, glDeleteFramebuffersOES, (Sizei n, const Uint* framebuffers), (n, framebuffers))                 \
  X(void, glBindFramebufferOES, (Enum target, Uint framebuffer), (target, framebuffer))                    \
  X(Enum, glCheckFramebufferStatusOES, (Enum target), (target))                                            \
  X(void, glFramebufferTexture2DOES, (Enum target, Enum attachment, Enum textarget, Uint texture, Int level), \
    (target, attachment, textarget, texture, level))                                                       \
  X(void, glFramebufferRenderbufferOES,                                                                    \
    (Enum target, Enum attachment, Enum renderbuffertarget, Uint renderbuffer),                            \
    (target, attachment, renderbuffertarget, renderbuffer))                                                \
  X(void, glGenRenderbuffersOES, (Sizei n, Uint* renderbuffers), (n, renderbuffers))                       \
  X(void, glDeleteRenderbuffersOES, (Sizei n, const Uint* renderbuffers), (n, renderbuffers))              \
  X(void, glBindRenderbufferOES, (Enum target, Uint renderbuffer), (target, renderbuffer))                 \
  X(void, glRenderbufferStorageOES, (Enum target, Enum internalformat, Sizei width, Sizei height),         \
    (target, internalformat, width, height))                                                               \
  X(void, glGenerateMipmapOES, (Enum target), (target))

// Joins the lists with nothing but a space between entries, so X must expand to something
// complete, such as a declaration with its semicolon. The list a call stands in decides how it
// gets its address. A core entry is bound when the program is linked, so libGLESv1_CM must export
// it. An extension entry also needs a fetch line of its own in loadExtensions, under the flag of
// its extension; without that line it stays null even where the driver offers the call. The last
// column repeats the parameter names in parentheses, which lets a macro write a wrapper that
// forwards its arguments.
#define PLATFORM_GL_FUNCTIONS(X) PLATFORM_GL_CORE_FUNCTIONS(X) PLATFORM_GL_EXTENSION_FUNCTIONS(X)
// clang-format on

struct Functions {
// Turns an entry into a member named after its GL call: X(void, glClear, (Bitfield mask), (mask))
// becomes void (*glClear)(Bitfield mask) = nullptr. The null default covers each entry that an
// initializer leaves out, which is how the extension entries of the real table begin. Calling a
// null entry is undefined behaviour, so a table built for installFunctions is best begun as a copy
// of realFunctions() and changed from there. Such a copy is a snapshot: taken before
// loadExtensions has run, it keeps null extension entries even after the real table has been
// filled.
#define PLATFORM_GL_DECLARE_POINTER(ret, name, params, args) ret(*name) params = nullptr;
  // The members appear in list order, core calls first. The real table is initialized by member
  // name, which C++ accepts only in the order of declaration; both expand the same core list, so
  // entries can be moved or added without breaking that. Adding an entry changes the size and
  // layout of the struct, so all code that uses it has to be rebuilt together. The struct holds
  // only pointers, so copying it is cheap and shares nothing with the original: changing an entry
  // in the copy leaves the real table as it was.
  PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DECLARE_POINTER)
#undef PLATFORM_GL_DECLARE_POINTER
};

namespace Detail {
/// The table every call goes through: the real one unless a test installed another.
extern const Functions* s_current;
}  // namespace Detail

/// The table in use. Call through it: gl().glDrawArrays(kTriangles, 0, 3).
inline const Functions& gl() { return *Detail::s_current; }

/// The table of the real GL library (extension entries filled by loadExtensions).
const Functions& realFunctions();

/// Makes table the one gl() returns; nullptr restores the real table. The table
/// must outlive its installation.
void installFunctions(const Functions* table);

/// Reads the extension string of the current context once and fetches the OES
/// entry points that it lists. Call after a context is made current; later calls
/// with the same context do nothing, `reload` fetches again (a new context).
void loadExtensions(bool reload = false);

/// True when the extension string of the current context (read by loadExtensions) lists name.
bool hasExtension(const char* name);

}  // namespace Platform::GL
