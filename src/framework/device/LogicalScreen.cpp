#include "framework/device/LogicalScreen.h"

namespace Vesk {
namespace {
constexpr uint16_t kLoadWidth = 320;
constexpr uint16_t kLoadHeight = 480;
uint16_t s_width = kLoadWidth;
uint16_t s_height = kLoadHeight;
}  // namespace

void setLogicalScreenSize(uint16_t width, uint16_t height) {
  s_width = width;
  s_height = height;
}

uint16_t getLogicalScreenWidth() { return s_width; }
uint16_t getLogicalScreenHeight() { return s_height; }

void resetLogicalScreenSize() {
  s_width = kLoadWidth;
  s_height = kLoadHeight;
}

}  // namespace Vesk
