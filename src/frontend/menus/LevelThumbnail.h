#pragma once
// LevelThumbnail: a level button's picture showing its level: the button's
// background (drawable 47), the level's thumbnail drawn at build time from the
// level's scene (levelthumb_<scene>.png in the data folder) inside the frame,
// and the frame on top (drawable 128). LevelThumbnailView plays it.
//
// The picture's texture is made by name through the current renderer when the
// drawable is first loaded; a picture that cannot be read shows the renderer's
// placeholder texture, as any other.

#include <string>

#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {
class Texture;
}

class LevelThumbnail final : public Vesk::Drawable {
 public:
  /// Left, top, width and height of the picture around the button's centre: the frame's window.
  static constexpr float kLeft = -66.0f;
  static constexpr float kTop = -66.0f;
  static constexpr float kWidth = 128.0f;
  static constexpr float kHeight = 125.0f;

  /// The thumbnail's file name of a level's scene path ("vesk/world1/w1_l3.isc" gives
  /// "levelthumb_w1_l3.png"); empty for an empty path.
  static std::string fileNameOf(const std::string& scenePath);

  /// Uses the background and the frame; the picture of the file name comes with load.
  explicit LevelThumbnail(std::string fileName);
  ~LevelThumbnail() override;

  const std::string& getFileName() const { return m_fileName; }

  void load() override;
  void release() override;
  void paint(Vesk::Graphic* graphic) override;
  Vesk::AARectangle getBoundingAARect() const override;
  bool hitTest(Vesk::Graphic* graphic, int x, int y) override;
  Vesk::View* createView(Vesk::ViewFactory* factory) override;
  Vesk::View* createPlayer(Vesk::ActionPlayerFactory* factory) override;

 private:
  std::string m_fileName;
  Vesk::Drawable* m_background;
  Vesk::Drawable* m_frame;
  Vesk::Texture* m_picture = nullptr;
};

class LevelThumbnailView final : public Vesk::View {
 public:
  explicit LevelThumbnailView(LevelThumbnail* thumbnail) : View(thumbnail), m_thumbnail(thumbnail) {}

  void load() override { Vesk::Resource::loadIfManaged(m_thumbnail); }
  void release() override { Vesk::Resource::releaseIfManaged(m_thumbnail); }
  int32_t execute(int64_t stepMs) override { return -1; }
  void paint(Vesk::Graphic* graphic) override;

 private:
  LevelThumbnail* m_thumbnail;
};
