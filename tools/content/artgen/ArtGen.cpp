// tavrin-artgen: draws one front-end texture with cairo.
//
//   tavrin-artgen --palette palette.txt --textures textures.txt --pictures pictures.txt
//                 --looks data/art/looks --hero data/characters/tavrin.char.json --texture N
//                 --out FILE.png
//   tavrin-artgen --palette palette.txt --level data/scenes/LEVEL.isc.json --data data
//                 --size WxH --out FILE.png
//
// textures.txt gives the texture's size and background; every line of pictures.txt
// ("<drawable id> <picture words>") whose catalogue row cuts this texture is drawn
// into that row's rectangle, clipped to it. The rectangles come from the catalogue's
// own table (frontend/catalogue/GAMESubImageTable.h), so art and catalogue cannot drift apart.
// The levels' textures are drawn in the looks of the look files (LookBook.h).
// Transparent pixels take the colour of their nearest drawn neighbours, so that
// filtering never shows a dark seam around a cut-out. The hero's pictures ("hero <look>")
// show him as the game does, drawn from his character description by the character
// tool's code: in his own look or a variant's, standing or cheering.
// With --level, the level grid's thumbnail of a level is drawn from its scene instead
// (LevelThumbnail.h), its colours from the looks of DATA/art/looks.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CairoPicture.h"
#include "LevelThumbnail.h"
#include "LookBook.h"
#include "Painter.h"
#include "Palette.h"
#include "PngWriter.h"
#include "chargen/CharacterDescription.h"
#include "chargen/CharacterMotion.h"
#include "chargen/CharacterTexture.h"
#include "frontend/catalogue/GAMESubImageTable.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "tavrin-artgen: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::vector<std::string>> readLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path + ": cannot read");
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> parts;
    std::string w;
    while (words >> w) parts.push_back(w);
    if (!parts.empty()) lines.push_back(parts);
  }
  return lines;
}

/// The hero's drawing for the painter: his description read on first use.
class HeroDrawing {
 public:
  HeroDrawing(cairo_t* cr, const TavrinContent::Palette& palette, std::string path)
      : m_cr(cr), m_palette(palette), m_path(std::move(path)) {}

  bool draw(const std::string& look, bool cheer, double w, double h, std::string& error) {
    if (!m_loaded) {
      if (!TavrinContent::loadCharacter(m_path, m_palette, m_hero, error)) return false;
      m_loaded = true;
    }
    int variant = -1;
    for (std::size_t i = 0; i < m_hero.variants.size(); ++i) {
      if (m_hero.variants[i].name == look) variant = int(i);
    }
    if (variant < 0 && look != m_hero.name) {
      error = "the hero has no look \"" + look + "\"";
      return false;
    }
    // standing is his pose at rest; cheering, the height of his jump for joy
    TavrinContent::AnimationDesc still;
    still.bones.resize(m_hero.bones.size());
    const int cheering = m_hero.findAnimation("cheer");
    const bool posed = cheer && cheering >= 0;
    const TavrinContent::AnimationDesc& animation = posed ? m_hero.animations[std::size_t(cheering)] : still;
    TavrinContent::drawPosed(m_cr, m_hero, m_palette, variant,
                             TavrinContent::samplePose(m_hero, animation, posed ? 38.0 : 0.0), w, h);
    return true;
  }

 private:
  cairo_t* m_cr;
  const TavrinContent::Palette& m_palette;
  std::string m_path;
  TavrinContent::CharacterDesc m_hero;
  bool m_loaded = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string palettePath, texturesPath, picturesPath, looksPath, heroPath, outPath, levelPath, dataPath,
      size;
  int texture = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--palette") {
      palettePath = value;
    } else if (arg == "--textures") {
      texturesPath = value;
    } else if (arg == "--pictures") {
      picturesPath = value;
    } else if (arg == "--looks") {
      looksPath = value;
    } else if (arg == "--hero") {
      heroPath = value;
    } else if (arg == "--texture") {
      texture = std::atoi(value.c_str());
    } else if (arg == "--out") {
      outPath = value;
    } else if (arg == "--level") {
      levelPath = value;
    } else if (arg == "--data") {
      dataPath = value;
    } else if (arg == "--size") {
      size = value;
    } else {
      fail("unknown option " + arg);
    }
  }
  if (!levelPath.empty()) {
    int width = 0;
    int height = 0;
    if (palettePath.empty() || dataPath.empty() || outPath.empty() ||
        std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 8 || height < 8 || width > 1024 ||
        height > 1024) {
      fail("usage: --palette P --level SCENE.isc.json --data DIR --size WxH (8 to 1024) --out FILE.png");
    }
    TavrinContent::Palette palette;
    TavrinContent::RgbaPicture picture;
    std::string error;
    if (!palette.load(palettePath, error) ||
        !TavrinContent::drawLevelThumbnail(levelPath, dataPath, palette, width, height, picture, error) ||
        !TavrinContent::writePng(outPath, picture, error)) {
      fail(error);
    }
    return 0;
  }
  if (palettePath.empty() || texturesPath.empty() || picturesPath.empty() || looksPath.empty() ||
      heroPath.empty() || outPath.empty() || texture < 0) {
    fail(
        "usage: --palette P --textures T --pictures P --looks DIR --hero H.char.json --texture N --out "
        "FILE.png");
  }
  TavrinContent::Palette palette;
  TavrinContent::LookBook looks;
  std::string error;
  if (!palette.load(palettePath, error) || !looks.load(looksPath, palette, error)) fail(error);

  int width = 0;
  int height = 0;
  std::string background;
  for (const auto& line : readLines(texturesPath)) {
    if (line.size() >= 5 && std::atoi(line[0].c_str()) == texture) {
      width = std::atoi(line[2].c_str());
      height = std::atoi(line[3].c_str());
      background = line[4];
    }
  }
  if (width <= 0 || height <= 0) fail(texturesPath + ": no texture " + std::to_string(texture));

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  HeroDrawing hero(cr, palette, heroPath);
  TavrinContent::Painter painter(
      cr, palette, looks,
      [&hero](const std::string& look, bool cheer, double w, double h, std::string& message) {
        return hero.draw(look, cheer, w, h, message);
      });
  if (!painter.paintBackground(background, width, height, error)) fail(texturesPath + ": " + error);

  for (const auto& line : readLines(picturesPath)) {
    const int id = std::atoi(line[0].c_str());
    if (id < 0 || id >= kGAMESubImageCount) fail(picturesPath + ": no catalogue row " + line[0]);
    const GAMESubImageRecord& r = kGAMESubImages[id];
    if (r.texture != texture) continue;
    cairo_save(cr);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_translate(cr, r.left, r.top);
    const std::vector<std::string> words(line.begin() + 1, line.end());
    if (!painter.paintPicture(words, r.right - r.left, r.bottom - r.top, error)) {
      fail(picturesPath + ": row " + line[0] + ": " + error);
    }
    cairo_restore(cr);
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
    fail(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr)));
  cairo_destroy(cr);
  const TavrinContent::RgbaPicture picture = TavrinContent::pictureWithBleed(surface);
  cairo_surface_destroy(surface);
  if (!TavrinContent::writePng(outPath, picture, error)) fail(error);
  return 0;
}
