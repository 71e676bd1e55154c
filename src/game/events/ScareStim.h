#pragma once
// ScareStim: a scare by contact, with no fields of its own (stored like
// EventStim). Nothing in the game sends or handles it; data may name it.

#include "engine/events/EventStim.h"

namespace ORV {

class ScareStim final : public EventStim {
  ORV_DECLARE_EVENT(ScareStim, EventStim)
};

}  // namespace ORV
