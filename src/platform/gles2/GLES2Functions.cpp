/*
 * Fills a table with the addresses of the linked ES 2.0 functions and keeps one pointer that
 * decides which table gl() hands out. Installing a table only moves that pointer, so callers of
 * gl() switch target without changes of their own. The offscreen context is built in three stages,
 * SDL video, window, GL context, and close() undoes the ones that were reached. Its version query
 * goes through gl() too, so an installed table sees that call.
 */
#include "platform/gles2/GLES2Functions.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <type_traits>

#include "platform/Log.h"

namespace Platform::GLES2 {

// ---- the constants are the real GL values --------------------------------------

#define PLATFORM_GLES2_CHECK_CONSTANT(name, glName, value) \
  static_assert(name == static_cast<uint32_t>(glName), #name " differs from " #glName);
// Expands to one static_assert per row, so a mistyped value stops the build and names both
// constants.
PLATFORM_GLES2_CONSTANTS(PLATFORM_GLES2_CHECK_CONSTANT)
#undef PLATFORM_GLES2_CHECK_CONSTANT

static_assert(std::is_same_v<GLchar, Char>);

// ---- the real table ---------------------------------------------------------------

namespace {

// Linked from libGLESv2; taking each address also checks its signature against
// the ES 2.0 header. The library dispatches to the context current on the thread.
Functions s_real = {
#define PLATFORM_GLES2_ENTRY(ret, name, params, args) .name = &::name,
    PLATFORM_GLES2_FUNCTIONS(PLATFORM_GLES2_ENTRY)
#undef PLATFORM_GLES2_ENTRY
};

}  // namespace

namespace Detail {
// Constant-initialized, so gl() never dereferences null, even from static constructors in other
// files.
const Functions* s_current = &s_real;
}  // namespace Detail

const Functions& realFunctions() { return s_real; }

// A plain pointer store without a lock: swap tables only while no other thread is calling gl().
void installFunctions(const Functions* table) { Detail::s_current = table ? table : &s_real; }

// ---- offscreen context ------------------------------------------------------------------

struct OffscreenContext::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
};

OffscreenContext::OffscreenContext() : m_impl(std::make_unique<Impl>()) {}

OffscreenContext::~OffscreenContext() { close(); }

bool OffscreenContext::open(int width, int height, std::string& error) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("GLES2: cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // Recorded before the steps that can fail, so close() balances the reference-counted SDL start.
  m_impl->videoStarted = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  m_impl->window = SDL_CreateWindow("gles2", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!m_impl->window) {
    // Copied before close(), whose SDL calls could replace the message.
    error = std::string("GLES2: cannot create the window: ") + SDL_GetError();
    close();
    return false;
  }
  m_impl->context = SDL_GL_CreateContext(m_impl->window);
  if (!m_impl->context) {
    error = std::string("GLES2: cannot create an ES 2.0 context: ") + SDL_GetError();
    close();
    return false;
  }
  makeCurrent();
  const Ubyte* version = gl().glGetString(kVersion);
  logLine("GLES2", "%d x %d offscreen context, %s", width, height,
          version ? reinterpret_cast<const char*>(version) : "(no version)");
  return true;
}

void OffscreenContext::makeCurrent() {
  if (m_impl->window && m_impl->context) SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
}

void OffscreenContext::close() {
  if (m_impl->context) {
    // Unbinds first, so the context is not current on this thread when it is deleted.
    SDL_GL_MakeCurrent(m_impl->window, nullptr);
    SDL_GL_DeleteContext(m_impl->context);
    m_impl->context = nullptr;
  }
  if (m_impl->window) {
    SDL_DestroyWindow(m_impl->window);
    m_impl->window = nullptr;
  }
  if (m_impl->videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_impl->videoStarted = false;
  }
}

bool OffscreenContext::isOpen() const { return m_impl->context != nullptr; }

}  // namespace Platform::GLES2
