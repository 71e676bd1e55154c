#include "game/events/Tav_StimDirection.h"

namespace ORV {

Vector2 stimDirectionSeenBy(bool radial, Vector2 givenDirection, Vector2 stimPosition,
                            Vector2 receiverPosition) {
  if (!radial) return givenDirection;
  const Vector2 away = receiverPosition - stimPosition;
  const float length = away.length();
  // a receiver at the stim's own position has no direction away from it
  if (length <= 1e-5f) return Vector2(0.0f, 0.0f);
  return away / length;
}

}  // namespace ORV
