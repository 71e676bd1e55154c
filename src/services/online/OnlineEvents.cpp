/*
 * Passes events to one process-wide sink, which a function-local static builds empty on first use.
 */
#include "services/online/OnlineEvents.h"

namespace OnlineEvents {

namespace {
Sink& sink() {
  static Sink s_sink;
  return s_sink;
}
}  // namespace

void setSink(Sink newSink) { sink() = std::move(newSink); }

void log(const std::string& event, const Parameters& parameters) {
  if (sink()) sink()(event, parameters);
}

}  // namespace OnlineEvents
