#pragma once
// The analytics events of the online extras ("CrossPromotion: ..."), with their
// text parameters, go to one sink the application sets (its analytics client);
// without a sink they are dropped. Main thread.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OnlineEvents {

using Parameters = std::vector<std::pair<std::string, std::string>>;
using Sink = std::function<void(const std::string& event, const Parameters& parameters)>;

/// Replaces the sink; an empty one drops the events.
void setSink(Sink sink);
void log(const std::string& event, const Parameters& parameters = {});

}  // namespace OnlineEvents
