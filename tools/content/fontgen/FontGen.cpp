// tavrin-fontgen: renders a bitmap font (a text ".fnt" description and one page
// picture) from a TrueType font with FreeType. Glyphs are white with a dark
// outline baked in, so text reads on any background.
//
//   tavrin-fontgen --font FILE[:FACE] --size PX --outline PX --page WxH
//                  --chars ascii|latin1|FILE ... --fnt OUT.fnt --png OUT.png
//
// --chars may repeat; a FILE adds every character of that UTF-8 text (strings
// files of the translations), so a CJK font holds only what our texts use.
// The page name written into the description is the picture's file name. A set
// of glyphs that does not fit the page fails the run (no half font is written).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PngWriter.h"

namespace {

using TavrinContent::RgbaPicture;

// Warm near-black of the art's outlines (#2b1d2e).
constexpr uint8_t kOutline[3] = {0x2b, 0x1d, 0x2e};
// Transparent room kept around every glyph on the page.
constexpr int kSpacing = 2;

struct Options {
  std::string fontPath;
  int faceIndex = 0;
  int size = 32;
  int outline = 3;
  int pageWidth = 512;
  int pageHeight = 512;
  std::set<char32_t> chars;
  std::string fntPath;
  std::string pngPath;
};

struct Glyph {
  char32_t id = 0;
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  int xAdvance = 0;
  int x = 0;
  int y = 0;
  std::vector<uint8_t> coverage;  // glyph alpha, width x height, outline room included
  std::vector<uint8_t> outline;   // outline alpha, same size
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "tavrin-fontgen: %s\n", message.c_str());
  std::exit(1);
}

void addUtf8(const std::string& text, std::set<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    int extra = 0;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07;
      extra = 3;
    } else {
      ++i;
      continue;
    }
    if (extra > 0 && i + extra >= text.size()) break;
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += 1 + extra;
    // Control characters and the escape letters of strings files draw nothing.
    if (code >= 0x20 && code != 0x7F) out.insert(code);
  }
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) fail("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--font") {
      const size_t colon = value.rfind(':');
      if (colon != std::string::npos && colon + 1 < value.size() && std::isdigit(value[colon + 1])) {
        o.fontPath = value.substr(0, colon);
        o.faceIndex = std::atoi(value.c_str() + colon + 1);
      } else {
        o.fontPath = value;
      }
    } else if (arg == "--size") {
      o.size = std::atoi(value.c_str());
    } else if (arg == "--outline") {
      o.outline = std::atoi(value.c_str());
    } else if (arg == "--page") {
      if (std::sscanf(value.c_str(), "%dx%d", &o.pageWidth, &o.pageHeight) != 2)
        fail("bad page size " + value);
    } else if (arg == "--chars") {
      if (value == "ascii" || value == "latin1") {
        for (char32_t c = 0x20; c < 0x7F; ++c) o.chars.insert(c);
        if (value == "latin1") {
          for (char32_t c = 0xA0; c <= 0xFF; ++c) o.chars.insert(c);
          for (char32_t c : {U'\u2019', U'\u201C', U'\u201D', U'\u2026', U'\u20AC', U'\u0152', U'\u0153'})
            o.chars.insert(c);
        }
      } else {
        std::ifstream in(value, std::ios::binary);
        if (!in) fail("cannot read " + value);
        std::stringstream text;
        text << in.rdbuf();
        addUtf8(text.str(), o.chars);
      }
    } else if (arg == "--fnt") {
      o.fntPath = value;
    } else if (arg == "--png") {
      o.pngPath = value;
    } else {
      fail("unknown option " + arg);
    }
  }
  if (o.fontPath.empty() || o.fntPath.empty() || o.pngPath.empty() || o.chars.empty()) {
    fail("usage: --font FILE[:FACE] --size PX --outline PX --page WxH --chars SET|FILE --fnt OUT --png OUT");
  }
  if (o.size < 4 || o.size > 256 || o.outline < 0 || o.outline > 8) fail("size or outline out of range");
  return o;
}

// Outline alpha: the glyph's coverage spread over a disc of the outline radius,
// with a soft rim so the outline's edge is smooth too.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& coverage, int width, int height, int radius) {
  if (radius == 0) return coverage;
  std::vector<uint8_t> out(coverage.size(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float best = 0.0f;
      for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
        const int sy = y + dy;
        if (sy < 0 || sy >= height) continue;
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
          const int sx = x + dx;
          if (sx < 0 || sx >= width) continue;
          const uint8_t a = coverage[static_cast<size_t>(sy) * width + sx];
          if (a == 0) continue;
          const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          const float weight = std::clamp(radius + 1.0f - distance, 0.0f, 1.0f);
          best = std::max(best, weight * a);
        }
      }
      out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(best + 0.5f);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) fail("FreeType did not start");
  FT_Face face = nullptr;
  if (FT_New_Face(library, o.fontPath.c_str(), o.faceIndex, &face)) fail("cannot open font " + o.fontPath);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size))) fail("cannot size font " + o.fontPath);

  const int r = o.outline;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = static_cast<int>(face->size->metrics.height >> 6) + 2 * r;
  std::vector<Glyph> glyphs;
  int missing = 0;
  for (char32_t code : o.chars) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) {
      ++missing;
      continue;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph g;
    g.id = code;
    g.xAdvance = static_cast<int>(slot->advance.x >> 6) + r;
    if (bitmap.width == 0 || bitmap.rows == 0) {
      glyphs.push_back(g);
      continue;
    }
    g.width = static_cast<int>(bitmap.width) + 2 * r;
    g.height = static_cast<int>(bitmap.rows) + 2 * r;
    g.xOffset = slot->bitmap_left;
    g.yOffset = ascender - slot->bitmap_top;
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        g.coverage[(row + r) * static_cast<size_t>(g.width) + col + r] = src[col];
      }
    }
    g.outline = dilate(g.coverage, g.width, g.height, r);
    glyphs.push_back(std::move(g));
  }

  // Shelf packing, tallest first, in a stable order so the output never changes.
  std::vector<Glyph*> order;
  for (Glyph& g : glyphs) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(),
                   [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
  int x = kSpacing;
  int y = kSpacing;
  int shelf = 0;
  for (Glyph* g : order) {
    if (g->width == 0) continue;
    if (x + g->width + kSpacing > o.pageWidth) {
      x = kSpacing;
      y += shelf + kSpacing;
      shelf = 0;
    }
    if (y + g->height + kSpacing > o.pageHeight || g->width + 2 * kSpacing > o.pageWidth) {
      fail(o.fntPath + ": " + std::to_string(glyphs.size()) + " glyphs at " + std::to_string(o.size) +
           " px do not fit a " + std::to_string(o.pageWidth) + " x " + std::to_string(o.pageHeight) +
           " page");
    }
    g->x = x;
    g->y = y;
    x += g->width + kSpacing;
    shelf = std::max(shelf, g->height);
  }

  RgbaPicture page(o.pageWidth, o.pageHeight);
  for (const Glyph& g : glyphs) {
    for (int gy = 0; gy < g.height; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        const size_t k = static_cast<size_t>(gy) * g.width + gx;
        const float fill = g.coverage[k] / 255.0f;
        const float rim = g.outline[k] / 255.0f;
        const float alpha = std::max(fill, rim);
        if (alpha <= 0.0f) continue;
        // White over the outline colour, in straight alpha.
        uint8_t* p = page.at(g.x + gx, g.y + gy);
        const float white = alpha > 0.0f ? fill / alpha : 0.0f;
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<uint8_t>(255.0f * white + kOutline[c] * (1.0f - white) + 0.5f);
        p[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
      }
    }
  }
  // Transparent pixels take the outline colour, so filtering never shows a light fringe.
  for (size_t i = 0; i < page.pixels.size(); i += 4) {
    if (page.pixels[i + 3] == 0) {
      for (int c = 0; c < 3; ++c) page.pixels[i + c] = kOutline[c];
    }
  }

  std::string error;
  if (!TavrinContent::writePng(o.pngPath, page, error)) fail(error);
  const size_t slash = o.pngPath.find_last_of('/');
  const std::string pageName = slash == std::string::npos ? o.pngPath : o.pngPath.substr(slash + 1);
  std::ofstream fnt(o.fntPath, std::ios::binary | std::ios::trunc);
  if (!fnt) fail("cannot write " + o.fntPath);
  fnt << "info face=\"" << face->family_name << "\" size=" << o.size
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
      << kSpacing << "," << kSpacing << " outline=" << r << "\n";
  fnt << "common lineHeight=" << lineHeight << " base=" << ascender + r << " scaleW=" << o.pageWidth
      << " scaleH=" << o.pageHeight << " pages=1 packed=0\n";
  fnt << "page id=0 file=\"" << pageName << "\"\n";
  fnt << "chars count=" << glyphs.size() << "\n";
  for (const Glyph& g : glyphs) {
    fnt << "char id=" << static_cast<uint32_t>(g.id) << " x=" << g.x << " y=" << g.y << " width=" << g.width
        << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
        << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
  }
  if (!fnt.good()) fail("cannot write " + o.fntPath);
  if (missing > 0)
    std::fprintf(stderr, "tavrin-fontgen: %s: %d characters not in the font\n", o.fntPath.c_str(), missing);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
