#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "platform/net/Reachability.h"

namespace {

using Platform::Net::combineRouteProbes;
using Platform::Net::Reachability;
using Platform::Net::ReachabilityMonitor;
using Platform::Net::RouteProbe;
using Platform::Net::routeProbeFromError;

// A route in either family is enough; a family the system would not tell about makes
// the answer unknown unless the other has a route; a missing family counts as no route.
TEST(ReachabilityTest, routesOfBothFamiliesMakeOneAnswerThatNeverGuesses) {
  struct Case {
    RouteProbe ipv4;
    RouteProbe ipv6;
    Reachability expected;
  };
  const Case cases[] = {
      {RouteProbe::Route, RouteProbe::NoRoute, Reachability::Reachable},
      {RouteProbe::NoRoute, RouteProbe::Route, Reachability::Reachable},
      {RouteProbe::Failed, RouteProbe::Route, Reachability::Reachable},
      {RouteProbe::Route, RouteProbe::Unsupported, Reachability::Reachable},
      {RouteProbe::NoRoute, RouteProbe::NoRoute, Reachability::NotReachable},
      {RouteProbe::NoRoute, RouteProbe::Unsupported, Reachability::NotReachable},
      {RouteProbe::Unsupported, RouteProbe::Unsupported, Reachability::NotReachable},
      {RouteProbe::NoRoute, RouteProbe::Failed, Reachability::Unknown},
      {RouteProbe::Failed, RouteProbe::Unsupported, Reachability::Unknown},
      {RouteProbe::Failed, RouteProbe::Failed, Reachability::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ipv4) * 10 + static_cast<int>(c.ipv6));
    EXPECT_EQ(combineRouteProbes(c.ipv4, c.ipv6), c.expected);
  }
  const std::pair<int, RouteProbe> errors[] = {
      {0, RouteProbe::Route},
      {ENETUNREACH, RouteProbe::NoRoute},
      {EHOSTUNREACH, RouteProbe::NoRoute},
      {EADDRNOTAVAIL, RouteProbe::NoRoute},
      {EAFNOSUPPORT, RouteProbe::Unsupported},
      {EACCES, RouteProbe::Failed},
      {EPERM, RouteProbe::Failed},
      {EMFILE, RouteProbe::Failed},
  };
  for (const auto& [error, expected] : errors) EXPECT_EQ(routeProbeFromError(error), expected) << error;
  EXPECT_EQ(Platform::Net::probeRoute(AF_UNIX), RouteProbe::Unsupported);
}

TEST(ReachabilityTest, monitorAsksOncePerPeriodAndReportsOnlyChanges) {
  std::vector<Reachability> answers{Reachability::Reachable};
  int asked = 0;
  std::vector<Reachability> heard;
  ReachabilityMonitor monitor([&](Reachability now) { heard.push_back(now); },
                              [&] {
                                ++asked;
                                return answers.back();
                              },
                              2.0);
  EXPECT_EQ(monitor.status(), Reachability::Unknown) << "nothing known before the first question";
  monitor.start(10.0);
  EXPECT_EQ(monitor.status(), Reachability::Reachable);
  EXPECT_TRUE(heard.empty()) << "the first answer is not a change";
  answers.push_back(Reachability::NotReachable);
  monitor.poll(11.9);
  EXPECT_EQ(asked, 1) << "within the period nothing is asked";
  monitor.poll(12.0);
  EXPECT_EQ(asked, 2);
  monitor.poll(14.0);
  answers.push_back(Reachability::Unknown);
  monitor.poll(16.0);
  answers.push_back(Reachability::Reachable);
  monitor.poll(18.0);
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(heard, (std::vector<Reachability>{Reachability::NotReachable, Reachability::Unknown,
                                              Reachability::Reachable}));
  monitor.poll(5.0);  // the clock went back: asked again at once
  EXPECT_EQ(asked, 6);

  // the system's own answer is one of the three, and a monitor polled first starts silently
  ReachabilityMonitor system([&](Reachability) { FAIL() << "no change on the first poll"; });
  system.poll(1.0);
  EXPECT_TRUE(system.isStarted());
}

}  // namespace
