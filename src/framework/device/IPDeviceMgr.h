#pragma once
// IPDeviceMgr: the device manager of this host. The model string and screen
// figures come from Platform::DeviceInfo (a setting on a desktop); the model
// table then runs on them. PVRTC support, when the model leaves it open, is read
// from the renderer's extension string through a query the renderer installs.

#include <functional>

#include "framework/device/DeviceMgr.h"
#include "platform/system/DeviceInfo.h"

namespace Vesk {

class IPDeviceMgr final : public DeviceMgr {
 public:
  /// Answers the renderer's extension string, or null without a current context.
  using ExtensionQuery = std::function<const char*()>;

  /// Detects from the host's settings (Platform::readDeviceInfo).
  IPDeviceMgr();
  /// Detects from the given figures.
  explicit IPDeviceMgr(const Platform::DeviceInfo& info);
  ~IPDeviceMgr() override = default;

  void detect() override;
  uint64_t getFreeMemory() const override;
  bool isPVRTCSupported() override;

  /// Installs the extension-string query used by isPVRTCSupported.
  void setExtensionQuery(ExtensionQuery query) { m_extensionQuery = std::move(query); }
  const Platform::DeviceInfo& getDeviceInfo() const { return m_info; }

 private:
  Platform::DeviceInfo m_info;
  ExtensionQuery m_extensionQuery;
};

}  // namespace Vesk
