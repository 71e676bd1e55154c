#pragma once
// ABFGFont: the bitmap font. Glyphs are cut from one or more page textures and
// placed by per-glyph metrics and kerning pairs read from a font description
// file (text or binary form, ABFGFontLoader.h).
//
// A missing or unreadable font file logs a warning and leaves an empty font: every
// character then uses the default glyph (zero metrics unless the file gives id -1).
// Page textures come from the texture factory by name (getTextureByName).
//
// Depends on: FileMgr (reading the file), TextureFactory (pages), Graphic (drawing).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/fonts/Font.h"
#include "platform/DataError.h"

namespace Vesk {

class Texture;

/// One glyph: its source rectangle in the page, its placement and advance.
struct ABFGGlyph {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t xOffset = 0;
  int16_t yOffset = 0;
  int16_t xAdvance = 0;
  int16_t page = 0;
  /// From the channel number: 1 -> 0x10000, 2 -> 0x100, 4 -> 1, 8 -> 0x1000000, other -> 0.
  int32_t channelMask = 0;
  /// (second character, amount) pairs of this glyph as the first character.
  std::vector<std::pair<int32_t, int32_t>> kerningPairs;
};

class ABFGFont final : public Font {
 public:
  /// More pages than this in a file are not kept (a page table sized from the file).
  static constexpr int kMaxPages = 256;

  /// fontPath: the description file; textureFolder: when not empty, the folder of the
  /// pages; textureExtension: when not empty, replaces every page file's extension.
  ABFGFont(std::string fontPath, std::string textureFolder, std::string textureExtension);
  ~ABFGFont() override;

  /// Target line height in pixels: scale := size / line height (once a line height is known).
  void setSize(float size);

  /// Reads the font file through the file manager (missing file: warning, empty font).
  void load() override;
  /// Drops the glyphs and gives back every page texture (the page count stays).
  void release() override;
  std::string getResourceName() const override { return m_fontPath; }

  /// Builds the font from the bytes of a description file; the reader is chosen by
  /// the first three bytes ("BMF": binary). The reader's error (not logged here)
  /// when it failed; what was read before the failure is kept.
  Platform::DataError loadFromContent(const uint8_t* content, size_t size);

  int32_t getLineHeight() const override;
  int32_t getTextWidth(const char32_t* text) const override;
  int32_t getTextHeight(const char32_t* text) const override;
  void drawRawText(Graphic* graphic, const char32_t* text, float x, float y, float z) override;
  using Font::drawText;

  // ---- building steps (called by the readers) ------------------------------------------
  void setCommonValues(int16_t lineHeight, int16_t base, int16_t scaleWidth, int16_t scaleHeight,
                       int32_t pages, bool packed, int16_t outline);
  void addGlyph(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xOffset,
                int32_t yOffset, int32_t xAdvance, int32_t page, int32_t channel);
  void addKerningPair(int32_t first, int32_t second, int32_t amount);
  void addPage(int32_t id, const std::string& fileName);

  // ---- inspection ------------------------------------------------------------------------
  /// The glyph of a character (the default glyph when the font has none for it).
  const ABFGGlyph& getGlyph(char32_t character) const;
  /// The kerning amount between two characters, times the scale.
  float getKerning(char32_t first, char32_t second) const;
  const ABFGGlyph& getDefaultGlyph() const { return m_defaultGlyph; }
  size_t getGlyphCount() const { return m_glyphs.size(); }
  int getPageCount() const { return static_cast<int>(m_pages.size()); }
  /// The texture of a page, or null.
  Texture* getPage(int index) const;
  float getScale() const { return m_scale; }
  int16_t getBase() const { return m_base; }
  int16_t getScaleWidth() const { return m_scaleWidth; }
  int16_t getScaleHeight() const { return m_scaleHeight; }
  bool isPacked() const { return m_packed; }

  // ---- fonts of the font repository --------------------------------------------------------
  /// The repository's font of an index with its allocation count + 1; null for a
  /// negative index or without a font repository.
  static Font* getFontByIndex(int index);
  /// The repository's font of an index, used and loaded; null without a repository.
  static Font* useFontByIndex(int index);
  static void unuseAndReleaseFontByIndex(int index);
  /// Null does nothing.
  static void unuseAndReleaseFont(Font* font);

 private:
  std::string m_fontPath;
  std::string m_textureFolder;
  std::string m_textureExtension;
  float m_requestedSize = -1.0f;
  int16_t m_lineHeight = 0;
  int16_t m_base = 0;
  int16_t m_scaleWidth = 0;
  int16_t m_scaleHeight = 0;
  ABFGGlyph m_defaultGlyph;
  bool m_packed = false;
  float m_scale = 1.0f;
  std::map<int32_t, std::unique_ptr<ABFGGlyph>> m_glyphs;
  std::vector<Texture*> m_pages;
};

}  // namespace Vesk
