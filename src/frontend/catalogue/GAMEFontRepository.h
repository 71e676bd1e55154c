#pragma once
// GAMEFontRepository: the game's five bitmap fonts, all made from one font file
// at five display sizes. The file is the localized "STR_FONT_FILENAME", or its
// high-definition variant "STR_HD_FONT_FILENAME" on devices of tier 2 and above
// when the language has one; the sizes depend on the language ("STR_LANG"):
//
//   index   other   "ja"   "zh"
//     0      48      33     53
//     1      48      33     53
//     2      48      33     40
//     3      35      30     40
//     4      55      50     60
//
// The texts are read again at every font creation, so a font made after a change
// of language follows the new one. Constructing the repository publishes it as the
// framework's font repository (getFontRepository).
//
// Depends on: the text manager and the device manager (both must exist when a font
// is created).

#include <string>

#include "framework/resources/repositories/AbstractResourceRepository.h"

namespace Vesk {
class Font;
}

class GAMEFontRepository final : public Vesk::AbstractResourceRepository {
 public:
  static constexpr int kFontCount = 5;

  /// Publishes itself as the font repository.
  GAMEFontRepository();
  /// Withdraws itself when it is still the published one.
  ~GAMEFontRepository() override;

  /// The font of an index with its allocation count + 1, created at first use.
  Vesk::Font* useFontByIndex(int index, const Vesk::ResourceArgs& args = Vesk::ResourceArgs{});

  /// A new, not loaded font for index 0..4; null for any other index.
  Vesk::Resource* createResource(int index, const Vesk::ResourceArgs& args) override;

  /// The font file and display size a font of that index gets with the given texts and
  /// device tier; false for an index outside 0..4.
  static bool chooseFont(int index, const std::string& fileName, const std::string& hdFileName,
                         const std::string& language, int deviceTier, std::string& file, float& size);
};
