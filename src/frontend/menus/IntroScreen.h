#pragma once
// IntroScreen: the black cover that opens over the first picture when the main
// game state is entered. enter() starts it; the first frame starts the opening,
// and the 16th frame after it stops the screen (the owner then deletes it).
// Counted in frames, not milliseconds. The opening plays the loading screen's
// fade-in sound through that screen's own player: one sound for both openings.
//
// The cover is the loading screen's fade actor opening with "Rotate_In" at the
// centre of the 1024 x 768 screen; until that actor is ready the screen is simply
// black, and the opening waits for it, so the first picture shows once, opening.

#include <cstdint>

#include "frontend/host/TQGameElement.h"

namespace Vesk {
class AudioPlayer;
class Graphic;
}  // namespace Vesk

class IntroScreen final {
 public:
  static constexpr int kPhaseOpening = 0;
  static constexpr int kPhaseDone = 1;
  static constexpr int kOpeningFrames = 16;

  /// engine: the host whose menu world shows the fade actor (not owned; null: no fade actor);
  /// fadeInPlayer: played when the opening starts (not owned; null: silent).
  explicit IntroScreen(EngineHost* engine, Vesk::AudioPlayer* fadeInPlayer = nullptr);
  IntroScreen(const IntroScreen&) = delete;
  IntroScreen& operator=(const IntroScreen&) = delete;

  /// The fade actor spawned (needs the engine).
  void loadFadeActor();
  TQGameElement& getFadeActor() { return m_fadeActor; }
  /// Only when done (as built): runs again from the next execute.
  void enter();
  bool isActive() const { return m_active; }
  int getPhase() const { return m_phase; }
  void execute(std::int64_t stepMs);
  /// When active: the fade actor, black (it draws only through the engine's graphic wrapper),
  /// or, until it is ready, black over a square whose side is the larger logical dimension.
  void paint(Vesk::Graphic* graphic, float width, float height);

 private:
  bool m_active = false;
  int m_frame = 0;
  int m_phase = kPhaseDone;
  int m_nextPhase = kPhaseDone;
  bool m_actorPainted = false;
  Vesk::AudioPlayer* m_fadeInPlayer = nullptr;
  TQGameElement m_fadeActor;
};
