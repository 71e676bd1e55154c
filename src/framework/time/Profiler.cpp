/*
 * Accumulates microseconds per name: a scope finds or creates its profiler through the manager,
 * registers itself as open, and on destruction adds its elapsed time. The manager owns the
 * profilers and passes start, stop and the frame's execute on to them. With no time manager the
 * clock reads 0.
 */
#include "framework/time/Profiler.h"

#include <algorithm>

#include "framework/time/TimeMgr.h"

namespace Vesk {

// ---- Profiler ---------------------------------------------------------------

void Profiler::start() {
  // A scope opened at 50 and still open at a restart at 80 adds 20 when it closes at 100.
  const int64_t now = ProfilersMgr::nowUs();
  m_totalUs = 0;
  m_startUs = now;
  m_frameCount = 0;
  // Time spent before the restart must not count.
  for (ProfilerScope* scope : m_openScopes) scope->m_startUs = now;
}

void Profiler::stop() { m_stopUs = ProfilersMgr::nowUs(); }

int32_t Profiler::execute(int64_t) {
  ++m_frameCount;
  return -1;
}

void Profiler::open(ProfilerScope* scope) { m_openScopes.push_back(scope); }

void Profiler::close(ProfilerScope* scope, int64_t durationUs) {
  // Nested scopes of one name each add their full time: 10 us around 4 us totals 14.
  m_totalUs += durationUs;
  auto it = std::find(m_openScopes.begin(), m_openScopes.end(), scope);
  if (it != m_openScopes.end()) m_openScopes.erase(it);
}

// ---- ProfilersMgr -----------------------------------------------------------

ProfilersMgr::ProfilersMgr() { s_instance = this; }

ProfilersMgr::~ProfilersMgr() {
  // Scopes keep plain pointers to these profilers, so they must close first.
  m_profilers.clear();
  if (s_instance == this) s_instance = nullptr;
}

int64_t ProfilersMgr::nowUs() {
  TimeMgr* time = TimeMgr::getInstance();
  return time ? time->getTimeUs() : 0;
}

Profiler& ProfilersMgr::findOrCreate(const char* name) {
  auto it = m_profilers.find(std::string_view(name));
  if (it != m_profilers.end()) return *it->second;
  auto profiler = std::make_unique<Profiler>(name);
  profiler->start();
  Profiler& ref = *profiler;
  m_profilers.emplace(name, std::move(profiler));
  return ref;
}

Profiler* ProfilersMgr::find(const char* name) const {
  auto it = m_profilers.find(std::string_view(name));
  return it == m_profilers.end() ? nullptr : it->second.get();
}

void ProfilersMgr::start() {
  m_frameCount = 0;
  m_timeSinceStartUs = 0;
  m_startUs = nowUs();
  for (auto& [name, profiler] : m_profilers) profiler->start();
}

void ProfilersMgr::stop() {
  for (auto& [name, profiler] : m_profilers) profiler->stop();
}

int32_t ProfilersMgr::execute(int64_t stepMs) {
  ++m_frameCount;
  m_timeSinceStartUs = nowUs() - m_startUs;
  for (auto& [name, profiler] : m_profilers) profiler->execute(stepMs);
  // Comes after the counting, so a restart leaves this frame's counts at 0.
  if (m_restartRequested) {
    stop();
    start();
    m_restartRequested = false;
  }
  return -1;
}

// ---- ProfilerScope ----------------------------------------------------------

ProfilerScope::ProfilerScope(const char* name) {
  ProfilersMgr* mgr = ProfilersMgr::getInstance();
  // The profiler stays null, which makes the destructor do nothing.
  if (!mgr) return;
  m_profiler = &mgr->findOrCreate(name);
  m_profiler->open(this);
  // Read last, so lookup and creation are not timed.
  m_startUs = ProfilersMgr::nowUs();
}

ProfilerScope::~ProfilerScope() {
  if (m_profiler) m_profiler->close(this, ProfilersMgr::nowUs() - m_startUs);
}

}  // namespace Vesk
