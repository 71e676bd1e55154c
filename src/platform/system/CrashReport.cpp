#include "platform/system/CrashReport.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVRIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVRIN_SANITIZED 1
#endif
// a sanitizer reports faults better itself
#if defined(__GLIBC__) && !defined(TAVRIN_SANITIZED)
#define TAVRIN_CRASH_REPORT 1
#endif

#if defined(TAVRIN_CRASH_REPORT)
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#endif

namespace Platform {

#if defined(TAVRIN_CRASH_REPORT)

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// the report's own stack, so a stack overflow can still be told
alignas(16) char s_reportStack[64 * 1024];

void writeText(const char* text) {
  const size_t length = std::strlen(text);
  size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(STDERR_FILENO, text + written, length - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

// Only calls that are safe in a signal handler, but backtrace(), which is once its
// library is loaded (reportFatalSignals() loads it).
void onFatalSignal(int signal) {
  char number[16];
  int digits = 0;
  for (int rest = signal; rest > 0 && digits < 15; rest /= 10) number[digits++] = char('0' + rest % 10);
  char text[96] = "\ntavrin: fatal signal ";
  size_t at = std::strlen(text);
  while (digits > 0) text[at++] = number[--digits];
  text[at] = '\0';
  writeText(text);
  writeText(" (");
  writeText(sigabbrev_np(signal) != nullptr ? sigabbrev_np(signal) : "?");
  writeText("), the call stack:\n");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  // die of the signal itself, as without the report
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

void reportFatalSignals() {
  // the first backtrace() loads the unwinder, which allocates: not in the handler
  void* frames[1];
  backtrace(frames, 1);
  stack_t stack{};
  stack.ss_sp = s_reportStack;
  stack.ss_size = sizeof(s_reportStack);
  sigaltstack(&stack, nullptr);
  struct sigaction report {};
  report.sa_handler = onFatalSignal;
  sigemptyset(&report.sa_mask);
  report.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int signal : kFatalSignals) sigaction(signal, &report, nullptr);
}

#else

void reportFatalSignals() {}

#endif

}  // namespace Platform
