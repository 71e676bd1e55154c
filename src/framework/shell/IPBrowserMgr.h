#pragma once
// IPBrowserMgr: hands http and https addresses to the desktop's opener
// (Platform::openUrl); other addresses are refused and logged.

#include "framework/shell/BrowserMgr.h"

namespace Vesk {

class IPBrowserMgr final : public BrowserMgr {
 public:
  void openURL(const char* address, int unused1 = 0, int unused2 = 0) override;
};

}  // namespace Vesk
