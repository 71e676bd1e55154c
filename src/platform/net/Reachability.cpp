/*
 * Asks the kernel for a route in each address family and merges the two outcomes into one answer,
 * which a monitor then watches over time. An error number from socket or connect is first reduced
 * to a RouteProbe, and the pair is then combined into a Reachability. The monitor keeps the last
 * answer and the time of the last question, and runs both probe and listener inside the caller's
 * own call. It takes no lock, so one thread must make all its calls.
 */
#include "platform/net/Reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Platform::Net {

// ---------------------------------------------------------------------------
// [SECTION] asking the system
// ---------------------------------------------------------------------------

Reachability combineRouteProbes(RouteProbe ipv4, RouteProbe ipv6) {
  // The order matters: one route outweighs a failed probe, and a failed probe outweighs a missing
  // route. Route with Failed is Reachable, NoRoute with Failed is Unknown, NoRoute with
  // Unsupported is NotReachable.
  if (ipv4 == RouteProbe::Route || ipv6 == RouteProbe::Route) return Reachability::Reachable;
  if (ipv4 == RouteProbe::Failed || ipv6 == RouteProbe::Failed) return Reachability::Unknown;
  return Reachability::NotReachable;
}

RouteProbe routeProbeFromError(int errorNumber) {
  switch (errorNumber) {
    case 0:
      return RouteProbe::Route;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EADDRNOTAVAIL:
    case ENETDOWN:
      return RouteProbe::NoRoute;
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
      return RouteProbe::Unsupported;
    default:
      return RouteProbe::Failed;
  }
}

RouteProbe probeRoute(int family) {
  sockaddr_storage address{};
  socklen_t length = 0;
  // documentation addresses (never assigned): routed as any outside address, nothing is sent
  if (family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&address);
    in->sin_family = AF_INET;
    in->sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &in->sin_addr);
    length = sizeof(sockaddr_in);
  } else if (family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(9);
    inet_pton(AF_INET6, "2001:db8::1", &in6->sin6_addr);
    length = sizeof(sockaddr_in6);
  } else {
    return RouteProbe::Unsupported;
  }
  const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // A socket that cannot be made is judged by the same table: EAFNOSUPPORT gives Unsupported,
  // while EMFILE falls to Failed.
  if (fd < 0) return routeProbeFromError(errno);
  const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  // errno is saved before close, which may overwrite it.
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  return routeProbeFromError(error);
}

Reachability currentReachability() { return combineRouteProbes(probeRoute(AF_INET), probeRoute(AF_INET6)); }

const char* reachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::Reachable:
      return "reachable";
    case Reachability::NotReachable:
      return "not reachable";
    case Reachability::Unknown:
      break;
  }
  return "unknown";
}

// ---------------------------------------------------------------------------
// [SECTION] monitor
// ---------------------------------------------------------------------------

ReachabilityMonitor::ReachabilityMonitor(Listener listener, Probe probe, double periodSec)
    : m_listener(std::move(listener)), m_probe(std::move(probe)), m_periodSec(periodSec) {}

void ReachabilityMonitor::start(double nowSec) {
  m_status = m_probe ? m_probe() : Reachability::Unknown;
  m_lastAskSec = nowSec;
  m_started = true;
}

void ReachabilityMonitor::poll(double nowSec) {
  if (!m_started) {
    // A first poll without start only sets the baseline, so the listener does not hear that
    // answer.
    start(nowSec);
    return;
  }
  // a clock that went back asks at once rather than never
  if (nowSec - m_lastAskSec < m_periodSec && nowSec >= m_lastAskSec) return;
  // The next period counts from this poll, not from when it was due: with a period of 2.0 and a
  // question at 10.0, a poll at 11.9 returns early, one at 13.5 asks, and the next question waits
  // until 15.5.
  m_lastAskSec = nowSec;
  const Reachability now = m_probe ? m_probe() : Reachability::Unknown;
  if (now == m_status) return;
  // Stored before the listener runs, so a listener that reads status() sees the new answer.
  m_status = now;
  if (m_listener) m_listener(now);
}

}  // namespace Platform::Net
