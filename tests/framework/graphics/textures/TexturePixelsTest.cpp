// The passes that prepare decoded pixels for alpha blending.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "framework/graphics/textures/TexturePixels.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

// RGBA pixels, four bytes each, row after row with no padding, which is the layout the passes
// take. set and at don't check their coordinates. at returns a copy, so a pixel read before a pass
// keeps its old value.
struct Image {
  size_t width;
  size_t height;
  std::vector<uint8_t> bytes;
  Image(size_t w, size_t h, Pixel fill = {0, 0, 0, 0}) : width(w), height(h), bytes(w * h * 4) {
    for (size_t i = 0; i < w * h; ++i)
      for (size_t c = 0; c < 4; ++c) bytes[i * 4 + c] = fill[c];
  }
  void set(size_t x, size_t y, Pixel p) {
    for (size_t c = 0; c < 4; ++c) bytes[(y * width + x) * 4 + c] = p[c];
  }
  Pixel at(size_t x, size_t y) const {
    const uint8_t* p = &bytes[(y * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The division truncates: with alpha 128, 50 * 255 / 128 = 99.6 is stored as 99, while 200 would
// become 398 and is held at 255. Alpha 0 and 255 leave the bytes alone and don't count as
// translucent.
TEST(TexturePixelsTest, unpremultiplyRestoresColourAndFlagsTranslucency) {
  struct Case {
    const char* name;
    Pixel in;
    Pixel out;
    bool translucent;
  };
  const Case cases[] = {
      {"half alpha", {100, 50, 25, 128}, {199, 99, 49, 128}, true},
      {"clamped to 255", {200, 10, 0, 128}, {255, 19, 0, 128}, true},
      {"faint, single precision", {1, 1, 1, 1}, {254, 254, 254, 1}, true},
      {"opaque untouched", {100, 50, 25, 255}, {100, 50, 25, 255}, false},
      {"transparent untouched", {100, 50, 25, 0}, {100, 50, 25, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(256, 128, {10, 20, 30, 255});
    image.set(17, 99, c.in);
    EXPECT_EQ(Vesk::unpremultiplyPixels(image.bytes.data(), image.width, image.height), c.translucent);
    EXPECT_EQ(image.at(17, 99), c.out);
    EXPECT_EQ(image.at(16, 99), (Pixel{10, 20, 30, 255}));
  }
}

// Premultiplying must not truncate: 199 * 128 / 255 = 99.9 has to become 100, because 99 would
// come back as 197.
TEST(TexturePixelsTest, premultiplyThenUnpremultiplyKeepsTheStoredExample) {
  Image image(2, 2, {199, 99, 49, 128});
  Vesk::premultiplyPixels(image.bytes.data(), 2, 2);
  EXPECT_EQ(image.at(1, 1), (Pixel{100, 50, 25, 128}));
  Vesk::unpremultiplyPixels(image.bytes.data(), 2, 2);
  EXPECT_EQ(image.at(1, 1), (Pixel{199, 99, 49, 128}));
}

TEST(TexturePixelsTest, transparentPixelsTakeTheMeanOfVisibleNeighbours) {
  const Pixel red{255, 0, 0, 255};
  const Pixel blue{0, 0, 255, 200};
  const Pixel clear{10, 20, 30, 0};

  // two red neighbours, six transparent ones: red, alpha kept at 0
  Image twoRed(5, 5, clear);
  twoRed.set(1, 2, red);
  twoRed.set(3, 3, red);
  Vesk::bleedTransparentPixels(twoRed.bytes.data(), 5, 5);
  EXPECT_EQ(twoRed.at(2, 2), (Pixel{255, 0, 0, 0}));
  // a pixel with no visible neighbour keeps its colour
  EXPECT_EQ(twoRed.at(4, 0), clear);

  // integer mean of mixed neighbours
  Image mixed(3, 3, clear);
  mixed.set(0, 0, red);
  mixed.set(2, 2, blue);
  Vesk::bleedTransparentPixels(mixed.bytes.data(), 3, 3);
  // Visible neighbours count the same whatever their alpha: (255 + 0) / 2 = 127 for both red and
  // blue. Weighting by alpha would give blue 255 * 200 / 455 = 112.
  EXPECT_EQ(mixed.at(1, 1), (Pixel{127, 0, 127, 0}));

  // at an edge the clamped coordinates repeat a neighbour: (0,0) sees (1,0) twice,
  // as (1,-1) and (1,0), and (1,1) once
  Image edge(2, 2, clear);
  edge.set(1, 0, {90, 0, 0, 255});
  edge.set(1, 1, {30, 0, 0, 255});
  edge.set(0, 1, {0, 0, 0, 0});
  Vesk::bleedTransparentPixels(edge.bytes.data(), 2, 2);
  // Without the repeat the mean would be (90 + 30) / 2 = 60.
  EXPECT_EQ(edge.at(0, 0)[0], 70);  // (90 + 90 + 30) / 3
}

TEST(TexturePixelsTest, bleedingIsOnePassOverTheOriginalPixels) {
  // bled pixels are not sources: the colour reaches the eight neighbours of a visible
  // pixel and no further, so the work stays one look at each pixel's neighbours
  const Pixel clear{10, 20, 30, 0};
  Image image(7, 7, clear);
  // A pass that used freshly coloured pixels as sources would colour (4, 3) and then carry on to
  // (5, 3), which must keep its old colour here.
  image.set(3, 3, {200, 100, 0, 255});
  Vesk::bleedTransparentPixels(image.bytes.data(), 7, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      const bool near = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
      if (x == 3 && y == 3) continue;
      EXPECT_EQ(image.at(x, y), near ? (Pixel{200, 100, 0, 0}) : clear);
    }
  }
}

// The passes as they first were, one look at every neighbour of every clear pixel.
void bleedStepByStep(uint8_t* rgba, long width, long height) {
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      uint8_t* p = rgba + (y * width + x) * 4;
      // Only pixels with alpha 0 are written and their alpha stays 0, so the test on n[3] below
      // never takes a written pixel as a source. That lets the pass work in place without a copy
      // of the image.
      if (p[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0}, visible = 0;
      for (long dy = -1; dy <= 1; ++dy) {
        for (long dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          // Signed coordinates let x + dx reach -1 before the clamp. At an edge the clamp can land
          // on the pixel itself, which isn't counted since its alpha is 0, or on a visible
          // neighbour a second time, which is counted again.
          const long nx = std::clamp(x + dx, 0L, width - 1), ny = std::clamp(y + dy, 0L, height - 1);
          const uint8_t* n = rgba + (ny * width + nx) * 4;
          if (n[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += n[c];
          ++visible;
        }
      }
      // With no visible neighbour the colour stays, and a division by zero is avoided.
      if (visible != 0)
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(sum[c] / visible);
    }
  }
}

TEST(TexturePixelsTest, theFastPassesGiveTheStepByStepPassesBytes) {
  // sprites on clear ground: islands of opaque and translucent pixels with clear gaps, wide
  // clear runs, edges and single-pixel sides
  std::mt19937 random(7);
  for (const auto& [w, h] : {std::pair<size_t, size_t>{37, 23}, {1, 9}, {9, 1}, {2, 2}, {64, 40}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Image image(w, h);
    for (size_t i = 0; i < w * h; ++i) {
      const unsigned kind = random() % 8;
      // Five kinds in eight are clear and one is opaque. The other two draw from 0 to 255, so they
      // are mostly translucent.
      const uint8_t alpha = kind < 5 ? 0 : kind == 5 ? 255 : static_cast<uint8_t>(random() % 256);
      // Clear pixels get random colours too, so a pass that changes one it should leave alone
      // shows up in the byte comparison.
      for (int c = 0; c < 3; ++c) image.bytes[i * 4 + c] = static_cast<uint8_t>(random() % 256);
      image.bytes[i * 4 + 3] = alpha;
    }
    // Copied before a pass runs, so both versions start from the same bytes.
    Image stepByStep = image;
    Vesk::premultiplyPixels(stepByStep.bytes.data(), w, h);
    const bool translucent = Vesk::unpremultiplyPixels(stepByStep.bytes.data(), w, h);
    EXPECT_EQ(Vesk::premultiplyAndBack(image.bytes.data(), w, h), translucent);
    EXPECT_EQ(image.bytes, stepByStep.bytes);

    bleedStepByStep(stepByStep.bytes.data(), long(w), long(h));
    Vesk::bleedTransparentPixels(image.bytes.data(), w, h);
    EXPECT_EQ(image.bytes, stepByStep.bytes);
  }
}

TEST(TexturePixelsTest, emptyImagesAreAccepted) {
  Vesk::bleedTransparentPixels(nullptr, 0, 0);
  EXPECT_FALSE(Vesk::unpremultiplyPixels(nullptr, 0, 0));
  EXPECT_FALSE(Vesk::premultiplyAndBack(nullptr, 0, 0));
  const Vesk::TextureAlphaRows rows = Vesk::measureAlphaRows(nullptr, 0, 0);
  EXPECT_EQ(rows.clearEnd, rows.clearFirst);
  EXPECT_EQ(rows.opaqueEnd, rows.opaqueFirst);
}

// Each row of a 3-wide image by its alpha: '.' all 0, '#' all 255, '~' one pixel between, ':' one
// pixel 0 among 255s.
TEST(TexturePixelsTest, alphaRowsFindTheLongestClearAndOpaqueRuns) {
  struct Case {
    const char* name;
    const char* rows;
    // Runs are half-open row ranges: "..~###" is clear in rows 0 and 1 and opaque in 3 to 5. Where
    // two runs are equally long the first wins, as in "#.#..~", whose opaque rows 0 and 2 give 0
    // to 1.
    unsigned clearFirst, clearEnd, opaqueFirst, opaqueEnd;
  };
  const Case cases[] = {
      {"a backdrop: clear sky above opaque ground", "..~###", 0, 2, 3, 6},
      {"all opaque", "####", 0, 0, 0, 4},
      {"a translucent row breaks the run", "##~###", 0, 0, 3, 6},
      {"one clear pixel is not an opaque row", "#:##", 0, 0, 2, 4},
      {"the longest of two runs", "#.#..~", 3, 5, 0, 1},
      {"nothing opaque", "~.~", 1, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t height = std::strlen(c.rows);
    Image image(3, height);
    for (size_t y = 0; y < height; ++y) {
      const char kind = c.rows[y];
      const uint8_t alpha = kind == '.' ? 0 : kind == '~' ? 128 : 255;
      for (size_t x = 0; x < 3; ++x) image.set(x, y, {9, 9, 9, alpha});
      // The odd pixel sits in the middle, so in a ':' row both ends are 255 and looking at the
      // ends alone would take it for opaque.
      if (kind == '~' || kind == ':') image.set(1, y, {9, 9, 9, uint8_t(kind == '~' ? 40 : 0)});
    }
    const Vesk::TextureAlphaRows rows = Vesk::measureAlphaRows(image.bytes.data(), 3, height);
    EXPECT_EQ(rows.height, height);
    EXPECT_EQ(rows.clearEnd - rows.clearFirst, c.clearEnd - c.clearFirst);
    // An empty run has no fixed position, so its start is compared only when rows are expected in
    // it.
    if (c.clearEnd > c.clearFirst) {
      EXPECT_EQ(rows.clearFirst, c.clearFirst);
    }
    EXPECT_EQ(rows.opaqueEnd - rows.opaqueFirst, c.opaqueEnd - c.opaqueFirst);
    if (c.opaqueEnd > c.opaqueFirst) {
      EXPECT_EQ(rows.opaqueFirst, c.opaqueFirst);
    }
  }
}

}  // namespace
