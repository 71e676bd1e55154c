#pragma once
// DeviceMgr: what the game runs on. The platform class detects the model once, at
// construction, and fills the content scale, capability levels, logical and pixel
// sizes and the tier from the model table. The manager keeps the landscape flag
// and computes the letterboxed viewport: the largest centred rectangle of the
// pixel surface with the logical screen's aspect ratio. One per process.
//
// Logical size: short side first as detected; after the first computeViewport the
// oriented pair (landscape: long side first). Pixel size: ordered by the
// landscape flag when the shell hands the surface size to setPixelSize.

#include <cstdint>

namespace Vesk {

class DeviceMgr {
 public:
  /// Registers the new manager as the singleton.
  DeviceMgr();
  /// Clears the singleton slot.
  virtual ~DeviceMgr();
  DeviceMgr(const DeviceMgr&) = delete;
  DeviceMgr& operator=(const DeviceMgr&) = delete;

  /// The manager; stops with the assertion "singleton" when there is none.
  static DeviceMgr* getSingleton();
  /// The manager, or null when there is none (code that may run without a device).
  static DeviceMgr* findSingleton();

  /// Detects the model and fills the figures (the platform class runs it at construction).
  virtual void detect() = 0;
  virtual void onDetected() {}
  /// Stores the surface's pixel size: landscape -> width := min, height := max; portrait reversed.
  virtual void setPixelSize(int a, int b);
  /// Landscape: the longer stored logical side; portrait: the shorter.
  virtual int getLogicalWidth() const;
  /// Landscape: the shorter stored logical side; portrait: the longer.
  virtual int getLogicalHeight() const;
  virtual int getPixelWidth() const;
  virtual int getPixelHeight() const;
  virtual bool getRotated() const { return m_rotated; }
  virtual void setRotated(bool rotated) { m_rotated = rotated; }
  virtual bool isLandscape() const { return m_landscape; }
  virtual void setLandscape(bool landscape) { m_landscape = landscape; }
  /// Bytes of free memory.
  virtual uint64_t getFreeMemory() const = 0;
  /// PVRTC texture compression; asked from the renderer on first query unless the model decides.
  virtual bool isPVRTCSupported() = 0;
  virtual bool getSpareFlag() const { return m_spareFlag; }

  /// The letterboxed viewport for the logical size (w, h), oriented by the landscape
  /// flag; the oriented pair becomes the stored logical size.
  void computeViewport(int w, int h);

  // ---- figures --------------------------------------------------------------
  int getDeviceClass() const { return m_deviceClass; }
  /// Pixels per view point (view and touch conversion).
  float getContentScale() const { return m_contentScale; }
  /// Capability level 0 or 1 (2..4; above 1 enables richer settings).
  int getCapabilityLevel(int index) const { return m_levels[index & 1]; }
  /// 1..4 by model, -1 when the model is not recognised.
  int getDeviceTier() const { return m_deviceTier; }
  /// The stored logical size as it stands (short side first until computeViewport).
  int getRawLogicalWidth() const { return m_logicalWidth; }
  int getRawLogicalHeight() const { return m_logicalHeight; }
  float getScreenScale() const { return m_screenScale; }

  int getViewportX() const { return m_viewportX; }
  int getViewportY() const { return m_viewportY; }
  int getViewportWidth() const { return m_viewportWidth; }
  int getViewportHeight() const { return m_viewportHeight; }
  /// The shell grows the computed viewport by one pixel of height.
  void setViewportHeight(int height) { m_viewportHeight = height; }

  /// The three flags: after detection the first and third are set, the second on tablets.
  bool getFlag(int index) const { return m_flags[index % 3]; }
  void setFlag(int index, bool value) { m_flags[index % 3] = value; }

 protected:
  int m_deviceClass = -1;
  float m_contentScale = -1.0f;
  int m_levels[2] = {-1, -1};
  int m_logicalWidth = -1;
  int m_logicalHeight = -1;
  int m_pixelWidth = -1;
  int m_pixelHeight = -1;
  int m_viewportX = 0;
  int m_viewportY = 0;
  int m_viewportWidth = 320;
  int m_viewportHeight = 480;
  int m_deviceTier = -1;
  bool m_flags[3] = {true, true, false};
  bool m_landscape = true;
  bool m_rotated = true;
  bool m_spareFlag = false;
  float m_screenScale = -1.0f;
  /// -1 not yet known, 0 no, 1 yes.
  int m_pvrtcSupport = -1;
};

}  // namespace Vesk
