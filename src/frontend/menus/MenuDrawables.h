#pragma once
// Pictures of the front-end catalogue shared by several menus (the catalogue's
// rows 41 to 247 are named in data/art/pictures.txt): the menus' title banner.

namespace MenuDrawables {
inline constexpr int kBanner = 60;
}  // namespace MenuDrawables
