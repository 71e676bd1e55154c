#pragma once
// GetToothMenu: the screen a level's tooth leads to (all 100 Vells of a level in
// one attempt, or a boss level's first finish). It shows the world's tooth count
// towards the five that open the boss level ("n/5"), a line about this tooth and
// a Next button that continues to the next level through the loading screen (the
// owner, the menu router, does that). The keeper of teeth (an engine actor, drawn
// through the engine's graphic wrapper) waits a second, takes the tooth ("Get";
// the count moves on at its frame 107) and puts it in its place, then is "Happy"
// (Next shows now for a world's first tooth). The fifth and tenth tooth are
// celebrated longer: "Enjoy", "Invite", then "Invite_Idle", and Next one second
// later. Without the engine nothing plays, and every animation counts as ended.
//
// Behind it a patterned background, mirrored about the middle, with a gradient
// along its left edge.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/Menu.h"
#include "frontend/host/TQGameElement.h"
#include "frontend/menus/ButtonWithSound.h"

namespace Vesk {
class Button;
class Texture;
class ButtonListener;
class DrawableLabel;
class FixedFX;
class TextLabel;
}  // namespace Vesk

class PlayerData;

class GetToothMenu final : public Vesk::Menu {
 public:
  static constexpr int kStateWait = 0;
  static constexpr int kStateGet = 1;
  static constexpr int kStateEnjoy = 2;
  static constexpr int kStateInvite = 3;
  static constexpr int kStateCelebrate = 4;
  static constexpr int kStateDone = 5;
  static constexpr const char* kCharacterPath = "vesk/blockers/deadman/deadguy.act";
  /// The character's input of each tooth place: 0 empty, 1 the tooth arriving, 2 in place.
  static constexpr const char* kToothInputs[10] = {
      "toothState10", "toothState9", "toothState8", "toothState7", "toothState6",
      "toothState5",  "toothState4", "toothState3", "toothState2", "toothState1"};

  /// Teeth of a world held so far (0 to 10): its normal levels with 100 Vells, plus
  /// one for a beaten boss; the level being played is never counted.
  int countWorldTeeth(int world) const;

  /// engine: the host whose menu world shows the character (not owned; null: no character).
  GetToothMenu(Vesk::ButtonListener* owner, PlayerData& progress, EngineHost* engine);
  ~GetToothMenu() override;
  GetToothMenu(const GetToothMenu&) = delete;
  GetToothMenu& operator=(const GetToothMenu&) = delete;

  Vesk::Button* getNextButton() const { return m_next.get(); }
  int getState() const { return m_state; }
  int getTeeth() const { return m_teeth; }
  const std::u32string* getCounterText() const;
  const std::u32string* getToothText() const;
  bool isNextShown() const;
  TQGameElement& getCharacter() { return *m_character; }
  /// The value the screen last wrote to tooth input i (-1: none since entry).
  int getToothInput(int i) const { return m_toothInputs[i]; }
  /// The fades the lock icon, the boss icon and the counter are painted through.
  const Vesk::FixedFX& getLockFade() const { return *m_lockFade; }
  const Vesk::FixedFX& getBossFade() const { return *m_bossFade; }
  const Vesk::FixedFX& getCounterFade() const { return *m_counterFade; }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  void paint(Vesk::Graphic* graphic) override;

 private:
  void setCounter(int teeth);
  void showNext();
  void playCharacter(const char* animation);
  /// The character's animation at its end (always, without a character).
  bool characterFinished() const;
  /// Tooth input i := value, when the character has it.
  void setToothInput(int i, int value);
  /// The icons and the counter: loaded and released with the menu, not its children.
  std::array<Vesk::GameElement*, 5> ownElements() const;

  std::unique_ptr<Vesk::DrawableLabel> m_bossIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_lockIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_smallIcon;
  std::unique_ptr<Vesk::DrawableLabel> m_inviteIcon;
  std::unique_ptr<Vesk::TextLabel> m_counter;
  std::unique_ptr<Vesk::FixedFX> m_lockFade;
  std::unique_ptr<Vesk::FixedFX> m_bossFade;
  std::unique_ptr<Vesk::FixedFX> m_counterFade;
  std::unique_ptr<Vesk::TextLabel> m_text;
  std::unique_ptr<ButtonWithSound> m_next;
  std::unique_ptr<TQGameElement> m_character;
  std::array<int, 10> m_toothInputs{};
  Vesk::Texture* m_background = nullptr;
  Vesk::Texture* m_gradient = nullptr;
  bool m_tallScreen = false;
  float m_lockAlpha = 0.5f;
  float m_bossAlpha = 0.0f;
  int64_t m_elapsed = 0;
  int m_frame = 0;
  int m_state = kStateDone;
  int m_teeth = 0;
  PlayerData& m_progress;
};
