#pragma once
// Pictures of the front-end catalogue shared by several menus (the catalogue's
// rows 41 to 247 are named in data/art/pictures.txt). The main menu and the
// world chooser's heroes button name their catalogue ids directly.

namespace MenuDrawables {
inline constexpr int kBanner = 60;
inline constexpr int kDot = 64;
/// The volume sliders: the bar, and the music and sound knobs.
inline constexpr int kSliderTrack = 75;
inline constexpr int kMusicKnob = 76;
inline constexpr int kSoundKnob = 77;
/// The seven worlds' pictures.
inline constexpr int kWorlds[7] = {53, 54, 55, 204, 52, 213, 222};
}  // namespace MenuDrawables
