#pragma once
// Assertions that stay on in every build. They guard invariants the code itself
// guarantees (counts, singletons, indices), never the content of outside data:
// a bad file is an error that the caller handles, not an assertion.
//
//   VESK_ASSERT(num < size);                   // reports the expression text
//   VESK_ASSERT_TEXT(s_instance, "singleton");  // reports the given text

namespace Vesk {

/// Logs "ASSERT: <expression> in <function> (<file>:<line>)" and stops the program.
[[noreturn]] void assertFailed(const char* expression, const char* function, const char* file, int line);

/// Replaces the stop with a handler (tests use it to check that a guard fires).
/// The handler must not return normally (throw or longjmp); pass nullptr to restore.
using AssertHandler = void (*)(const char* expression, const char* function, const char* file, int line);
void setAssertHandler(AssertHandler handler);

}  // namespace Vesk

#define VESK_ASSERT_TEXT(cond, text)                                       \
  do {                                                                     \
    if (!(cond)) ::Vesk::assertFailed(text, __func__, __FILE__, __LINE__); \
  } while (0)

#define VESK_ASSERT(cond) VESK_ASSERT_TEXT(cond, #cond)
