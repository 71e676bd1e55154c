/*
 * Fills the table of GL calls and decides which table gl() returns. The core entries of s_real are
 * bound by the linker, and s_current points at s_real from the start. loadExtensions needs a
 * current context: it stores the extension string, asks hasExtension about each OES extension, and
 * lets fetch look up or clear the matching entries. installFunctions only redirects s_current, so
 * loadExtensions keeps writing to s_real whichever table is installed.
 */
#include "platform/gl/GLFunctions.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "platform/Log.h"

namespace Platform::GL {

// ---- the constants are the real GL values --------------------------------------

#define PLATFORM_GL_CHECK_CONSTANT(name, glName, value) \
  static_assert(name == static_cast<uint32_t>(glName), #name " differs from " #glName);
// Expands to one static_assert per constant, so a mistyped value stops the build with both names
// in the message.
PLATFORM_GL_CONSTANTS(PLATFORM_GL_CHECK_CONSTANT)
#undef PLATFORM_GL_CHECK_CONSTANT

static_assert(std::is_same_v<GLenum, Enum> && std::is_same_v<GLbitfield, Bitfield> &&
              std::is_same_v<GLuint, Uint>);
// The types must be identical, not just equal in size: a pointer to a function taking another
// integer type would not convert when s_real takes the address of the GL function.
static_assert(std::is_same_v<GLint, Int> && std::is_same_v<GLsizei, Sizei> &&
              std::is_same_v<GLboolean, Boolean>);
static_assert(std::is_same_v<GLfloat, Float> && std::is_same_v<GLubyte, Ubyte>);
static_assert(std::is_same_v<GLsizeiptr, SizeiPtr> && std::is_same_v<GLintptr, IntPtr>);

// ---- the real table ---------------------------------------------------------------

namespace {

// Core calls are linked straight from libGLESv1_CM, so the table is usable
// before any extension lookup; taking their addresses also checks each
// signature against the GL header.
Functions s_real = {
#define PLATFORM_GL_CORE_ENTRY(ret, name, params, args) .name = &::name,
    PLATFORM_GL_CORE_FUNCTIONS(PLATFORM_GL_CORE_ENTRY)
#undef PLATFORM_GL_CORE_ENTRY
};

// Copy of the space-separated extension list; it stays empty until loadExtensions has run with a
// context, and hasExtension answers false until then.
std::string s_extensions;
bool s_extensionsLoaded = false;

void* lookupProc(const char* name) {
  void* proc = SDL_GL_GetProcAddress(name);
  if (proc) return proc;
  // A context made without SDL: ask EGL directly when the process has it.
  using EglLookup = void* (*)(const char*);
  // Searches the libraries already loaded in the process. The result is kept from the first call
  // on, even when it is null.
  static auto eglLookup = reinterpret_cast<EglLookup>(dlsym(RTLD_DEFAULT, "eglGetProcAddress"));
  return eglLookup ? eglLookup(name) : nullptr;
}

// A template because each entry has its own pointer type. An unwanted entry is set to null, so a
// reload drops what the previous context offered. The name must be listed first because EGL may
// return an address even for a function the context does not support.
template <typename Pointer>
void fetch(Pointer& slot, const char* name, bool wanted) {
  slot = wanted ? reinterpret_cast<Pointer>(lookupProc(name)) : nullptr;
}

}  // namespace

namespace Detail {
const Functions* s_current = &s_real;
}  // namespace Detail

const Functions& realFunctions() { return s_real; }

// Keeps the pointer and copies nothing.
void installFunctions(const Functions* table) { Detail::s_current = table ? table : &s_real; }

bool hasExtension(const char* name) {
  const size_t len = std::strlen(name);
  if (len == 0) return false;
  size_t pos = 0;
  while ((pos = s_extensions.find(name, pos)) != std::string::npos) {
    // Accepts whole words only: "GL_OES_blend_equation" is also found inside
    // "GL_OES_blend_equation_separate", but the character after it is '_', so the search moves on
    // 21 characters.
    const bool startOk = pos == 0 || s_extensions[pos - 1] == ' ';
    const bool endOk = pos + len == s_extensions.size() || s_extensions[pos + len] == ' ';
    if (startOk && endOk) return true;
    pos += len;
  }
  return false;
}

void loadExtensions(bool reload) {
  if (s_extensionsLoaded && !reload) return;
  // Calls GL directly instead of through gl(), so an installed table does not see this query.
  const GLubyte* text = ::glGetString(GL_EXTENSIONS);
  s_extensions = text ? reinterpret_cast<const char*>(text) : "";
  // Stays false when there was no context, so the next call tries again without reload.
  s_extensionsLoaded = text != nullptr;

  // These tests read s_extensions, so they must follow its assignment. With no text they are all
  // false, and every extension entry becomes null.
  const bool separate = hasExtension("GL_OES_blend_func_separate");
  const bool subtract = hasExtension("GL_OES_blend_subtract");
  const bool equationSeparate = hasExtension("GL_OES_blend_equation_separate");
  const bool fbo = hasExtension("GL_OES_framebuffer_object");
  fetch(s_real.glBlendFuncSeparateOES, "glBlendFuncSeparateOES", separate);
  fetch(s_real.glBlendEquationOES, "glBlendEquationOES", subtract);
  fetch(s_real.glBlendEquationSeparateOES, "glBlendEquationSeparateOES", equationSeparate);
  fetch(s_real.glGenFramebuffersOES, "glGenFramebuffersOES", fbo);
  fetch(s_real.glDeleteFramebuffersOES, "glDeleteFramebuffersOES", fbo);
  fetch(s_real.glBindFramebufferOES, "glBindFramebufferOES", fbo);
  fetch(s_real.glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES", fbo);
  fetch(s_real.glFramebufferTexture2DOES, "glFramebufferTexture2DOES", fbo);
  fetch(s_real.glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES", fbo);
  fetch(s_real.glGenRenderbuffersOES, "glGenRenderbuffersOES", fbo);
  fetch(s_real.glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES", fbo);
  fetch(s_real.glBindRenderbufferOES, "glBindRenderbufferOES", fbo);
  fetch(s_real.glRenderbufferStorageOES, "glRenderbufferStorageOES", fbo);
  fetch(s_real.glGenerateMipmapOES, "glGenerateMipmapOES", fbo);

  if (!text) {
    logLine("GL", "no current context: extensions not loaded");
  } else if (fbo && !s_real.glBindFramebufferOES) {
    logLine("GL", "GL_OES_framebuffer_object listed but its entry points were not found");
  }
}

}  // namespace Platform::GL
