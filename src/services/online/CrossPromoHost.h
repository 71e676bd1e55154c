#pragma once
// CrossPromoHost: what the online extras ask of the game's shell (its root view
// controller): the ad network's pages and pausing the game's audio while a page
// covers the game.

class CrossPromoHost {
 public:
  virtual ~CrossPromoHost() = default;
  virtual void showInterstitial() = 0;
  virtual void showMoreApps() = 0;
  virtual void showRewardedVideoNow() = 0;
  virtual void pauseAudio() = 0;
  virtual void resumeAudio() = 0;
};
