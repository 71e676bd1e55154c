#pragma once
// Checks a reader's answer in a test and shows the error's message when it failed:
//   ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(path, image)));

#include <gtest/gtest.h>

#include "platform/DataError.h"

namespace TestSupport {

inline ::testing::AssertionResult wasRead(const Platform::DataError& error) {
  if (!error) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error.message();
}

}  // namespace TestSupport
