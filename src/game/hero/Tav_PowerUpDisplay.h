#pragma once
// Tav_PowerUpDisplay: a small object the hero's controller owns that shows one
// power-up in the world and keeps the power-up manager's state of it in step
// with the game. The controller initialises its displays once its actor has
// loaded and relays to them its activation, its update (after the power-up
// manager's) and every event it receives. The base does nothing with them; it
// answers and switches its power-up in the manager, as a flag or a slot.
//
// Tav_PowerUpDisplay_Template: the data of a display, embedded in the hero's
// template (never created by class id). Template stream (big-endian):
// powerUpId NameId.

#include <cstdint>

#include "engine/core/IRTTIObject.h"
#include "engine/core/NameId.h"
#include "engine/templates/TemplateObj.h"
#include "game/ai/core/FollowTargetBySpeed.h"

namespace ORV {

class Actor;
class Event;

class Tav_PowerUpDisplay_Template : public TemplateObjBase {
  ORV_DECLARE_CLASS(Tav_PowerUpDisplay_Template, TemplateObjBase)
  ORV_DECLARE_CREATABLE(Tav_PowerUpDisplay_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// The power-up manager's flag or slot shown.
  NameId m_powerUpId;
};

/// The five follow values a display's data carries (velocitySmoothing,
/// slowSpeed, fastSpeed, followFactorSlow, followFactorFast, f32 each), read
/// and written in that order.
void serializeFollowBySpeed(CSerializerObject& serializer, FollowBySpeed& follow);

class Tav_PowerUpDisplay : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Tav_PowerUpDisplay)

 public:
  Tav_PowerUpDisplay() = default;
  ~Tav_PowerUpDisplay() override = default;
  Tav_PowerUpDisplay(const Tav_PowerUpDisplay&) = delete;
  Tav_PowerUpDisplay& operator=(const Tav_PowerUpDisplay&) = delete;

  /// Keeps the hero's actor, his player index and the display's data (owned by
  /// the hero's template, which outlives the display).
  void init(Actor* owner, std::int32_t playerIndex, const Tav_PowerUpDisplay_Template* displayTemplate);
  /// After init, once the owner has loaded.
  virtual void onOwnerLoaded() {}
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void update(float /*dtSec*/) {}
  virtual void onEvent(Event* /*event*/) {}

  void setPlayerIndex(std::int32_t playerIndex) { m_playerIndex = playerIndex; }
  std::int32_t getPlayerIndex() const { return m_playerIndex; }
  Actor* getOwner() const { return m_owner; }
  const Tav_PowerUpDisplay_Template* getTemplate() const { return m_template; }

  /// The flag's value when the power-up is a flag, the slot's enabled value when
  /// it is a slot, else 0 (also without a power-up manager).
  std::int32_t isPowerUpOn() const;
  /// Sets the flag, or enables or disables the slot; nothing for another id.
  void setPowerUpOn(std::int32_t on);
  /// The slot's uses left; -1 when the power-up is no slot.
  std::int32_t getPowerUpCount() const;
  /// One use of the slot; nothing when the power-up is no slot.
  void consumePowerUp();

 protected:
  NameId powerUpId() const;

  Actor* m_owner = nullptr;
  std::int32_t m_playerIndex = -1;
  const Tav_PowerUpDisplay_Template* m_template = nullptr;
};

}  // namespace ORV
