/*
 * Builds a bitmap font from a description file and uses its glyph table to measure and draw text.
 * load reads the bytes, loadFromContent picks a reader by their first three, and the reader is
 * handed this font to fill through the building steps. Those steps depend on order:
 * setCommonValues sizes the page table that addPage fills, and addKerningPair needs the first
 * character's glyph to exist. Measuring and drawing share getGlyph, which falls back to the
 * default glyph, and the scale derived from the requested size and the line height. The static
 * functions at the end pass use and release of fonts to the font repository.
 */
#include "framework/fonts/ABFGFont.h"

#include <algorithm>

#include "framework/files/FileMgr.h"
#include "framework/fonts/ABFGFontLoader.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureFactory.h"
#include "framework/resources/repositories/ResourceRepository.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

// A number that combines channels, such as 3 or 15, matches no case and gives 0.
int32_t channelMaskOf(int32_t channel) {
  switch (channel) {
    case 1:
      return 0x10000;
    case 2:
      return 0x100;
    case 4:
      return 1;
    case 8:
      return 0x1000000;
    default:
      return 0;
  }
}

}  // namespace

// ---- life -----------------------------------------------------------------------------------

ABFGFont::ABFGFont(std::string fontPath, std::string textureFolder, std::string textureExtension)
    : m_fontPath(std::move(fontPath)),
      m_textureFolder(std::move(textureFolder)),
      m_textureExtension(std::move(textureExtension)) {}

ABFGFont::~ABFGFont() { release(); }

// Works before or after loading: the size is remembered, and setCommonValues applies it once the
// line height is read. A line height of 32 and a size of 24 give a scale of 0.75.
void ABFGFont::setSize(float size) {
  if (m_lineHeight != 0) m_scale = size / static_cast<float>(m_lineHeight);
  m_requestedSize = size;
}

void ABFGFont::load() {
  FileMgr* files = FileMgr::getOrCreateSingleton();
  uint64_t size = 0;
  uint8_t* content = nullptr;
  if (const Platform::DataError error = files->loadFile(m_fontPath.c_str(), &content, &size)) {
    // A missing font leaves empty text, never a stopped game.
    Platform::logLine("FONT", "cannot read font file \"%s\": the font stays empty (%s)", m_fontPath.c_str(),
                      error.message().c_str());
    return;
  }
  // A reader's failure is only logged, and the glyphs and pages added before it stay in use. The
  // file's bytes are freed right afterwards, so nothing built from them may keep a pointer into
  // them.
  if (const Platform::DataError error = loadFromContent(content, static_cast<size_t>(size)))
    Platform::logLine("FONT", "%s", ABFGFontLoader::logText(error).c_str());
  files->freeData(content);
}

Platform::DataError ABFGFont::loadFromContent(const uint8_t* content, size_t size) {
  // The size is tested first, so content shorter than three bytes is never read past its end; it
  // goes to the text reader.
  const bool binary = size >= 3 && content[0] == 'B' && content[1] == 'M' && content[2] == 'F';
  std::unique_ptr<ABFGFontLoader> loader;
  if (binary) {
    loader = std::make_unique<ABFGFontLoaderBinaryFormat>(content, size, *this, m_fontPath);
  } else {
    loader = std::make_unique<ABFGFontLoaderTextFormat>(content, size, *this, m_fontPath);
  }
  return loader->load();
}

void ABFGFont::release() {
  m_glyphs.clear();
  // Each slot is nulled after its texture is given back, so a second release, such as the
  // destructor's, does not give it back twice. Metrics, scale and the default glyph are left as
  // they are.
  for (Texture*& page : m_pages) {
    if (page) Resource::releaseUnuse(page);
    page = nullptr;
  }
}

// ---- building steps -----------------------------------------------------------------------------

void ABFGFont::setCommonValues(int16_t lineHeight, int16_t base, int16_t scaleWidth, int16_t scaleHeight,
                               int32_t pages, bool packed, int16_t outline) {
  m_lineHeight = lineHeight;
  m_base = base;
  m_scaleWidth = scaleWidth;
  m_scaleHeight = scaleHeight;
  // A line height of 0 keeps the scale rather than dividing by it.
  if (m_requestedSize > 0.0f && m_lineHeight != 0)
    m_scale = m_requestedSize / static_cast<float>(m_lineHeight);
  // The count comes from the file and sizes the page table, so it is brought into 0..kMaxPages
  // first.
  if (pages < 0) pages = 0;
  if (pages > kMaxPages) {
    Platform::logLine("FONT", "\"%s\": %d pages, only the first %d are kept", m_fontPath.c_str(), pages,
                      kMaxPages);
    pages = kMaxPages;
  }
  // When the common values are set again, the old textures are given back before the table that
  // holds them is replaced.
  for (Texture*& page : m_pages) {
    if (page) Resource::releaseUnuse(page);
  }
  m_pages.assign(static_cast<size_t>(pages), nullptr);
  m_packed = packed && outline != 0;
}

void ABFGFont::addGlyph(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xOffset,
                        int32_t yOffset, int32_t xAdvance, int32_t page, int32_t channel) {
  // Points at the glyph to fill: a new one owned by made until it enters the map, or the default
  // glyph for id -1. Other negative ids are ignored.
  ABFGGlyph* glyph = nullptr;
  std::unique_ptr<ABFGGlyph> made;
  if (id >= 0) {
    // The first definition of a character stays.
    if (m_glyphs.count(id) != 0) return;
    made = std::make_unique<ABFGGlyph>();
    glyph = made.get();
  } else if (id == -1) {
    glyph = &m_defaultGlyph;
  } else {
    return;
  }
  glyph->x = static_cast<int16_t>(x);
  glyph->y = static_cast<int16_t>(y);
  glyph->width = static_cast<int16_t>(width);
  glyph->height = static_cast<int16_t>(height);
  glyph->xOffset = static_cast<int16_t>(xOffset);
  glyph->yOffset = static_cast<int16_t>(yOffset);
  glyph->xAdvance = static_cast<int16_t>(xAdvance);
  glyph->page = static_cast<int16_t>(page);
  glyph->channelMask = channelMaskOf(channel);
  if (made) m_glyphs.emplace(id, std::move(made));
}

// Keeps a pair only when the first character is in 0..255 and already has a glyph, so glyphs must
// be added before their pairs. The second character is not checked.
void ABFGFont::addKerningPair(int32_t first, int32_t second, int32_t amount) {
  if (first < 0 || first > 255) return;
  const auto found = m_glyphs.find(first);
  if (found == m_glyphs.end() || !found->second) return;
  found->second->kerningPairs.emplace_back(second, amount);
}

void ABFGFont::addPage(int32_t id, const std::string& fileName) {
  if (id < 0 || static_cast<size_t>(id) >= m_pages.size()) {
    Platform::logLine("FONT", "\"%s\": page %d outside the %zu pages of the font: ignored",
                      m_fontPath.c_str(), id, m_pages.size());
    return;
  }
  // Without a set folder the pages are looked for beside the description file: "fonts/a.fnt" gives
  // "fonts/". A set folder is joined to the name as it stands, so it must bring its own closing
  // slash.
  std::string folder = m_textureFolder;
  if (folder.empty()) {
    const size_t slash = m_fontPath.rfind('/');
    if (slash != std::string::npos) folder = m_fontPath.substr(0, slash + 1);
  }
  std::string name = fileName;
  // With the extension ".tga", "page.png" becomes "page.tga". The extension includes its dot, and
  // a name without a dot is left alone.
  if (!m_textureExtension.empty()) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot) + m_textureExtension;
  }
  // A page id that comes twice gives back the first texture before the slot takes the new one.
  if (m_pages[id]) Resource::releaseUnuse(m_pages[id]);
  Texture* texture = getTextureByName(folder + name);
  m_pages[id] = texture;
  Resource::loadResource(texture);
}

// ---- metrics ------------------------------------------------------------------------------------------

const ABFGGlyph& ABFGFont::getGlyph(char32_t character) const {
  const auto found = m_glyphs.find(static_cast<int32_t>(character));
  if (found == m_glyphs.end() || !found->second) return m_defaultGlyph;
  return *found->second;
}

float ABFGFont::getKerning(char32_t first, char32_t second) const {
  // The first matching pair wins. A character without a glyph has no kerning, because
  // addKerningPair never adds pairs to the default glyph.
  const ABFGGlyph& glyph = getGlyph(first);
  for (const auto& pair : glyph.kerningPairs) {
    if (pair.first == static_cast<int32_t>(second)) return static_cast<float>(pair.second) * m_scale;
  }
  return 0.0f;
}

Texture* ABFGFont::getPage(int index) const {
  // A glyph's page number comes unchecked from the file, so this test is what keeps drawing inside
  // the table.
  if (index < 0 || static_cast<size_t>(index) >= m_pages.size()) return nullptr;
  return m_pages[index];
}

int32_t ABFGFont::getLineHeight() const {
  // The fraction is cut off: a line height of 33 at scale 0.75 gives 24, not 24.75.
  return static_cast<int32_t>(m_scale * static_cast<float>(m_lineHeight));
}

int32_t ABFGFont::getTextWidth(const char32_t* text) const {
  float w = 0.0f;
  // Measures the text as one line, looking up a line break as a glyph like any other. With scale
  // 0.5, no character spacing, advances of 20 and 18 and a kerning of -2, the width is 10 + 9 - 1
  // = 18.
  for (const char32_t* c = text; *c != 0; ++c) {
    w += m_scale * static_cast<float>(getGlyph(*c).xAdvance) + static_cast<float>(m_characterSpacing);
    // Looking one character ahead stays inside the text, since the current one is not the
    // terminator.
    if (c[1] != 0) w += getKerning(c[0], c[1]);
  }
  return static_cast<int32_t>(w);
}

int32_t ABFGFont::getTextHeight(const char32_t* text) const {
  // Empty text counts as one line, and a closing line break adds another.
  int lines = 1;
  for (const char32_t* c = text; *c != 0; ++c) {
    if (*c == U'\n') ++lines;
  }
  // A zero scale (setSize(0)) would divide 0 by 0 below: such a font has no height.
  if (m_scale == 0.0f) return 0;
  // Line spacing counts only between lines. With line height 40, scale 0.5, m_scaleY 1, spacing 4
  // and two lines, h is 20 and the result is 0.5 * (2 * (40 + 4) - 4) = 42.
  const float h = static_cast<float>(getLineHeight());
  return static_cast<int32_t>(
      m_scale * (m_scaleY * (static_cast<float>(lines) * (h / m_scale + static_cast<float>(m_lineSpacing)) -
                             static_cast<float>(m_lineSpacing))));
}

// ---- drawing ---------------------------------------------------------------------------------------------

void ABFGFont::drawRawText(Graphic* graphic, const char32_t* text, float x, float y, float z) {
  const float s = m_scale;
  // x is the pen and moves on after each character, while y stays fixed, so a line break in the
  // text does not start a new line here.
  for (const char32_t* c = text; *c != 0; ++c) {
    const ABFGGlyph& g = getGlyph(*c);
    // A glyph on a page the font does not have takes its room but shows nothing.
    if (Texture* page = getPage(g.page)) {
      graphic->pushState();
      // The scale applies to the offsets and the size on screen; the source rectangle stays in the
      // unscaled units of the page.
      graphic->drawQuad(page, x + s * g.xOffset, y + s * g.yOffset, s * g.width, s * g.height, g.x, g.y,
                        g.x + g.width, g.y + g.height, z);
      graphic->popState();
    }
    x += s * static_cast<float>(g.xAdvance) + static_cast<float>(m_characterSpacing) * s;
    if (c[1] != 0) x += getKerning(c[0], c[1]);
  }
}

// ---- fonts of the font repository ----------------------------------------------------------------------

Font* ABFGFont::getFontByIndex(int index) {
  ResourceRepository* repository = getFontRepository();
  if (index < 0 || !repository) return nullptr;
  // The cast gives null when the resource at this index is not a Font.
  return dynamic_cast<Font*>(repository->useRes(index));
}

Font* ABFGFont::useFontByIndex(int index) {
  ResourceRepository* repository = getFontRepository();
  if (!repository) return nullptr;
  // Unlike getFontByIndex, this passes a negative index on to the repository.
  return dynamic_cast<Font*>(repository->useAndLoad(index));
}

void ABFGFont::unuseAndReleaseFontByIndex(int index) {
  if (ResourceRepository* repository = getFontRepository()) repository->unuseAndRelease(index);
}

// The repository is addressed by index, so the font is given back under the index it carries
// itself.
void ABFGFont::unuseAndReleaseFont(Font* font) {
  if (!font) return;
  if (ResourceRepository* repository = getFontRepository())
    repository->unuseAndRelease(font->getMemoryMgrIdx());
}

}  // namespace Vesk
