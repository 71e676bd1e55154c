#pragma once
// The levels menu's buttons.
//
// LockedButton: a button with a locked look and the menus' click sound. While locked it paints its locked
// look (and, when asked, the lock icon, drawable 50, beside it) in place of its
// drawable, text and children; it still reports presses and releases to its
// listener, which decides that a locked button starts nothing.
//
// TQLevelButton: a locked button for one level, with up to three Vell icons above
// it (shown at more than 8, more than 45 and 100 Vells) and its number in gold.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/elements/GameElementAggregate.h"
#include "frontend/menus/ButtonWithSound.h"

namespace Vesk {
class DrawableLabel;
}

class LockedButton : public ButtonWithSound {
 public:
  /// lockedDrawable < 0: the locked look starts empty.
  LockedButton(Vesk::ButtonListener* listener, const char32_t* text, int drawable, int font, bool locked,
               int lockedDrawable, float x, float y);
  ~LockedButton() override;

  void setLocked(bool locked) { m_locked = locked; }
  bool isLocked() const { return m_locked; }
  void setShowLockIcon(bool show) { m_showLockIcon = show; }
  /// Adds an element to the locked look (owned by the button).
  void addToLockedLook(std::unique_ptr<Vesk::GameElement> element);

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  Vesk::GameElementAggregate m_lockedLook{false};
  std::vector<std::unique_ptr<Vesk::GameElement>> m_lockedParts;
  std::unique_ptr<Vesk::DrawableLabel> m_lockIcon;
  bool m_locked;
  bool m_showLockIcon = true;
};

class TQLevelButton final : public LockedButton {
 public:
  TQLevelButton(Vesk::ButtonListener* listener, const char32_t* text, int drawable, int font, bool locked,
                int lockedDrawable, float x, float y);
  ~TQLevelButton() override;

  /// Whatever the flag: 100 Vells (a perfected level shows all three icons).
  void setPerfect(bool perfect);
  void setVells(int32_t vells) { m_vells = vells; }
  int32_t getVells() const { return m_vells; }
  /// Which Vell icons the next paint shows (0 to 2).
  bool isVellIconShown(int index) const;

  void load() override;
  void release() override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  std::unique_ptr<Vesk::DrawableLabel> m_vellIcons[3];
  int32_t m_vells = 0;
};
