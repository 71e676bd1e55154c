#pragma once
// TextMgr: localized texts by key ("STR_LANG", "STR_CONNECTION_FAILED_TITLE"...)
// as framework display text: 32-bit code points, one per unit, 0-terminated
// (std::u32string::c_str). One per process: the constructor makes it the
// process-wide text manager, the destructor clears it.

#include <cstdint>
#include <string>

namespace Vesk {

class TextMgr {
 public:
  TextMgr();
  virtual ~TextMgr();
  TextMgr(const TextMgr&) = delete;
  TextMgr& operator=(const TextMgr&) = delete;

  /// The text manager; stops the program ("singleton") when none exists.
  static TextMgr* getSingleton();
  /// The text manager, or null.
  static TextMgr* getInstance() { return s_instance; }

  virtual void init() {}
  /// The localized text of a key (" " when there is none).
  virtual std::u32string getText(const char* key) = 0;
  /// Same as getText.
  virtual std::u32string getTextCopy(const char* key) { return getText(key); }
  /// Copies at most capacity code points of the localized text into buffer, always
  /// 0-terminated: after the last one when it fits, else at capacity - 1. Returns
  /// the number of code points before the terminator. Capacity 0 writes nothing.
  virtual int32_t getTextInto(const char* key, char32_t* buffer, int32_t capacity);
  /// The language code ("en").
  virtual std::string getLanguage() { return "en"; }

 private:
  static inline TextMgr* s_instance = nullptr;
};

}  // namespace Vesk
