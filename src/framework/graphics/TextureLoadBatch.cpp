/*
 * Keeps a first-come list of image textures whose pixels are still on their way, with two counters
 * that tell whether a batch or a hold is in force. Textures join through add and leave through
 * remove; takeSome and takeDecoded go through the list and call makeReady on the textures they
 * choose. The state is file-wide and has no lock, so the calls belong on one thread.
 */
#include "framework/graphics/TextureLoadBatch.h"

#include <algorithm>
#include <vector>

#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/textures/TextureImage.h"

namespace Vesk {

namespace {

int s_openBatches = 0;
int s_holds = 0;
uint32_t s_standIn = 0;
std::vector<IPOGLTexture*> s_waiting;

}  // namespace

TextureLoadBatch::Hold::Hold() {
  if (s_holds++ > 0) return;
  static constexpr uint8_t kClear[4] = {0, 0, 0, 0};
  m_standIn = std::make_unique<IPOGLTexture>(1, 1, kPixelFormatRgba);
  m_standIn->loadFromPixels(kClear, kPixelFormatRgba);
  s_standIn = m_standIn->getTextureId();
}

TextureLoadBatch::Hold::~Hold() {
  if (--s_holds > 0) return;
  s_standIn = 0;
  m_standIn.reset();
}

uint32_t TextureLoadBatch::getStandInTextureId() { return s_standIn; }

bool TextureLoadBatch::isHeld() { return s_holds > 0; }

TextureLoadBatch::TextureLoadBatch() { ++s_openBatches; }

TextureLoadBatch::~TextureLoadBatch() { --s_openBatches; }

bool TextureLoadBatch::isOpen() { return s_openBatches > 0; }

void TextureLoadBatch::add(IPOGLTexture* texture) { s_waiting.push_back(texture); }

void TextureLoadBatch::remove(IPOGLTexture* texture) {
  // Drops each entry of this texture; one that is not on the list changes nothing.
  s_waiting.erase(std::remove(s_waiting.begin(), s_waiting.end(), texture), s_waiting.end());
}

bool TextureLoadBatch::isWaitedFor(const std::string& path) {
  return std::any_of(s_waiting.begin(), s_waiting.end(),
                     [&](const IPOGLTexture* texture) { return texture->getWaitingPath() == path; });
}

std::size_t TextureLoadBatch::waitingCount() { return s_waiting.size(); }

void TextureLoadBatch::takeSome(std::size_t pixels) {
  if (isHeld()) return;
  std::size_t taken = 0;
  // a texture's upload takes it off the list
  while (!s_waiting.empty() && (taken == 0 || taken < pixels)) {
    IPOGLTexture* texture = s_waiting.front();
    // The + 1 makes even a texture of size 0 count as taken. With pixels = 5000, a 64 x 64 texture
    // counts 4097, so a second is taken and the loop ends at 8194.
    taken += std::size_t(texture->getWidth()) * texture->getHeight() + 1;
    texture->makeReady();
  }
}

void TextureLoadBatch::takeDecoded(std::chrono::steady_clock::time_point until) {
  if (isHeld()) return;
  // the list changes as textures are taken in: what is decoded now is chosen first
  std::vector<IPOGLTexture*> decoded;
  for (IPOGLTexture* texture : s_waiting) {
    if (isPrefetchedTextureImageDecoded(texture->getWaitingPath())) decoded.push_back(texture);
  }
  for (IPOGLTexture* texture : decoded) {
    if (std::chrono::steady_clock::now() >= until) return;
    // two textures of one file share its decode: the second one's would be made here, so it waits
    if (isPrefetchedTextureImageDecoded(texture->getWaitingPath())) texture->makeReady();
  }
}

}  // namespace Vesk
