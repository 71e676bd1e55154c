#pragma once
// Pictures of the front-end catalogue shared by several menus (the catalogue's
// rows 41 to 247 are named in data/art/pictures.txt): the menus' title banner,
// the world chooser's world pictures, and its plain dot, which is row 64 because
// row 204 still holds the picture of world 4.

namespace MenuDrawables {
inline constexpr int kBanner = 60;
inline constexpr int kDot = 64;
/// The seven worlds' pictures.
inline constexpr int kWorlds[7] = {53, 54, 55, 204, 52, 213, 222};
}  // namespace MenuDrawables
