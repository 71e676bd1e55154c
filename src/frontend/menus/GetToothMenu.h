#pragma once
// GetToothMenu: the screen a level's tooth leads to (all 100 Vells of a level in
// one attempt, or a boss level's first finish). It shows the world's tooth count
// towards the five that open the boss level ("n/5"), a line about this tooth and
// a Next button that continues to the next level through the loading screen (the
// owner, the menu router, does that). One second after entry the tooth is
// taken: the count moves on, and Next shows when it was not there yet. The
// fifth and tenth tooth wait one more second.
//
// Behind it a patterned background, mirrored about the middle, with a gradient
// along its left edge. The character who takes the tooth is not part of our
// data: the screen shows its icons, texts and button over the background.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/Menu.h"
#include "frontend/menus/ButtonWithSound.h"

namespace Vesk {
class Button;
class Texture;
class ButtonListener;
class DrawableLabel;
class TextLabel;
}  // namespace Vesk

class PlayerData;

class GetToothMenu final : public Vesk::Menu {
 public:
  static constexpr int kStateWait = 0;
  static constexpr int kStateTaken = 1;
  static constexpr int kStateCelebrate = 4;
  static constexpr int kStateDone = 5;

  /// Teeth of a world held so far (0 to 10): its normal levels with 100 Vells, plus
  /// one for a beaten boss; the level being played is never counted.
  int countWorldTeeth(int world) const;

  GetToothMenu(Vesk::ButtonListener* owner, PlayerData& progress);
  ~GetToothMenu() override;
  GetToothMenu(const GetToothMenu&) = delete;
  GetToothMenu& operator=(const GetToothMenu&) = delete;

  Vesk::Button* getNextButton() const { return m_next.get(); }
  int getState() const { return m_state; }
  int getTeeth() const { return m_teeth; }
  const std::u32string* getCounterText() const;
  const std::u32string* getToothText() const;
  bool isNextShown() const;

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  void setCounter(int teeth);
  /// The icons and the counter: loaded and released with the menu, not its children.
  std::array<Vesk::GameElement*, 5> ownElements() const;

  std::unique_ptr<Vesk::DrawableLabel> m_bossIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_lockIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_smallIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_inviteIcon;
  std::unique_ptr<Vesk::TextLabel> m_counter;
  std::unique_ptr<Vesk::TextLabel> m_text;
  std::unique_ptr<ButtonWithSound> m_next;
  Vesk::Texture* m_background = nullptr;
  Vesk::Texture* m_gradient = nullptr;
  bool m_tallScreen = false;
  float m_lockAlpha = 0.5f;
  float m_bossAlpha = 0.0f;
  int64_t m_elapsed = 0;
  int m_state = kStateDone;
  int m_teeth = 0;
  PlayerData& m_progress;
};
