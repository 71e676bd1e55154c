#pragma once
// MainQueue: work handed to the main thread. Worker threads post; the main thread
// runs what was posted, in order, when it drains the queue once a frame. This is
// how the download worker's hooks, alerts and page checks reach the main thread.

#include <functional>
#include <mutex>
#include <vector>

class MainQueue final {
 public:
  /// Queues work for the main thread; any thread.
  void post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
  }
  /// Runs everything posted so far (work posted meanwhile waits for the next drain). Main thread.
  void drain() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(m_mutex);
      work.swap(m_work);
    }
    for (auto& item : work) item();
  }
  bool isEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_work.empty();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::function<void()>> m_work;
};
