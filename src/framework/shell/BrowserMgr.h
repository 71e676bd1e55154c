#pragma once
// BrowserMgr: opens a web address in the system browser. One per process, made by
// the start-up routine; the newest one is reached through getInstance.

namespace Vesk {

class BrowserMgr {
 public:
  /// Becomes the process-wide browser manager.
  BrowserMgr();
  /// Clears the process-wide pointer when it points here.
  virtual ~BrowserMgr();
  BrowserMgr(const BrowserMgr&) = delete;
  BrowserMgr& operator=(const BrowserMgr&) = delete;

  /// The browser manager, or null.
  static BrowserMgr* getInstance();

  /// Opens the 8-bit address; the two further arguments are not used.
  virtual void openURL(const char* address, int unused1 = 0, int unused2 = 0) = 0;
};

}  // namespace Vesk
