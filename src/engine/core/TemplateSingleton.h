#pragma once
// TemplateSingleton<T>: base of every engine manager that exists once. The
// instance pointer is a plain global set before the derived constructor runs
// and cleared after the derived destructor, so a manager is reachable while it
// tears down its own state. Engine code reads the pointer directly; code that
// may run before start-up or after shut-down tests it for null. A second
// instance while one lives stops the program: replacing the pointer would
// leave the first one's users talking to the wrong object.

#include "framework/Assert.h"

namespace ORV {

template <typename T>
class TemplateSingleton {
 public:
  TemplateSingleton(const TemplateSingleton&) = delete;
  TemplateSingleton& operator=(const TemplateSingleton&) = delete;

  /// The one instance, or null before creation and after destruction.
  static T* instance() { return s_instance != nullptr ? static_cast<T*>(s_instance) : nullptr; }

 protected:
  // The base part is stored: converting to T* here, before T exists, would be
  // a downcast to an object that is not yet a T.
  TemplateSingleton() {
    VESK_ASSERT_TEXT(s_instance == nullptr, "one live instance of an engine singleton");
    s_instance = this;
  }
  /// Clears the pointer only when it still points to this object.
  virtual ~TemplateSingleton() {
    if (s_instance == this) s_instance = nullptr;
  }

 private:
  static inline TemplateSingleton* s_instance = nullptr;
};

}  // namespace ORV
