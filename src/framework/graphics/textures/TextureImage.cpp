#include "framework/graphics/textures/TextureImage.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "framework/graphics/textures/TexturePixels.h"
#include "platform/image/Png.h"

namespace Vesk {

namespace {

// Decodes into the storage out.pixels has, when it is large enough.
Platform::DataError decodeTextureImage(const std::string& path, TextureImage& out) {
  Platform::RgbaImage image;
  image.pixels = std::move(out.pixels);
  out = TextureImage{};
  // the decoder checks the side against the limit from the header, before decoding
  if (Platform::DataError error = Platform::decodePngFile(path, image, kMaxTextureSide)) return error;
  out.width = image.width;
  out.height = image.height;
  out.pixels = std::move(image.pixels);
  out.translucent = premultiplyAndBack(out.pixels.data(), out.width, out.height);
  bleedTransparentPixels(out.pixels.data(), out.width, out.height);
  out.alphaRows = measureAlphaRows(out.pixels.data(), out.width, out.height);
  return {};
}

// One image on its way: decoded by a worker, taken by the load that needs it.
struct Job {
  std::string path;
  bool started = false;
  bool done = false;
  Platform::DataError error;
  TextureImage image;
};

// A few workers decode the prefetched images, first asked first done. A job dropped
// before a worker took it is never decoded; one dropped while decoded is forgotten
// when it ends.
class Prefetcher {
 public:
  ~Prefetcher() { stopWorkers(); }

  void prefetch(const std::string& path, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_jobs.count(path) != 0) return;
    auto job = std::make_shared<Job>();
    job->path = path;
    // the pixels' storage is taken where the caller's thread takes its memory (and gives it back
    // there for the next pictures), not in the worker's own heap
    job->image.pixels.reserve(bytes);
    m_jobs.emplace(path, job);
    m_queue.push_back(job);
    if (m_workers.size() < workerCount() && m_workers.size() < m_queue.size() + busyWorkers())
      m_workers.emplace_back([this] { work(); });
    m_wake.notify_one();
  }

  /// The job of the path, out of the list (null when it was not prefetched).
  std::shared_ptr<Job> take(const std::string& path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_jobs.find(path);
    if (found == m_jobs.end()) return nullptr;
    std::shared_ptr<Job> job = found->second;
    m_jobs.erase(found);
    waitForDecode(lock, job);
    return job;
  }

  /// The alpha facts of the path's decoded image, its job left in the list. False when it was not
  /// prefetched or its decode failed.
  bool peekFacts(const std::string& path, bool& translucent, TextureAlphaRows& alphaRows) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_jobs.find(path);
    if (found == m_jobs.end()) return false;
    std::shared_ptr<Job> job = found->second;
    waitForDecode(lock, job);
    if (job->error) return false;
    translucent = job->image.translucent;
    alphaRows = job->image.alphaRows;
    return true;
  }

  bool isDecoded(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_jobs.find(path);
    return found != m_jobs.end() && found->second->done;
  }

  void drop(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_jobs.find(path);
    if (found == m_jobs.end()) return;
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), found->second), m_queue.end());
    m_jobs.erase(found);
  }

  void dropAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    m_queue.clear();
  }

 private:
  // A job not begun yet is decoded next.
  void waitForDecode(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Job>& job) {
    if (!job->started) {
      m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), job), m_queue.end());
      m_queue.push_front(job);
      m_wake.notify_one();
    }
    m_finished.wait(lock, [&] { return job->done; });
  }

  static std::size_t workerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
  }

  std::size_t busyWorkers() const { return m_busy; }

  void work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
      if (m_stopping) return;
      std::shared_ptr<Job> job = m_queue.front();
      m_queue.pop_front();
      job->started = true;
      ++m_busy;
      TextureImage image;
      image.pixels = std::move(job->image.pixels);
      lock.unlock();
      Platform::DataError error = decodeTextureImage(job->path, image);
      lock.lock();
      job->image = std::move(image);
      job->error = std::move(error);
      job->done = true;
      --m_busy;
      m_finished.notify_all();
    }
  }

  void stopWorkers() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
      m_queue.clear();
      m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    m_workers.clear();
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  std::map<std::string, std::shared_ptr<Job>> m_jobs;
  std::deque<std::shared_ptr<Job>> m_queue;
  std::vector<std::thread> m_workers;
  std::size_t m_busy = 0;
  bool m_stopping = false;
};

Prefetcher& prefetcher() {
  static Prefetcher instance;
  return instance;
}

}  // namespace

bool isTextureSidePowerOfTwo(uint32_t v) { return v >= 2 && v <= 65536 && (v & (v - 1)) == 0; }

Platform::DataError loadTextureImage(const std::string& path, TextureImage& out) {
  std::shared_ptr<Job> job = prefetcher().take(path);
  if (job == nullptr) return decodeTextureImage(path, out);
  out = std::move(job->image);
  return job->error;
}

void prefetchTextureImage(const std::string& path, std::size_t bytes) { prefetcher().prefetch(path, bytes); }

bool peekPrefetchedTextureFacts(const std::string& path, bool& translucent, TextureAlphaRows& alphaRows) {
  return prefetcher().peekFacts(path, translucent, alphaRows);
}

bool isPrefetchedTextureImageDecoded(const std::string& path) { return prefetcher().isDecoded(path); }

void dropPrefetchedTextureImage(const std::string& path) { prefetcher().drop(path); }

void dropPrefetchedTextureImages() { prefetcher().dropAll(); }

}  // namespace Vesk
