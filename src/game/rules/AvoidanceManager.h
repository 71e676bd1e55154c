#pragma once
// AvoidanceManager: keeps walking characters from bunching up (no rule yet; the
// engine host creates and deletes it with the other managers).

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class AvoidanceManager final : public TemplateSingleton<AvoidanceManager> {
 public:
  AvoidanceManager() = default;
  ~AvoidanceManager() override = default;
};

}  // namespace ORV
