/*
 * Builds a button with no listener and refuses setClickable with either value, even false.
 */
#include "framework/ui/TextLabel.h"

#include "framework/Assert.h"

namespace Vesk {

TextLabel::TextLabel(int drawableId, int fontId, const char32_t* text)
    : Button(nullptr, drawableId, fontId, text, false) {}

void TextLabel::setClickable(bool) { VESK_ASSERT_TEXT(false, "false"); }

}  // namespace Vesk
