#include "framework/audio/Sound.h"

namespace Vesk {

// out of line, so the two interfaces' tables live in this one unit
Playable::~Playable() = default;

Sound::~Sound() = default;

}  // namespace Vesk
