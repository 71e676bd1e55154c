#pragma once
// Tav_EventBulletLaunch: a bullet launcher readies a bullet (its timed spawner
// fired, or a trigger); the bullet holds until the launcher releases it with a
// direction. No payload.

#include "engine/events/Event.h"

namespace ORV {

class Tav_EventBulletLaunch final : public Event {
  ORV_DECLARE_EVENT(Tav_EventBulletLaunch, Event)
};

}  // namespace ORV
