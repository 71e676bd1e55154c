#pragma once
// CookError: a description that cannot be cooked; the message names the field.

#include <stdexcept>

namespace TavrinCook {

class CookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace TavrinCook
