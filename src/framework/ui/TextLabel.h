#pragma once
// TextLabel: a button that only shows its drawable and text and never reacts
// (no listener, never clickable).

#include "framework/ui/Button.h"

namespace Vesk {

class TextLabel : public Button {
 public:
  /// drawableId and fontId may be negative (none); text may be null.
  TextLabel(int drawableId, int fontId, const char32_t* text);

  /// A label cannot be made clickable: stops the program.
  void setClickable(bool clickable) override;
};

}  // namespace Vesk
