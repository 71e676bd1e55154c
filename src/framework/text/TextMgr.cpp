/*
 * Keeps the process-wide text manager pointer and copies getText's result into a caller's fixed
 * buffer.
 */
#include "framework/text/TextMgr.h"

#include "framework/Assert.h"

namespace Vesk {

TextMgr::TextMgr() { s_instance = this; }

TextMgr::~TextMgr() {
  // A later manager may hold the pointer.
  if (s_instance == this) s_instance = nullptr;
}

TextMgr* TextMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_instance != nullptr, "singleton");
  return s_instance;
}

int32_t TextMgr::getTextInto(const char* key, char32_t* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  const std::u32string text = getText(key);
  int32_t count = static_cast<int32_t>(text.size());
  // Reserves the terminator's unit: capacity 4 stores at most 3.
  if (count >= capacity) count = capacity - 1;
  for (int32_t i = 0; i < count; ++i) buffer[i] = text[i];
  buffer[count] = 0;
  return count;
}

}  // namespace Vesk
