/*
 * Tracks the newest browser manager and forwards addresses to the platform's opener, a null one as
 * empty text.
 */
#include "framework/shell/BrowserMgr.h"

#include "framework/shell/IPBrowserMgr.h"
#include "platform/system/Browser.h"

namespace Vesk {
namespace {
BrowserMgr* s_instance = nullptr;
}  // namespace

BrowserMgr::BrowserMgr() { s_instance = this; }

BrowserMgr::~BrowserMgr() {
  // An older manager's end must not clear a newer one's pointer.
  if (s_instance == this) s_instance = nullptr;
}

BrowserMgr* BrowserMgr::getInstance() { return s_instance; }

void IPBrowserMgr::openURL(const char* address, int, int) { Platform::openUrl(address ? address : ""); }

}  // namespace Vesk
