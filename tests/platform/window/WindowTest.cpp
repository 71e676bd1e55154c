// The window runs on SDL's offscreen driver here (the test main sets it).
// SDL and GL are included only to feed events and draw a marker.
#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/window/Window.h"

namespace {

using Platform::TouchPhase;
using Platform::TouchRecord;

struct Recorder final : Platform::TouchListener, Platform::WindowClient {
  std::vector<TouchRecord> touches;
  std::vector<std::string> lifecycle;
  int refreshes = 0;
  std::function<void(int)> onEachRefresh;

  void onTouch(const TouchRecord& touch) override { touches.push_back(touch); }
  void onRefresh() override {
    ++refreshes;
    if (onEachRefresh) onEachRefresh(refreshes);
  }
  void onResignActive() override { lifecycle.push_back("resign"); }
  void onBecomeActive() override { lifecycle.push_back("become"); }
  void onTerminate() override { lifecycle.push_back("terminate"); }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::WindowConfig config;
    config.headless = true;
    config.pacedRefreshRate = 1000;
    std::string error;
    ASSERT_TRUE(m_window.open(config, error)) << error;
    ASSERT_TRUE(m_window.hasContext());
    m_window.setTouchListener(&m_recorder);
  }

  // Runs the loop for exactly one refresh, so every pushed event gets handled.
  void pump() {
    m_window.setRefreshing(true);
    m_recorder.onEachRefresh = [this](int) { m_window.requestQuit(); };
    m_window.run(m_recorder);
  }

  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  SDL_Event mouseButton(bool down, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
  }

  Platform::Window m_window;
  Recorder m_recorder;
};

}  // namespace

TEST_F(WindowTest, opensALandscapeSurfaceOfTheAskedSize) {
  EXPECT_TRUE(m_window.isHeadless());
  EXPECT_FALSE(m_window.isVsynced());
  EXPECT_EQ(m_window.width(), 1024);
  EXPECT_EQ(m_window.height(), 768);
  int w = 0;
  int h = 0;
  m_window.drawableSize(w, h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // the offscreen driver's EGL context has fences: two frames in flight, not one
  EXPECT_TRUE(m_window.swapUsesFences());
}

// A frame drawn while rasterising is off leaves the pixels as they were; on again, it draws.
TEST_F(WindowTest, drawsReachThePixelsOnlyWhileRasterising) {
  auto centre = [this]() {
    Platform::RgbaImage image;
    std::string error;
    EXPECT_TRUE(m_window.readPixels(image, error)) << error;
    const uint8_t* p = &image.pixels[(size_t{384} * image.width + 512) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  m_window.bindFramebufferAndViewport(0, 0, 1024, 768);
  m_window.clear(0.0f, 1.0f, 0.0f, 1.0f);
  ASSERT_EQ(centre(), (std::vector<int>{0, 255, 0}));
  m_window.setRasterising(false);
  m_window.bindFramebufferAndViewport(0, 0, 1024, 768);
  m_window.clear(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(centre(), (std::vector<int>{0, 255, 0}));
  m_window.setRasterising(true);
  m_window.bindFramebufferAndViewport(0, 0, 1024, 768);
  m_window.clear(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(centre(), (std::vector<int>{0, 0, 255}));
}

TEST_F(WindowTest, readPixelsReturnsRowsTopDown) {
  m_window.bindFramebufferAndViewport(0, 0, 1024, 768);
  m_window.clear(1.0f, 0.0f, 0.0f, 1.0f);
  // Green over the bottom quarter of the GL surface, which is the top of the picture.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1024, 192);
  m_window.clear(0.0f, 1.0f, 0.0f, 1.0f);
  glDisable(GL_SCISSOR_TEST);

  Platform::RgbaImage image;
  std::string error;
  ASSERT_TRUE(m_window.readPixels(image, error)) << error;
  ASSERT_EQ(image.width, 1024u);
  ASSERT_EQ(image.height, 768u);
  auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 767), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(1023, 576), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(512, 575), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0, 255}));
  m_window.present();
}

TEST_F(WindowTest, leftMouseButtonIsOneFinger) {
  push(mouseButton(true, SDL_BUTTON_RIGHT, 5, 5));  // other buttons are not fingers
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 1;
  motion.motion.y = 1;
  push(motion);  // moving with no button down is no touch
  push(mouseButton(true, SDL_BUTTON_LEFT, 100, 200));
  motion.motion.x = 110;
  motion.motion.y = 220;
  push(motion);
  push(mouseButton(false, SDL_BUTTON_LEFT, 120, 230));
  SDL_Event fromTouch = mouseButton(true, SDL_BUTTON_LEFT, 7, 7);
  fromTouch.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a finger
  push(fromTouch);
  pump();
  // The release came in the refresh of its press: it is told after that refresh.
  ASSERT_EQ(m_recorder.touches.size(), 2u);
  pump();

  ASSERT_EQ(m_recorder.touches.size(), 3u);
  const TouchRecord& began = m_recorder.touches[0];
  EXPECT_EQ(began.id, Platform::kMouseTouchId);
  EXPECT_EQ(began.phase, TouchPhase::Began);
  EXPECT_EQ(began.x, 100.0f);
  EXPECT_EQ(began.previousX, 100.0f);
  const TouchRecord& moved = m_recorder.touches[1];
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  EXPECT_EQ(moved.x, 110.0f);
  EXPECT_EQ(moved.y, 220.0f);
  EXPECT_EQ(moved.previousX, 100.0f);
  EXPECT_EQ(moved.previousY, 200.0f);
  const TouchRecord& ended = m_recorder.touches[2];
  EXPECT_EQ(ended.phase, TouchPhase::Ended);
  EXPECT_EQ(ended.x, 120.0f);
  EXPECT_EQ(ended.previousX, 110.0f);
  EXPECT_EQ(ended.previousY, 220.0f);
}

TEST_F(WindowTest, fingersAreTrackedApartInWindowPixels) {
  auto finger = [](uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  push(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  push(finger(SDL_FINGERDOWN, 4, 0.25f, 0.25f));
  push(finger(SDL_FINGERMOTION, 3, 0.75f, 0.5f));
  push(finger(SDL_FINGERUP, 4, 0.25f, 0.5f));
  push(finger(SDL_FINGERUP, 9, 0.1f, 0.1f));  // never went down
  pump();
  pump();

  ASSERT_EQ(m_recorder.touches.size(), 4u);
  EXPECT_EQ(m_recorder.touches[0].x, 512.0f);
  EXPECT_EQ(m_recorder.touches[0].y, 384.0f);
  EXPECT_EQ(m_recorder.touches[2].id, 3);
  EXPECT_EQ(m_recorder.touches[2].x, 768.0f);
  EXPECT_EQ(m_recorder.touches[2].previousX, 512.0f);
  EXPECT_EQ(m_recorder.touches[3].id, 4);
  EXPECT_EQ(m_recorder.touches[3].phase, TouchPhase::Ended);
  EXPECT_EQ(m_recorder.touches[3].y, 384.0f);
  EXPECT_EQ(m_recorder.touches[3].previousY, 192.0f);
}

TEST_F(WindowTest, aClickShorterThanARefreshIsSeenDownByOneRefreshAndUpByTheNext) {
  // What the client saw at each refresh: the phases told so far.
  std::vector<std::vector<TouchPhase>> seen;
  m_recorder.onEachRefresh = [&](int n) {
    std::vector<TouchPhase> phases;
    for (const TouchRecord& t : m_recorder.touches) phases.push_back(t.phase);
    seen.push_back(phases);
    if (n == 1) {
      // Two quick clicks inside the next refresh: the first goes out whole.
      push(mouseButton(true, SDL_BUTTON_LEFT, 30, 40));
      push(mouseButton(false, SDL_BUTTON_LEFT, 30, 40));
      push(mouseButton(true, SDL_BUTTON_LEFT, 50, 60));
      push(mouseButton(false, SDL_BUTTON_LEFT, 50, 60));
    }
    if (n == 3) m_window.requestQuit();
  };
  push(mouseButton(true, SDL_BUTTON_LEFT, 10, 20));
  push(mouseButton(false, SDL_BUTTON_LEFT, 10, 20));
  m_window.setRefreshing(true);
  m_window.run(m_recorder);

  using P = TouchPhase;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<P>{P::Began}));
  EXPECT_EQ(seen[1], (std::vector<P>{P::Began, P::Ended, P::Began, P::Ended, P::Began}));
  EXPECT_EQ(seen[2], (std::vector<P>{P::Began, P::Ended, P::Began, P::Ended, P::Began, P::Ended}));
  EXPECT_EQ(m_recorder.touches.back().x, 50.0f);
}

TEST_F(WindowTest, focusAndCloseReachTheClient) {
  m_window.injectTouch(Platform::kMouseTouchId, TouchPhase::Began, 10.0f, 20.0f);
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  pump();
  // Losing the focus cancels the finger still down: its release would never come.
  ASSERT_EQ(m_recorder.touches.size(), 2u);
  EXPECT_EQ(m_recorder.touches[1].phase, TouchPhase::Cancelled);
  EXPECT_EQ(m_recorder.touches[1].x, 10.0f);
  EXPECT_EQ(m_recorder.lifecycle, (std::vector<std::string>{"resign", "become"}));

  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  m_recorder.onEachRefresh = nullptr;
  m_window.setRefreshing(true);
  const int before = m_recorder.refreshes;
  m_window.run(m_recorder);  // returns by itself once the window is closed
  EXPECT_EQ(m_recorder.lifecycle.back(), "terminate");
  EXPECT_EQ(m_recorder.refreshes, before);
}

TEST_F(WindowTest, runRefreshesUntilAskedToStop) {
  m_window.setRefreshing(true);
  m_recorder.onEachRefresh = [this](int n) {
    if (n == 5) m_window.requestQuit();
  };
  EXPECT_EQ(m_window.run(m_recorder), 5u);
  EXPECT_EQ(m_recorder.refreshes, 5);

  // A stop asked for before the loop runs (a frame limit reached during start-up) holds.
  m_recorder.onEachRefresh = nullptr;
  m_window.requestQuit();
  EXPECT_EQ(m_window.run(m_recorder), 0u);
  EXPECT_EQ(m_recorder.refreshes, 5);
}

TEST_F(WindowTest, injectedTouchesFollowTheFingerRules) {
  m_window.injectTouch(7, TouchPhase::Moved, 1.0f, 1.0f);  // not down: dropped
  m_window.injectTouch(7, TouchPhase::Began, 1.0f, 2.0f);
  m_window.injectTouch(7, TouchPhase::Moved, 3.0f, 4.0f);
  m_window.cancelAllTouches();
  m_window.injectTouch(7, TouchPhase::Ended, 5.0f, 6.0f);  // already cancelled: dropped
  ASSERT_EQ(m_recorder.touches.size(), 3u);
  EXPECT_EQ(m_recorder.touches[2].phase, TouchPhase::Cancelled);
  EXPECT_EQ(m_recorder.touches[2].x, 3.0f);
  EXPECT_EQ(m_recorder.touches[2].previousY, 4.0f);
}
