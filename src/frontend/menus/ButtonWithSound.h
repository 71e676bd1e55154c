#pragma once
// ButtonWithSound: the toolkit's button with up to three sounds, played from
// their start when the button is released (0), pressed (1) or cancelled (2),
// before the listener hears of it. Every menu of the front end builds its buttons
// from it and gives them the click sound for the release.

#include <string>

#include "framework/ui/Button.h"

namespace Vesk {
class AudioPlayer;
class Sound;
}  // namespace Vesk

class ButtonWithSound : public Vesk::Button {
 public:
  static constexpr const char* kClickSound = "sfx/waves/sfx_menu_next.wav";
  static constexpr int kRelease = 0;
  static constexpr int kPress = 1;
  static constexpr int kCancel = 2;

  /// The button's constructor, no sounds.
  ButtonWithSound(Vesk::ButtonListener* listener, int drawableId, int fontId, const char32_t* text,
                  bool clickable);
  ButtonWithSound(Vesk::ButtonListener* listener, Vesk::GameElement* drawable, Vesk::Font* font,
                  const char32_t* text, bool clickable);
  ~ButtonWithSound() override;
  ButtonWithSound(const ButtonWithSound&) = delete;
  ButtonWithSound& operator=(const ButtonWithSound&) = delete;

  /// Replaces the sound of a slot (0 release, 1 press, 2 cancel): takes a use of the
  /// named sound and makes its player, loaded at once when the button is loaded.
  void setSound(int index, const std::string& path);
  void setSound(const std::string& path) { setSound(kRelease, path); }
  Vesk::AudioPlayer* getSoundPlayer(int index) const { return m_soundPlayers[index]; }

  void load() override;
  void release() override;
  void onReleased() override;
  void onPressed() override;
  void onCancelled() override;

 private:
  void play(int index);

  Vesk::Sound* m_sounds[3] = {};
  Vesk::AudioPlayer* m_soundPlayers[3] = {};
  bool m_soundsLoaded = false;
};
