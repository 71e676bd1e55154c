/*
 * Empty default bodies, so a shell overrides just the calls it supports.
 */
#include "services/online/CrossPromoHost.h"

void CrossPromoHost::showInterstitial() {}

void CrossPromoHost::showMoreApps() {}

void CrossPromoHost::showRewardedVideoNow() {}

void CrossPromoHost::pauseAudio() {}

void CrossPromoHost::resumeAudio() {}
