/*
 * Checks the table of GL function pointers against a real offscreen context, and the swapping of
 * that table for another. Calls made through gl() go to the installed table, or to the real one
 * when none is installed. Core entries are there from the start, while extension entries are
 * looked up by loadExtensions and need a current context.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/GLFunctions.h"
#include "platform/window/Window.h"

namespace GL = Platform::GL;

namespace {

// One window serves the whole suite. If it cannot open or has no context, it is deleted and the
// pointer stays null, which SetUp turns into a skip, so machines without GL do not fail.
class GLFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = new Platform::Window();
    Platform::WindowConfig config;
    config.headless = true;
    config.width = 16;
    config.height = 16;
    std::string error;
    if (!s_window->open(config, error) || !s_window->hasContext()) {
      delete s_window;
      s_window = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete s_window;
    s_window = nullptr;
  }
  void SetUp() override {
    if (!s_window) GTEST_SKIP() << "no offscreen GL context";
  }

  static inline Platform::Window* s_window = nullptr;
};

int s_flushes = 0;
void countFlush() { ++s_flushes; }

}  // namespace

TEST_F(GLFunctionsTest, coreEntriesComeFromTheLibraryAndExtensionsFromTheContext) {
  const GL::Functions& real = GL::realFunctions();
// The macro is applied to each function in the list, so a newly added entry is checked without
// touching this test.
#define EXPECT_CORE_ENTRY(ret, name, params, args) EXPECT_NE(real.name, nullptr) << #name;
  PLATFORM_GL_CORE_FUNCTIONS(EXPECT_CORE_ENTRY)
#undef EXPECT_CORE_ENTRY

  GL::loadExtensions(true);
  ASSERT_TRUE(GL::hasExtension("GL_OES_framebuffer_object"));
  ASSERT_TRUE(GL::hasExtension("GL_OES_blend_func_separate"));
  EXPECT_NE(real.glBlendFuncSeparateOES, nullptr);
  EXPECT_NE(real.glBindFramebufferOES, nullptr);
  EXPECT_NE(real.glRenderbufferStorageOES, nullptr);
  // The fetched entry points work: a fresh framebuffer without attachments is incomplete.
  GL::Uint fbo = 0;
  real.glGenFramebuffersOES(1, &fbo);
  real.glBindFramebufferOES(GL::kFramebuffer, fbo);
  EXPECT_NE(real.glCheckFramebufferStatusOES(GL::kFramebuffer), GL::kFramebufferComplete);
  real.glBindFramebufferOES(GL::kFramebuffer, 0);
  real.glDeleteFramebuffersOES(1, &fbo);
  EXPECT_EQ(real.glGetError(), GL::kNoError);
}

TEST_F(GLFunctionsTest, extensionNamesMatchWholeWordsOnly) {
  GL::loadExtensions();
  // This is the beginning of the real name GL_OES_blend_func_separate; a plain substring search
  // would wrongly find it.
  EXPECT_FALSE(GL::hasExtension("GL_OES_blend"));
  EXPECT_FALSE(GL::hasExtension("OES_framebuffer_object"));
  EXPECT_FALSE(GL::hasExtension(""));
  EXPECT_FALSE(GL::hasExtension("GL_NOT_AN_EXTENSION"));
}

TEST_F(GLFunctionsTest, anInstalledTableReceivesTheCallsUntilRemoved) {
  s_flushes = 0;
  // Starting from a copy of the real table keeps the other entries working; only glFlush is
  // replaced.
  GL::Functions table = GL::realFunctions();
  table.glFlush = &countFlush;
  GL::installFunctions(&table);
  GL::gl().glFlush();
  // The table is a local and is installed by pointer, so it must be removed before the function
  // returns. The second flush then goes to the real entry and the count stays at 1.
  GL::installFunctions(nullptr);
  GL::gl().glFlush();
  EXPECT_EQ(s_flushes, 1);
  EXPECT_EQ(&GL::gl(), &GL::realFunctions());
}
