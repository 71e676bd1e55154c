#pragma once
// The art's named colours, read from data/art/palette.txt ("name #rrggbb" lines,
// '#' at the start of a line begins a comment).

#include <map>
#include <string>

namespace TavrinContent {

struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;

  /// Mixed towards white (amount > 0) or black (amount < 0), amount in [-1, 1].
  Colour shade(double amount) const;
  Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
  /// Taken amount of the way (0 to 1) to other's colour; the alpha stays.
  Colour towards(const Colour& other, double amount) const {
    return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount, a};
  }
};

class Palette {
 public:
  /// Reads the file; false with a message naming the file and line on a bad line.
  bool load(const std::string& path, std::string& error);
  /// The colour of a name; an unknown name is a fault of the art sources and stops the run.
  const Colour& operator[](const std::string& name) const;
  /// The colour of a name, or null when the palette has none of that name.
  const Colour* find(const std::string& name) const;

 private:
  std::map<std::string, Colour> m_colours;
};

}  // namespace TavrinContent
