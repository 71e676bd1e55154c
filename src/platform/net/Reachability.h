#pragma once
// Whether the network can reach the outside, and a monitor that tells its owner
// when that changes.
//
// Reachable means what a packet to an outside address needs: the system has a
// route for it (a default route on an interface that is up), in IPv4 or in IPv6.
// It is asked by connecting a UDP socket to a documentation address of each
// family, which sends nothing. It does not say that a server answers. When the
// system refuses to tell (no socket may be made, an unexpected error), the answer
// is Unknown, never a guess.
//
// The monitor asks once at start, then again every period, from the thread that
// polls it (the main thread, once a frame), and reports a change of the answer.

#include <functional>

namespace Platform::Net {

enum class Reachability { Unknown, NotReachable, Reachable };

/// What asking for a route of one address family gave.
enum class RouteProbe {
  Route,        ///< the system has a route to an outside address
  NoRoute,      ///< no route (network or host unreachable, no address of the family)
  Unsupported,  ///< the system has no such family at all
  Failed        ///< the system would not tell (no socket allowed, another error)
};

/// Reachable when a family has a route; Unknown when a family could not be asked
/// and none has a route; NotReachable otherwise.
Reachability combineRouteProbes(RouteProbe ipv4, RouteProbe ipv6);
/// How a probe's error number reads: 0 Route; the unreachable errors NoRoute; an
/// unsupported family Unsupported; anything else Failed.
RouteProbe routeProbeFromError(int errorNumber);
/// Asks the system for a route of one family (AF_INET or AF_INET6).
RouteProbe probeRoute(int family);
/// Asks the system now, both families.
Reachability currentReachability();

const char* reachabilityName(Reachability reachability);

class ReachabilityMonitor final {
 public:
  using Probe = std::function<Reachability()>;
  using Listener = std::function<void(Reachability now)>;

  /// Asks through probe (the system by default) at most every periodSec.
  explicit ReachabilityMonitor(Listener listener, Probe probe = currentReachability, double periodSec = 2.0);

  /// The first answer, without telling the listener.
  void start(double nowSec);
  /// Asks again once a period has passed since the last question (nowSec: a
  /// monotonic clock); the listener hears an answer that differs from the last.
  void poll(double nowSec);
  /// The last answer; Unknown before start.
  Reachability status() const { return m_status; }
  bool isStarted() const { return m_started; }

 private:
  Listener m_listener;
  Probe m_probe;
  double m_periodSec;
  double m_lastAskSec = 0.0;
  bool m_started = false;
  Reachability m_status = Reachability::Unknown;
};

}  // namespace Platform::Net
