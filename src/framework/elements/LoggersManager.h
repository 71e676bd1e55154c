#pragma once
// LoggersManager: the application's container of loggers, executed once per
// frame after the profilers. Logger is the element class it holds.

#include "framework/elements/GameElementAggregateOf.h"

namespace Vesk {

/// A game element that records something every frame (its execute).
class Logger : public GameElement {};

class LoggersManager final : public GameElementAggregateOf<Logger> {
 public:
  LoggersManager() : GameElementAggregateOf<Logger>(false) {}
};

}  // namespace Vesk
