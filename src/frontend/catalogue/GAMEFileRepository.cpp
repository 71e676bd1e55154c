/*
 * Maps a file index to its path through a constant table in which the position of an entry is its
 * index. Index 2 gives "gfx/fonts/ArialFont.png", 51 gives "gfx/menus/GamePad.png", and 0 gives
 * null. Inserting or removing an entry would shift the later ones and make the tables that refer
 * to them load the wrong files, so new files belong at the end, together with a larger kFileCount.
 */
#include "frontend/catalogue/GAMEFileRepository.h"

namespace Vesk {

namespace {

// Entries 0 to 48 are the art folder in case-insensitive path order, 49 to 51
// were added later.
constexpr const char* kFileNames[GAMEFileRepository::kFileCount] = {
    nullptr,  // folder description of gfx/
    nullptr,  // folder description of gfx/fonts/
    "gfx/fonts/ArialFont.png",
    "gfx/fonts/DbgFont.fnt",
    "gfx/fonts/DbgFont_0.png",
    "gfx/fonts/Tav_font1.fnt",
    "gfx/fonts/Tav_font1_0.png",
    "gfx/fonts/Tav_japanese.fnt",
    "gfx/fonts/Tav_japanese_0.png",
    "gfx/fonts/TAV_zh_hans_sung_bold.fnt",
    "gfx/fonts/TAV_zh_hans_sung_bold_0.png",
    "gfx/fonts/TAV_zh_hans_sung_bold_HD.fnt",
    "gfx/fonts/TAV_zh_hans_sung_bold_HD_0.png",
    "gfx/fonts/TQ1_eu_arial.fnt",
    "gfx/fonts/TQ1_eu_arial_0.png",
    "gfx/fonts/TQ1_eu_Yikes.fnt",
    "gfx/fonts/TQ1_eu_Yikes_0.png",
    "gfx/Launch_iPad.png",
    "gfx/Launch_iPadDouble.png",
    "gfx/Launch_iPhone.png",
    "gfx/Launch_iPhoneDouble.png",
    "gfx/maps/Tiles_editor.png",
    "gfx/menus/Character_results.png",
    "gfx/menus/Deadman_level.png",
    "gfx/menus/Death_BG.png",
    "gfx/menus/Death_BG_gradient.png",
    "gfx/menus/Death_screen.png",
    "gfx/menus/Elements_DLC.png",
    "gfx/menus/Gallery_menu.png",
    "gfx/menus/Ingame_interface.png",
    "gfx/menus/Level_menu.png",
    "gfx/menus/Main_menu_elements.png",
    "gfx/menus/Mode_menu_off.png",
    "gfx/menus/Mode_menu_on.png",
    "gfx/menus/Part_confettis.png",
    "gfx/menus/Part_impact.png",
    "gfx/menus/Part_Skulls.png",
    "gfx/menus/Part_twinkle1.png",
    "gfx/menus/Result_screen.png",
    nullptr,  // sprite-sheet description
    "gfx/menus/Test_part_title_level1.png",
    "gfx/menus/Test_part_title_level2.png",
    "gfx/menus/Thumbnails_gallery.png",
    "gfx/menus/Tuto1.png",
    "gfx/menus/Tuto2.png",
    "gfx/menus/Tuto3.png",
    "gfx/menus/Tuto4.png",
    "gfx/sprites.props",
    "gfx/ThreeLogos.png",
    "gfx/menus/Icone_World_6_7.png",
    "gfx/menus/Popup.png",
    "gfx/menus/GamePad.png",
};

}  // namespace

// Null has two causes, an index outside the table and an entry without a name, and a caller cannot
// tell them apart. The paths are string literals: they last for the whole run and must not be
// freed.
const char* GAMEFileRepository::fileNameOf(int index) {
  if (index < 0 || index >= kFileCount) return nullptr;
  return kFileNames[index];
}

}  // namespace Vesk
