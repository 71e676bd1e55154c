/*
 * Keeps the process's device figures and fits the logical screen into the pixel surface. Sizes are
 * stored as two sides whose order may vary; the getters order them by the landscape flag on each
 * call, so flipping the flag needs no new sizes. The viewport does not follow by itself:
 * computeViewport has to run again after a change of surface or orientation.
 */
#include "framework/device/DeviceMgr.h"

#include <algorithm>

#include "framework/Assert.h"
#include "platform/Log.h"

namespace Vesk {
namespace {
DeviceMgr* s_singleton = nullptr;
}  // namespace

DeviceMgr::DeviceMgr() { s_singleton = this; }

DeviceMgr::~DeviceMgr() {
  // A newer manager may have taken the slot; destroying the older one must not empty it.
  if (s_singleton == this) s_singleton = nullptr;
}

DeviceMgr* DeviceMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_singleton, "singleton");
  return s_singleton;
}

DeviceMgr* DeviceMgr::findSingleton() { return s_singleton; }

void DeviceMgr::setPixelSize(int a, int b) {
  int shorter = std::min(a, b);
  int longer = std::max(a, b);
  if (m_landscape) {
    // The shorter side lands in the width here, yet getPixelWidth still returns the longer one in
    // landscape, because it takes the maximum of both.
    m_pixelWidth = shorter;
    m_pixelHeight = longer;
  } else {
    m_pixelWidth = longer;
    m_pixelHeight = shorter;
  }
}

int DeviceMgr::getLogicalWidth() const {
  return m_landscape ? std::max(m_logicalWidth, m_logicalHeight) : std::min(m_logicalWidth, m_logicalHeight);
}

int DeviceMgr::getLogicalHeight() const {
  return m_landscape ? std::min(m_logicalWidth, m_logicalHeight) : std::max(m_logicalWidth, m_logicalHeight);
}

int DeviceMgr::getPixelWidth() const {
  return m_landscape ? std::max(m_pixelWidth, m_pixelHeight) : std::min(m_pixelWidth, m_pixelHeight);
}

int DeviceMgr::getPixelHeight() const {
  return m_landscape ? std::min(m_pixelWidth, m_pixelHeight) : std::max(m_pixelWidth, m_pixelHeight);
}

void DeviceMgr::computeViewport(int w, int h) {
  int pw = getPixelWidth();
  int ph = getPixelHeight();
  int lw = m_landscape ? std::max(w, h) : std::min(w, h);
  int lh = m_landscape ? std::min(w, h) : std::max(w, h);
  Platform::logLine("DEVICE",
                    "dvcPxlWdth=%d dvcPxlHght=%d logicalWidth=%d logicalHeight=%d isInLandscapeMode=%d", pw,
                    ph, lw, lh, m_landscape ? 1 : 0);
  // The globals are unsigned 16-bit: only a 0 side can break the division.
  if (lw <= 0 || lh <= 0) return;
  // The smaller ratio keeps both sides inside the surface. In landscape, 1136 x 640 pixels and a
  // logical 1024 x 768 give min(1.109, 0.833), so a viewport of 853 x 640 after truncation, at x =
  // 141 and y = 0.
  float k = std::min(static_cast<float>(pw) / static_cast<float>(lw),
                     static_cast<float>(ph) / static_cast<float>(lh));
  m_viewportWidth = static_cast<int>(static_cast<float>(lw) * k);
  m_viewportHeight = static_cast<int>(static_cast<float>(lh) * k);
  m_viewportX = static_cast<int>(static_cast<float>(pw - m_viewportWidth) * 0.5f);
  m_viewportY = static_cast<int>(static_cast<float>(ph - m_viewportHeight) * 0.5f);
  m_logicalWidth = lw;
  m_logicalHeight = lh;
}

}  // namespace Vesk
