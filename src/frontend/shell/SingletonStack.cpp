#include "frontend/shell/SingletonStack.h"

#include "platform/Log.h"

SingletonStack::~SingletonStack() { clear(); }

void SingletonStack::push(const char* name, std::shared_ptr<void> object) {
  m_entries.push_back({name, std::move(object)});
  Platform::logLine("SHELL", "singleton %zu: %s", m_entries.size(), name);
}

void SingletonStack::clear() {
  while (!m_entries.empty()) {
    // Popped before it is deleted: a destructor that looks for its neighbours finds
    // only the older ones.
    Entry entry = std::move(m_entries.back());
    m_entries.pop_back();
    entry.object.reset();
    Platform::logLine("SHELL", "deleted %s", entry.name.c_str());
  }
}

std::vector<std::string> SingletonStack::names() const {
  std::vector<std::string> result;
  result.reserve(m_entries.size());
  for (const Entry& entry : m_entries) result.push_back(entry.name);
  return result;
}
