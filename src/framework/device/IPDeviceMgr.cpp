/*
 * Turns a model string and screen figures into the device figures of the base class, by a chain of
 * substring tests run during construction. A model with its own row gets fixed numbers, others of
 * a known family get sizes derived from the screen, and an unknown one keeps -1 in the figures
 * reset at the start. PVRTC support is settled by some rows; otherwise isPVRTCSupported searches
 * the renderer's extension string and remembers the answer.
 */
#include "framework/device/IPDeviceMgr.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/Log.h"

namespace Vesk {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

IPDeviceMgr::IPDeviceMgr() : IPDeviceMgr(Platform::readDeviceInfo()) {}

IPDeviceMgr::IPDeviceMgr(const Platform::DeviceInfo& info) : m_info(info) { detect(); }

void IPDeviceMgr::detect() {
  m_deviceClass = -1;
  m_contentScale = -1.0f;
  m_levels[0] = m_levels[1] = -1;
  m_logicalWidth = m_logicalHeight = -1;

  const std::string& model = m_info.model;
  const float nativeScale = m_info.hasNativeScale ? m_info.nativeScale : m_info.screenScale;
  m_screenScale = m_info.screenScale;
  const int mw = m_info.modeWidth;
  const int mh = m_info.modeHeight;
  // The mode may come in either order; the table takes nw as the short side.
  const int nw = m_info.hasNativeBounds ? m_info.nativeWidth : std::min(mw, mh);
  const int nh = m_info.hasNativeBounds ? m_info.nativeHeight : std::max(mw, mh);

  Platform::logLine("DEVICE", "Device = %s", model.c_str());

  auto set = [this](int deviceClass, float scale, int level, int lw, int lh, int pw, int ph, bool tablet,
                    int tier) {
    m_deviceClass = deviceClass;
    m_contentScale = scale;
    m_levels[0] = m_levels[1] = level;
    m_logicalWidth = lw;
    m_logicalHeight = lh;
    m_pixelWidth = pw;
    m_pixelHeight = ph;
    m_flags[0] = true;
    m_flags[1] = tablet;
    m_flags[2] = true;
    m_deviceTier = tier;
  };

  if (contains(model, "x86_") || contains(model, "i386")) {
    set(2, 1.0f, 4, mw, mh, mw, mh, false, 4);
    // 0 settles the answer, so the extension string is not asked; rows that leave -1 defer to it.
    m_pvrtcSupport = 0;
  } else if (contains(model, "iPhone")) {
    // A phone without a row scales its native height to a logical width of 682, plus 1: 640 x 1136
    // gives 1136 * 682 / 640 + 1 = 1211, as in the fixed row. The nw > 0 test guards the division;
    // when it fails, no figures are set.
    if (contains(model, "iPhone3")) {
      set(2, 2.0f, 2, 682, 1024, 640, 960, false, 2);
    } else if (contains(model, "iPhone4")) {
      set(2, 2.0f, 3, 682, 1024, 640, 960, false, 3);
    } else if (contains(model, "iPhone5") || contains(model, "iPhone6")) {
      set(2, 2.0f, 4, 682, 1211, 640, 1136, false, 4);
    } else if (nw > 0) {
      set(2, nativeScale, 4, 682, nh * 682 / nw + 1, nw, nh, false, 4);
    }
  } else if (contains(model, "iPod")) {
    if (contains(model, "iPod5")) {
      set(2, 2.0f, 3, 682, 1210, 640, 1136, false, 2);
    } else if (contains(model, "iPod4")) {
      set(2, 2.0f, 2, 682, 1024, 640, 960, false, 1);
    } else if (nw > 0) {
      set(2, nativeScale, 3, 682, nh * 682 / nw + 1, nw, nh, false, 2);
    }
  } else if (contains(model, "iPad")) {
    if (contains(model, "iPad4") || contains(model, "iPad3")) {
      set(3, 2.0f, 3, 768, 1024, 1536, 2048, true, 3);
      m_pvrtcSupport = 0;
    } else if (contains(model, "iPad2")) {
      set(2, 1.0f, 3, 768, 1024, 768, 1024, true, 2);
      m_pvrtcSupport = 0;
    } else if (contains(model, "iPad1")) {
      set(2, m_info.screenScale >= 2.0f ? 2.0f : 1.0f, 2, 768, 1024, 768, 1024, true, 1);
    } else {
      const int shorter = std::min(mw, mh);
      const int longer = std::max(mw, mh);
      // Similar scaling to a short side of 768, without the extra 1: 2048 x 2732 gives 2732 * 768
      // / 2048 = 1024.
      if (shorter > 0) {
        set(3, nativeScale, 3, 768, longer * 768 / shorter, shorter, longer, true, 3);
        m_pvrtcSupport = 0;
      }
    }
  }

  // Applies to unknown models too, and precedes onDetected so that the hook sees the final tier.
  if (m_info.tierOverride >= 1) m_deviceTier = m_info.tierOverride;
  onDetected();
}

uint64_t IPDeviceMgr::getFreeMemory() const { return Platform::freeMemoryBytes(); }

bool IPDeviceMgr::isPVRTCSupported() {
  if (m_pvrtcSupport == 0 || m_pvrtcSupport == 1) return m_pvrtcSupport == 1;
  const char* extensions = m_extensionQuery ? m_extensionQuery() : nullptr;
  // No current context: nothing to read, and nothing learnt either.
  if (!extensions) return false;
  bool found = false;
  std::string_view rest(extensions);
  while (!rest.empty() && !found) {
    size_t space = rest.find(' ');
    // Whole names are compared, so a longer name that merely contains this one does not count. For
    // the last name space is npos, and substr takes the rest.
    found = rest.substr(0, space) == "GL_IMG_texture_compression_pvrtc";
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  m_pvrtcSupport = found ? 1 : 0;
  return found;
}

}  // namespace Vesk
