#pragma once
// Tav_HeroScreenBoundsListener: who answers for the death the hero's screen
// rules (Tav_HeroScreenBounds) deal. It stands on the top floor, beside its
// part, which names it as its Listener; the controller answers it and includes
// this header alone, so a change to the part's header rebuilds only the part's
// users.

namespace ORV {

/// Who answers for the death the rules deal.
class Tav_HeroScreenBoundsListener {
 public:
  /// He stayed beyond the kill rectangle, or off screen, for too long: he is killed.
  virtual void onKilledOffScreen() = 0;

 protected:
  ~Tav_HeroScreenBoundsListener() = default;
};

}  // namespace ORV
