#include "framework/device/LogicalScreen.h"

namespace Vesk {
namespace {
uint16_t s_width = 320;
uint16_t s_height = 480;
}  // namespace

void setLogicalScreenSize(uint16_t width, uint16_t height) {
  s_width = width;
  s_height = height;
}

uint16_t getLogicalScreenWidth() { return s_width; }
uint16_t getLogicalScreenHeight() { return s_height; }

}  // namespace Vesk
