#pragma once
// The clock the tests' time managers read: microseconds that a test sets and moves.
// Every test starts with it at zero (the leftover-state listener puts it back), so a
// time manager made before a test's SetUp starts from the same time whatever ran before.

#include <cstdint>

namespace TestSupport {

struct TestClock {
  static inline int64_t nowUs = 0;
  static int64_t read() { return nowUs; }
};

}  // namespace TestSupport
