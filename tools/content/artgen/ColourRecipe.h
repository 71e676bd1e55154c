#pragma once
// ColourRecipe: a colour written as a recipe of the palette's colours (LookBook.h gives the
// forms), read into the colour it makes.
//
// Depends on: the palette.

#include <functional>
#include <string>

#include "Palette.h"

namespace TavrinContent {

/// The colour of one of the look's own fields ("@name"), or null when it has none yet.
using OwnColour = std::function<const Colour*(const std::string& name)>;

/// Reads the recipe into out; false with a message saying what is wrong and at which
/// character of the text (counted from 1).
bool readColourRecipe(const std::string& text, const Palette& palette, const OwnColour& own, Colour& out,
                      std::string& error);

}  // namespace TavrinContent
