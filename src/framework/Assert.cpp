/*
 * Offers a failed assertion to the installed handler first; without one, or if it returns, the
 * failure is logged and the program aborts.
 */
#include "framework/Assert.h"

#include <cstdlib>

#include "platform/Log.h"

namespace Vesk {
namespace {
AssertHandler s_handler = nullptr;
}

void assertFailed(const char* expression, const char* function, const char* file, int line) {
  if (s_handler) {
    s_handler(expression, function, file, line);
  }
  Platform::logLine("ASSERT", "%s in %s (%s:%d)", expression, function, file, line);
  std::abort();
}

void setAssertHandler(AssertHandler handler) { s_handler = handler; }

}  // namespace Vesk
