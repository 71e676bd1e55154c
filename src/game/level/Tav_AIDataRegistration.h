#pragma once
// Tav_AIDataRegistration: a level component's entry in the AI manager (its
// actor's AI data at the rounded depth, with a faction), so that the fight
// queries see hazards and stim shapes. Registering twice or unregistering
// what is not registered does nothing.

#include <cstdint>

namespace ORV {

class Actor;

class Tav_AIDataRegistration final {
 public:
  void add(const Actor& actor, std::int32_t faction);
  void remove(const Actor& actor);
  /// Moves the entry between the rounded depths while registered.
  void moveDepth(const Actor& actor, float oldZ, float newZ);
  bool isRegistered() const { return m_registered; }

 private:
  bool m_registered = false;
  float m_depth = 0.0f;
};

}  // namespace ORV
