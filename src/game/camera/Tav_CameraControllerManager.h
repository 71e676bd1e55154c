#pragma once
// Tav_CameraControllerManager: the game's camera director, created in the
// engine director's place. After every director update it asks the main camera
// controller for the camera limiter (Tav_EventQueryCameraLimiter) and keeps the
// answer, which the player's code reads; with no main controller the limiter
// holds its defaults.
//
// Two game rules live here as well: the player of the active level is the lead
// camera subject whenever no lead subject is registered (registered with a
// snap, so a new level starts framed on him), and a level without any camera
// controller keeps the view kOffsetY above the player, kDistance in front of him.

#include "engine/camera/CameraControllerManager.h"
#include "game/events/CameraLimiterData.h"

namespace ORV {

class Camera;
class CameraModifierComponent;

class Tav_CameraControllerManager final : public CameraControllerManager {
 public:
  static constexpr float kDistance = 20.0f;
  static constexpr float kOffsetY = 2.0f;
  static constexpr float kUnsetMargin = 100.0f;

  Tav_CameraControllerManager() = default;
  ~Tav_CameraControllerManager() override = default;

  /// The director while it is the game's, else null.
  static Tav_CameraControllerManager* instance() {
    return dynamic_cast<Tav_CameraControllerManager*>(CameraControllerManager::instance());
  }

  void update(float dt) override;

  const CameraLimiterData& getLimiterData() const { return m_limiter; }
  /// The visible rectangle at z grown by the margins (100.0 for a side whose
  /// margin is not set), and on a limiting left, right or top side kept within
  /// the limiter rectangle plus that margin; false when the rectangle cannot be computed.
  bool getExtendedVisibleRect(const CameraLimiterData& data, float (&out)[4], float z) const;
  /// The visible rectangle at z grown by the extensions, its bottom kept above a
  /// limiting bottom side; false when the rectangle cannot be computed.
  bool getLimitedVisibleRect(const CameraLimiterData& data, float (&out)[4], float z) const;
  /// The limiter rectangle := the zone's rectangle; the limiter flags := its side flags.
  static void fillLimiterFromModifier(CameraLimiterData& data, const CameraModifierComponent& modifier);

  /// The view over the player of the active level, if any.
  static void follow(Camera& camera);

 private:
  void registerPlayerAsSubject();

  CameraLimiterData m_limiter;
};

}  // namespace ORV
