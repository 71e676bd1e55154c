/*
 * Reads the named colours, looks them up and shades single colours. load fills the map that find
 * searches, and the subscript goes through find, so load has to run first.
 */
#include "Palette.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TavrinContent {

Colour Colour::shade(double amount) const {
  if (amount >= 0) return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
  // Amount -0.2 scales each channel by 0.8, and -1 gives black.
  const double k = 1 + amount;
  return {r * k, g * k, b * k, a};
}

bool Palette::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    std::string hex;
    unsigned value = 0;
    if (!(words >> name >> hex) || hex.size() != 7 || hex[0] != '#' ||
        std::sscanf(hex.c_str() + 1, "%6x", &value) != 1) {
      error = path + ":" + std::to_string(number) + ": expected a name and #rrggbb";
      return false;
    }
    // #ff8000 becomes 1.0, 0.502 and 0.0; a name given twice keeps its last colour.
    m_colours[name] = {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                       1.0};
  }
  return true;
}

const Colour& Palette::operator[](const std::string& name) const {
  // find points into the map, so the returned reference lives only as long as the palette.
  const Colour* colour = find(name);
  if (colour == nullptr) {
    std::fprintf(stderr, "colour \"%s\" is not in the palette\n", name.c_str());
    std::exit(1);
  }
  return *colour;
}

const Colour* Palette::find(const std::string& name) const {
  auto it = m_colours.find(name);
  return it == m_colours.end() ? nullptr : &it->second;
}

}  // namespace TavrinContent
