/*
 * Draws a level's picture between a background and a frame, and derives the picture's file name
 * from the scene's path. The two drawables are fetched at construction, while the picture is
 * created by the first load() that finds a current graphic. release() keeps the pointer, so a
 * later load() uses the same texture again. Bounds and hit tests go by the background alone.
 */
#include "frontend/menus/LevelThumbnail.h"

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/views/DrawableRepository.h"

namespace {
constexpr int kBackground = 47;
constexpr int kFrame = 128;
}  // namespace

std::string LevelThumbnail::fileNameOf(const std::string& scenePath) {
  // Without a slash, npos + 1 wraps to 0 and the whole string is kept. The name then ends at its
  // first dot: "a/cave.01.x" gives "levelthumb_cave.png", and a path ending in a slash gives an
  // empty name.
  std::string name = scenePath.substr(scenePath.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  return name.empty() ? std::string() : "levelthumb_" + name + ".png";
}

LevelThumbnail::LevelThumbnail(std::string fileName)
    : m_fileName(std::move(fileName)),
      m_background(Vesk::getDrawableByIndex(kBackground)),
      m_frame(Vesk::getDrawableByIndex(kFrame)) {}

LevelThumbnail::~LevelThumbnail() {
  Vesk::Resource::unuseIfManaged(m_picture);
  Vesk::Resource::unuseIfManaged(m_frame);
  Vesk::Resource::unuseIfManaged(m_background);
}

void LevelThumbnail::load() {
  Vesk::Resource::loadIfManaged(m_background);
  Vesk::Resource::loadIfManaged(m_frame);
  if (m_picture == nullptr) {
    Vesk::Graphic* graphic = Vesk::Graphic::getCurrentGraphic();
    // Background and frame are loaded by now; the picture stays null and the next load() tries
    // again.
    if (graphic == nullptr) return;
    m_picture = graphic->createTexture(m_fileName, false);
    // Taken once, when the texture is created, and given back in the destructor.
    Vesk::Resource::useResource(m_picture);
  }
  Vesk::Resource::loadResource(m_picture);
}

void LevelThumbnail::release() {
  Vesk::Resource::releaseIfManaged(m_picture);
  Vesk::Resource::releaseIfManaged(m_frame);
  Vesk::Resource::releaseIfManaged(m_background);
}

void LevelThumbnail::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr) return;
  if (m_background != nullptr) m_background->paint(graphic);
  // A picture that is absent or has no size is left out, and the background and frame still show.
  if (m_picture != nullptr && m_picture->getWidth() > 0 && m_picture->getHeight() > 0) {
    graphic->drawQuad(m_picture, kLeft, kTop, kWidth, kHeight, 0.0f, 0.0f, float(m_picture->getWidth()),
                      float(m_picture->getHeight()));
  }
  if (m_frame != nullptr) m_frame->paint(graphic);
}

Vesk::AARectangle LevelThumbnail::getBoundingAARect() const {
  return m_background != nullptr ? m_background->getBoundingAARect() : Vesk::AARectangle();
}

bool LevelThumbnail::hitTest(Vesk::Graphic* graphic, int x, int y) {
  return m_background != nullptr && m_background->hitTest(graphic, x, y);
}

Vesk::View* LevelThumbnail::createView(Vesk::ViewFactory*) { return new LevelThumbnailView(this); }

Vesk::View* LevelThumbnail::createPlayer(Vesk::ActionPlayerFactory*) { return new LevelThumbnailView(this); }

void LevelThumbnailView::paint(Vesk::Graphic* graphic) {
  if (isVisible()) m_thumbnail->paint(graphic);
}
