#include "framework/graphics/textures/TextureLoadBatch.h"

#include <algorithm>

#include "framework/graphics/textures/IPOGLTexture.h"
#include "framework/graphics/textures/TextureImage.h"

namespace Vesk {

namespace {

int s_openBatches = 0;
std::vector<IPOGLTexture*> s_waiting;

}  // namespace

TextureLoadBatch::TextureLoadBatch() { ++s_openBatches; }

TextureLoadBatch::~TextureLoadBatch() {
  if (--s_openBatches > 0) return;
  // a texture's upload may release or load others: each is taken off before it is finished
  while (!s_waiting.empty()) {
    IPOGLTexture* texture = s_waiting.front();
    s_waiting.erase(s_waiting.begin());
    texture->finishWaitingLoad();
  }
  // the pictures of textures released before the end, nobody will load
  dropPrefetchedTextureImages();
}

bool TextureLoadBatch::isOpen() { return s_openBatches > 0; }

void TextureLoadBatch::add(IPOGLTexture* texture) { s_waiting.push_back(texture); }

void TextureLoadBatch::remove(IPOGLTexture* texture) {
  s_waiting.erase(std::remove(s_waiting.begin(), s_waiting.end(), texture), s_waiting.end());
}

std::size_t TextureLoadBatch::waitingCount() { return s_waiting.size(); }

}  // namespace Vesk
