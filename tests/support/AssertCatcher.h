#pragma once
// Turns framework assertions into C++ exceptions for the duration of a scope, so
// a test can check that a guard fires:
//   TestSupport::AssertCatcher catcher;
//   EXPECT_THROW(repo.unuseRes(99), TestSupport::AssertionFired);

#include <stdexcept>
#include <string>

#include "framework/Assert.h"

namespace TestSupport {

struct AssertionFired : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AssertCatcher final {
 public:
  AssertCatcher() { Vesk::setAssertHandler(&AssertCatcher::raise); }
  ~AssertCatcher() { Vesk::setAssertHandler(nullptr); }
  AssertCatcher(const AssertCatcher&) = delete;
  AssertCatcher& operator=(const AssertCatcher&) = delete;

 private:
  [[noreturn]] static void raise(const char* expression, const char*, const char*, int) {
    throw AssertionFired(expression);
  }
};

}  // namespace TestSupport
