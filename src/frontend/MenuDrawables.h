#pragma once
// Pictures of the front-end catalogue that the menus show where the generated
// art keeps them under other rows than the menus were first laid out with
// (the catalogue's rows 41 to 247 are named in data/art/pictures.txt).

namespace MenuDrawables {
inline constexpr int kLogo = 41;
inline constexpr int kPlay = 42;
inline constexpr int kOptions = 43;
inline constexpr int kGallery = 44;
inline constexpr int kHeroes = 45;
inline constexpr int kInfo = 46;
inline constexpr int kBanner = 60;
inline constexpr int kDot = 64;
inline constexpr int kTrophy = 99;
inline constexpr int kMedal = 145;
inline constexpr int kBack = 191;
/// The volume sliders: the bar, and the music and sound knobs.
inline constexpr int kSliderTrack = 75;
inline constexpr int kMusicKnob = 76;
inline constexpr int kSoundKnob = 77;
/// The seven worlds' pictures.
inline constexpr int kWorlds[7] = {53, 54, 55, 204, 247, 213, 222};
}  // namespace MenuDrawables
