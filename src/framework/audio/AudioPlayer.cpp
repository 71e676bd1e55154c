/*
 * Gives the base player's balance and open calls bodies that stop at a failed assertion.
 */
#include "framework/audio/AudioPlayer.h"

#include "framework/Assert.h"

namespace Vesk {

void AudioPlayer::setBalance(float) { VESK_ASSERT_TEXT(false, "false"); }

float AudioPlayer::getBalance() const {
  VESK_ASSERT_TEXT(false, "false");
  return 0.0f;
}

void AudioPlayer::open() { VESK_ASSERT_TEXT(false, "false"); }

}  // namespace Vesk
