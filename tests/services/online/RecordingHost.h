#pragma once
// A shell stand-in for the online extras' tests: it keeps the requests it got.

#include <string>
#include <vector>

#include "services/online/CrossPromoHost.h"

class RecordingHost final : public CrossPromoHost {
 public:
  void showInterstitial() override { calls.push_back("interstitial"); }
  void showMoreApps() override { calls.push_back("more apps"); }
  void showRewardedVideoNow() override { calls.push_back("rewarded video"); }
  void pauseAudio() override { calls.push_back("pause audio"); }
  void resumeAudio() override { calls.push_back("resume audio"); }
  std::vector<std::string> calls;
};
