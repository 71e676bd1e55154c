// The ES 2.0 function table on a real offscreen ES 2.0 context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gles2/GLES2Functions.h"

namespace G2 = Platform::GLES2;
namespace GL = Platform::GL;

namespace {

// The context is opened on the first call and shared by the tests, so they work in any order. It
// is never deleted. A failed open is reported once here, and each test checks isOpen for itself.
G2::OffscreenContext& context() {
  static G2::OffscreenContext* c = [] {
    auto* made = new G2::OffscreenContext();
    std::string error;
    if (!made->open(16, 16, error)) ADD_FAILURE() << error;
    return made;
  }();
  return *c;
}

int s_clears = 0;
// The real clear is called through realFunctions. Going through gl() would reach the installed
// table, and so this function again, without end.
void countingClear(G2::Bitfield mask) {
  ++s_clears;
  G2::realFunctions().glClear(mask);
}

}  // namespace

TEST(GLES2FunctionsTest, everyEntryIsLinkedAndTheContextIsES2) {
#define CHECK_ENTRY(ret, name, params, args) EXPECT_NE(G2::realFunctions().name, nullptr) << #name;
  PLATFORM_GLES2_FUNCTIONS(CHECK_ENTRY)
#undef CHECK_ENTRY
  ASSERT_TRUE(context().isOpen());
  const auto* version = reinterpret_cast<const char*>(G2::gl().glGetString(G2::kVersion));
  ASSERT_NE(version, nullptr);
  // Mesa answers a request for 2.0 with the newest compatible ES version.
  const std::string text(version);
  ASSERT_EQ(text.rfind("OpenGL ES ", 0), 0u) << text;
  // The prefix "OpenGL ES " is 10 characters long, so atoi starts at the version and stops at the
  // dot: "OpenGL ES 3.2" gives 3.
  EXPECT_GE(std::atoi(text.c_str() + 10), 2) << text;
}

TEST(GLES2FunctionsTest, shadersCompileAndClearsReachTheFramebuffer) {
  ASSERT_TRUE(context().isOpen());
  const G2::Functions& gl = G2::gl();
  const char* source = "void main() { gl_FragColor = vec4(1.0); }";
  const G2::Uint shader = gl.glCreateShader(G2::kFragmentShader);
  // A null length array tells GL that the source text ends at its zero byte.
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  G2::Int ok = 0;
  gl.glGetShaderiv(shader, G2::kCompileStatus, &ok);
  EXPECT_EQ(ok, 1);
  gl.glDeleteShader(shader);

  s_clears = 0;
  G2::Functions counting = G2::realFunctions();
  counting.glClear = &countingClear;
  G2::installFunctions(&counting);
  G2::gl().glClearColor(0, 1, 0, 1);
  G2::gl().glClear(GL::kColorBufferBit);
  G2::installFunctions(nullptr);
  EXPECT_EQ(s_clears, 1);
  uint8_t rgba[4] = {0, 0, 0, 0};
  G2::gl().glReadPixels(4, 4, 1, 1, GL::kRgba, GL::kUnsignedByte, rgba);
  // The clear colour was green, so red reads 0 and green 255. This shows that the counted call
  // also reached the framebuffer.
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[1], 255);
  EXPECT_EQ(G2::gl().glGetError(), GL::kNoError);
}
