#pragma once
// CrossPromoHost: what the online extras ask of the game's shell (its root view
// controller): the ad network's pages and pausing the game's audio while a page
// covers the game. Every call does nothing unless the shell overrides it.

class CrossPromoHost {
 public:
  virtual ~CrossPromoHost() = default;
  virtual void showInterstitial();
  virtual void showMoreApps();
  virtual void showRewardedVideoNow();
  virtual void pauseAudio();
  virtual void resumeAudio();
};
