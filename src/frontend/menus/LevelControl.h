#pragma once
// LevelControl: what the menus' buttons ask of the level played behind them: a level
// started, restarted, continued or given up through the loading screen and the pause
// menu, and the hub's hero swapped and posed for the menus. The menu router owns this
// side and calls it; the level session, which shows the menus at a level's start and
// end, implements it, so the calls between the two run one way. The bodies here do
// nothing (isSelectedHeroInScene answers true): the calls land on this floor, and a
// router without a level behind it stays quiet.

class LevelControl {
 public:
  /// The current level again, through the loading screen.
  virtual void restartLevel();
  /// The pause menu goes and the chrono is as it was before it opened.
  virtual void continuePlay();
  /// The player gives the level up: the hub next, back to the menus, through the loading screen.
  virtual void quitLevel();
  /// The next level start shows the levels menu over the hub.
  virtual void setReturnToMenus(bool back);
  /// Whether the active world's hero is made from the selected hero's actor file (true without a hero).
  virtual bool isSelectedHeroInScene() const;
  /// The scene's hero is replaced by the selected hero's actor (nothing when he already is).
  virtual void respawnHero();
  /// Plays one of the hero's two scripted animations (0 the level's exit, 1 the entry).
  virtual void playHeroAnimation(int index);
  /// The hub's hero faces the menus, unless the selected hero is hero 1 (whose art already does).
  virtual void faceHeroToTheMenus();

 protected:
  ~LevelControl() = default;
};
