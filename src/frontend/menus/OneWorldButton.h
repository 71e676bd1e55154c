#pragma once
// OneWorldButton: the big button of one world in the world chooser: the world's
// picture and ability caption, ten small icons (the world's perfected levels)
// and two badges. A world whose content comes as a downloadable pack that is not
// installed shows the download look instead: "download now", or the download's
// progress bar while it runs (the button is disabled then). A world whose levels
// are not built, or whose pack is missing and cannot be downloaded (the file
// manager's canDownload: no usable content server, or no pinned hash for the pack),
// shows locked: its picture dimmed, a word in place of its caption, and no press.

#include <memory>
#include <string>

#include "framework/graphics/AARectangle.h"
#include "frontend/menus/ButtonWithSound.h"

namespace Vesk {
class DrawableLabel;
class Font;
}  // namespace Vesk

class OneWorldButton final : public ButtonWithSound {
 public:
  /// Where the download look's text is drawn in the button's frame, and its size.
  static constexpr float kDownloadTextX = -18.0f;
  static constexpr float kDownloadTextY = 130.0f;
  static constexpr float kDownloadTextScale = 0.75f;

  OneWorldButton(int world, Vesk::ButtonListener* listener, int drawableId, int fontId,
                 const char32_t* caption, const std::string& packPath, bool clickable);
  ~OneWorldButton() override;

  int getWorld() const { return m_world; }
  /// The pack the world needs (empty: it ships with the game); the routing may change it.
  std::string& packPath() { return m_packPath; }
  const std::string& getPackPath() const { return m_packPath; }
  /// Level icons 0..n-1 shown, the others hidden.
  void setIconCount(int count);
  int getIconCount() const { return m_iconCount; }
  void setAtLeastFive(bool atLeastFive) { m_atLeastFive = atLeastFive; }
  bool isAtLeastFive() const { return m_atLeastFive; }
  void setBadges(bool atLeastFive, bool complete) {
    m_atLeastFive = atLeastFive;
    m_complete = complete;
  }
  /// A world whose levels are not built: dimmed, captioned with lockedCaption, not clickable,
  /// unless its pack is still to download (the download look shows then).
  void setLocked(bool locked);
  bool isLocked() const { return m_locked; }
  /// The download look: the pack is set, not installed, and its download can succeed.
  bool showsDownload() const { return look() == Look::kDownload; }
  /// The locked look: a pack still needed that cannot be downloaded, or no pack needed and the
  /// levels not built.
  bool showsLocked() const { return look() == Look::kLocked; }
  /// The download look's text: "download now", or the running download's.
  const std::u32string& getDownloadText(bool running) const {
    return running ? m_downloadingText : m_downloadNowText;
  }
  /// The font of the download look's text (may be null).
  Vesk::Font* getDownloadFont() const { return m_font; }
  /// The box the download look's icon covers in the button's frame: the icon shrunk into the
  /// world picture's box, so that the text under it stays clear of it as the caption does.
  Vesk::AARectangle getDownloadIconBox() const;

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  enum class Look { kWorld, kDownload, kLocked };

  /// The pack is set and not installed yet.
  bool needsPack() const;
  /// What the button shows now.
  Look look() const;
  /// The scale of the download look's icon (1 when it fits the world picture's box).
  float downloadIconScale() const;
  /// Shows the locked word or the world's caption.
  void showLockedCaption(bool locked);

  std::string m_packPath;
  /// The last pack name found installed (its marker does not go away during a run).
  mutable std::string m_installedPack;
  std::unique_ptr<Vesk::DrawableLabel> m_levelIcons[10];
  std::unique_ptr<Vesk::DrawableLabel> m_perfectBadge;
  std::unique_ptr<Vesk::DrawableLabel> m_halfBadge;
  std::unique_ptr<Vesk::DrawableLabel> m_downloadIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_downloadingIcon;
  bool m_complete = true;
  bool m_atLeastFive = false;
  bool m_locked = false;
  bool m_lockedCaptionShown = false;
  int m_world;
  int m_iconCount = 0;
  Vesk::Font* m_font;
  std::u32string m_downloadNowText;
  std::u32string m_downloadingText;
  std::u32string m_caption;
  std::u32string m_lockedCaption;
};
