#pragma once
// A headless window with a GL context for the front end's picture tests, and the
// renderer set up to draw into it.

#include <string>

#include "framework/graphics/OGLGraphic.h"
#include "platform/window/Window.h"

namespace TestSupport {

/// Opens the window headless at width x height; false (with the error) when it has no GL context.
inline bool openHeadlessWindow(Platform::Window& window, int width, int height, std::string& error) {
  Platform::WindowConfig config;
  config.headless = true;
  config.width = width;
  config.height = height;
  return window.open(config, error) && window.hasContext();
}

/// The graphic draws into the window's own framebuffer over width x height, and is the current graphic.
inline void drawInto(Platform::Window& window, Vesk::OGLGraphic& graphic, int width, int height) {
  Vesk::OGLGraphic::setDefaultFramebuffer(0);
  window.bindFramebufferAndViewport(0, 0, width, height);
  Vesk::OGLGraphic::initRenderState(width, height);
  Vesk::Graphic::setCurrentGraphic(&graphic);
  graphic.setViewport(0, 0, width, height);
}

}  // namespace TestSupport
